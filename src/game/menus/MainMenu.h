#pragma once
// The main menu: menu music and the banner advertisement on entry, the coin total, the
// main and settings panels, the way to level selection, 50 coins for each rewarded
// advertisement watched to the end, the daily-rewards canvas, the native-ad placements
// (hidden unless the remote switch isPubscaleMenuAdShow is on) and quitting.
//
// Buttons are named after the operation they call: StartGame, OpenSettings,
// CloseSettings, OpenDailyReward, CloseDailyReward, GetCoinsOnReward, QuitGame.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Image;
class SceneObject;
class Text;
}  // namespace dp

namespace dp::game {

class MainMenu : public Component {
public:
    static constexpr int kRewardCoins = 50;

    Ref<SceneObject> MainMenuPanel;
    Ref<SceneObject> SettingsPanel;
    Ref<SceneObject> DailyReward_Canvas;
    Ref<SceneObject> RewardShow_Panel;
    Ref<Text> Coins_Text;
    AudioClipPtr Menu_Music;
    AudioClipPtr ButtonClickAudio;
    AudioClipPtr RewardCoinsAudio;         // with the "+50 COINS" toast when the reward coins arrive
    Ref<SceneObject> pubscaleMenu;         // native-ad placement on the main panel
    Ref<SceneObject> pubscaleDailyReward;  // native-ad placement on the daily-rewards canvas
    // The settings panel's switch pictures, handed to the surviving sound manager on entry
    // so they show its states (the switches themselves call it at click time).
    Ref<Image> musicSwitchImage;
    Ref<Image> sfxSwitchImage;

    void StartGame();         // click; "Level Selection"
    void StartNew();          // the scene at build position 5
    void OpenSettings();      // click; main panel off, settings on
    void CloseSettings();     // click; settings off, main panel on
    void OpenDailyReward();
    void CloseDailyReward();  // the canvas and its reward panel off
    void GetCoinsOnReward();  // rewarded advertisement; 50 coins when earned
    void QuitGame();          // click; saves and ends the application
    void BtnClickAudio();

    std::string ComponentName() const override { return "MainMenu"; }

protected:
    void Start() override;

private:
    void ShowCoins();
};

}  // namespace dp::game
