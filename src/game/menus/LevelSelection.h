#pragma once
// Level selection: the coin total and one button per level in level order. Levels above
// "UnlockedLevels" are locked: the button does not take presses and shows its lock (the
// button object's first child). The choice goes to "CurrentLevel", then on to character
// selection, or straight to "GamePlay" while the game has no character selection scene.
//
// Buttons: SelectLevel_<index> (SelectLevel with its index), BackToMainMenu.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Button;
class Text;
}  // namespace dp

namespace dp::game {

class LevelSelection : public Component {
public:
    std::vector<Ref<Button>> levelButtons;  // element i selects level i
    Ref<Text> Coins_Text;
    AudioClipPtr ButtonClickAudio;

    void UpdateLevelSelectionUI();
    void SelectLevel(int levelIndex);
    void BackToMainMenu();
    void LoadCharacterSelection();  // on without changing "CurrentLevel"
    void BtnClickAudio();

    std::string ComponentName() const override { return "LevelSelection"; }

protected:
    void Start() override;
};

}  // namespace dp::game
