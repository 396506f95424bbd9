#include "game/menus/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"
#include "game/analytics/HalcyraDataManager.h"
#include "game/analytics/SdkServices.h"
#include "game/gameplay/Counters.h"
#include "game/gameplay/MusicVolumes.h"
#include "game/gameplay/SoundManager.h"
#include "game/gameplay/Toast.h"
#include "game/menus/GameSceneNames.h"

namespace dp::game {

namespace {

// Read at the moment of use, so a record fetched since the last visit applies.
bool PubscaleMenuAdsOn() {
    // Without a data manager the value comes from a default-constructed record, so the record's
    // own default decides.
    return HalcyraDataManager::Instance ? HalcyraDataManager::Instance->_ServerGameData.isPubscaleMenuAdShow
                                        : ServerGameData{}.isPubscaleMenuAdShow;
}

}  // namespace

void MainMenu::Start() {
    if (AdsHandler::Instance) AdsHandler::Instance->ShowSmartBanner();
    if (SoundManager::Instance) {
        SoundManager::Instance->PlayMusic(Menu_Music, true);
        // Back from an under-water level the music volume is still the one it had there.
        if (!SoundManager::Instance->IsMusicSwitchedOff()) SoundManager::Instance->SetMusicVolume(kAboveWaterMusicVolume);
        if (musicSwitchImage || sfxSwitchImage)
            SoundManager::AttachSwitchImages(musicSwitchImage.Get(), sfxSwitchImage.Get());
    } else {
        Log::Error("MainMenu: no sound manager for the menu music");
    }
    ShowCoins();
    if (!PubscaleMenuAdsOn()) {
        SetActive(pubscaleMenu, false);
        SetActive(pubscaleDailyReward, false);
    }
}

void MainMenu::ShowCoins() {
    KeyValueStore* store = FindSdkService<KeyValueStore>(GetWorld(), "MainMenu");
    // Without a store the label reads 0, the same as for a total never saved.
    if (Coins_Text) Coins_Text->text = std::to_string(store != nullptr ? store->GetInt("Total Coins", 0) : 0);
}

void MainMenu::BtnClickAudio() {
    if (SoundManager::Instance) SoundManager::Instance->PlaySFX(ButtonClickAudio);
}

void MainMenu::StartGame() {
    BtnClickAudio();
    GetWorld().LoadScene(kLevelSelectionSceneName);
}

void MainMenu::StartNew() { GetWorld().LoadScene(kStartNewBuildPosition); }

void MainMenu::OpenSettings() {
    BtnClickAudio();
    SetActive(MainMenuPanel, false);
    SetActive(SettingsPanel, true);
}

void MainMenu::CloseSettings() {
    BtnClickAudio();
    SetActive(SettingsPanel, false);
    SetActive(MainMenuPanel, true);
}

void MainMenu::OpenDailyReward() { SetActive(DailyReward_Canvas, true); }

void MainMenu::CloseDailyReward() {
    SetActive(DailyReward_Canvas, false);
    // OpenDailyReward turns on only the canvas, so a reward panel left active here would still be
    // active at the next opening.
    SetActive(RewardShow_Panel, false);
    // The widget pays its prizes straight into the store; the menu's total catches up here
    // rather than showing a stale balance until the menu is entered again.
    ShowCoins();
}

void MainMenu::GetCoinsOnReward() {
    if (!AdsHandler::Instance) {
        Log::Error("MainMenu: no ads facade for the reward coins");
        return;
    }
    Ref<MainMenu> self(this);
    World* world = &GetWorld();
    AdsHandler::Instance->ShowRewardedVideo([self, world] {
        // The coins are owed even if the menu has gone by the time the reward lands.
        KeyValueStore* store = world->Service<KeyValueStore>();
        if (store == nullptr) return;
        const std::int32_t total = AddToStoredCount(*store, "Total Coins", kRewardCoins);
        MainMenu* me = self.Get();
        if (me != nullptr && me->Coins_Text) me->Coins_Text->text = std::to_string(total);
        // The coins arrive after the ad, when the player may not look at the counter: say so.
        if (Toast* toast = Toast::Of(*world))
            toast->Show("+" + std::to_string(kRewardCoins) + " COINS", me != nullptr ? me->RewardCoinsAudio : AudioClipPtr{});
    });
}

void MainMenu::QuitGame() {
    BtnClickAudio();
    // Save must come before Quit, while the store is still there to write.
    if (KeyValueStore* store = GetWorld().Service<KeyValueStore>()) store->Save();
    GetWorld().Quit();
}

}  // namespace dp::game
