/*
 * Shows which levels are open and carries the player's choice to the next scene. Start fills the
 * coin total and sets up the buttons; SelectLevel checks the level again, saves it and loads the
 * next scene. "UnlockedLevels" is read from the store at each use, so the buttons reflect it only
 * as of the last UpdateLevelSelectionUI call.
 */
#include "game/menus/LevelSelection.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/analytics/SdkServices.h"
#include "game/gameplay/SoundManager.h"
#include "game/menus/GameSceneNames.h"

namespace dp::game {

namespace {

// Character selection comes between the level and play once the game has that scene.
std::string_view SceneAfterLevelChoice(const World& world) {
    return world.HasScene(kCharacterSelectionSceneName) ? kCharacterSelectionSceneName : kGamePlaySceneName;
}

// The main menu's top banner stays up on the screens that follow: they keep its strip free.
void LoadSceneAfterLevelChoice(World& world) { world.LoadScene(SceneAfterLevelChoice(world)); }

}  // namespace

void LevelSelection::Start() {
    KeyValueStore* store = FindSdkService<KeyValueStore>(GetWorld(), "LevelSelection");
    if (Coins_Text) Coins_Text->text = std::to_string(store != nullptr ? store->GetInt("Total Coins", 0) : 0);
    UpdateLevelSelectionUI();
}

// "UnlockedLevels" is the highest open index, not a count: 2 opens levels 0, 1 and 2, and with
// nothing saved level 0 is open.
void LevelSelection::UpdateLevelSelectionUI() {
    const KeyValueStore* store = GetWorld().Service<KeyValueStore>();
    const int unlocked = store != nullptr ? store->GetInt("UnlockedLevels", 0) : 0;
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        Button* button = levelButtons[i].Get();
        // An empty slot is skipped but keeps its index, so the buttons after it still match their
        // levels.
        if (button == nullptr) continue;
        const bool locked = static_cast<int>(i) > unlocked;
        button->SetInteractable(!locked);
        Transform& t = button->GetObject().GetTransform();
        // The first child must be the lock picture, since whatever sits there is shown or hidden
        // here.
        if (t.ChildCount() > 0) t.GetChild(0).GetObject().SetActive(locked);
    }
}

void LevelSelection::SelectLevel(int levelIndex) {
    // A locked level is never chosen, however the call came (its button already refuses presses).
    const KeyValueStore* readOnly = GetWorld().Service<KeyValueStore>();
    const int unlocked = readOnly != nullptr ? readOnly->GetInt("UnlockedLevels", 0) : 0;
    // The button count bounds the choice too: with 5 buttons and 9 as the unlocked value, index 5
    // is refused.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levelButtons.size()) || levelIndex > unlocked) {
        Log::Warning("LevelSelection: level " + std::to_string(levelIndex) + " cannot be chosen");
        return;
    }
    BtnClickAudio();
    // Saved before the scene change, so the choice is stored when the next scene is requested.
    if (KeyValueStore* store = FindSdkService<KeyValueStore>(GetWorld(), "LevelSelection"))
        store->SetInt("CurrentLevel", levelIndex);
    LoadSceneAfterLevelChoice(GetWorld());
}

void LevelSelection::BackToMainMenu() {
    BtnClickAudio();
    GetWorld().LoadScene(kMainMenuSceneName);
}

void LevelSelection::LoadCharacterSelection() {
    BtnClickAudio();
    LoadSceneAfterLevelChoice(GetWorld());
}

void LevelSelection::BtnClickAudio() {
    if (SoundManager::Instance) SoundManager::Instance->PlaySFX(ButtonClickAudio);
}

}  // namespace dp::game
