// The way a player moves through the game around the levels, on the real scenes: the
// loading bar, the main menu with its settings, reward coins and daily rewards, level
// selection, and back to the menu from a level.

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiActions.h"
#include "game/gameplay/SoundManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/RoundTripTime.h"
#include "scenarios/GamePlayRun.h"
#include "support/TempDir.h"

namespace dp::test {
namespace {

using namespace std::chrono_literals;

// A fixed moment, 2024-06-01 09:00 UTC, so that countdowns and saved claim times can be compared
// as exact text whatever day the tests run.
const Time::UtcTimePoint kMorning = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1} + 9h;

// From a plain start to the main menu: two seconds of loading bar.
void StartToTheMainMenu(GamePlayRun& run) {
    // The ASSERT macros return from the function they stand in, which must therefore return void.
    // A failure inside this helper is recorded, but the calling test carries on after the call.
    run.Start();
    run.Seconds(2.1);
    ASSERT_EQ(run.Scene(), "MainMenu");
}

// False for a missing object, an object without a Button and a button that is not interactable
// alike. A false answer therefore does not prove that the button exists, which is why the locked
// levels are checked for their lock picture as well.
bool Pressable(GamePlayRun& run, const std::string& name) {
    SceneObject* object = run.world.Find(name);
    const Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
    return button != nullptr && button->Interactable();
}

// A level's button, then PLAY on character selection with the dolphin it shows.
void PlayLevel(GamePlayRun& run, int level) {
    // Needs Level Selection to be the current scene. The level is a zero-based index, so 0 presses
    // SelectLevel_0. The frames after each press let the requested scene load before its name is
    // read.
    ASSERT_TRUE(run.Press("SelectLevel_" + std::to_string(level)));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "Character Selection");
    ASSERT_TRUE(run.Press("LoadNextScene"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "GamePlay");
}

// Past the intro, every task of the level done, and the completion sequence over.
void CompleteTheLevel(GamePlayRun& run) {
    run.Seconds(5.1);
    // The loop below ends because TaskCompleted lowers the TaskCount of the current level. Both
    // the index and the count are read afresh on every pass.
    game::GameController& gc = run.Controller();
    while (gc.levels[static_cast<std::size_t>(gc.currentLevelIndex)].TaskCount > 0) gc.TaskCompleted();
    run.Seconds(8.2);
}

// Plays the tutorial the way its prompts ask, up to its completion menu.
void PlayTheTutorial(GamePlayRun& run) {
    run.Seconds(5.1);
    // Steps 0 to 4 in order; the completion sequence waited for below follows the last of them.
    for (int step = 0; step < 5; ++step) run.PlayTutorialStep(step);
    run.Seconds(8.2);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
}

// Walks one new player through the scenes in a single run, so each block depends on the state left
// by the one before: an empty store, then level 0 chosen, then the tutorial's coins and the
// unlocked second level.
TEST(MenuPath, FirstStartLoadsThenMenuThenLevelsThenTheTutorialAndHomeWithItsCoins) {
    GamePlayRun run;
    run.Start();
    ASSERT_EQ(run.Scene(), "Loading");
    const Slider* bar = run.world.Find("LodingBar")->GetComponent<Slider>();
    // Together the two bounds say that loading has begun by the time Start returns, but has
    // covered less than a twentieth of the bar.
    EXPECT_GT(bar->Value(), 0.0f);
    EXPECT_LT(bar->Value(), 0.05f);
    // 1.9 s and then 0.2 s put one check on each side of the two-second mark, so a bar that is
    // clearly too fast or too slow fails.
    run.Seconds(1.9);
    EXPECT_EQ(run.Scene(), "Loading") << "the bar takes two seconds";
    run.Seconds(0.2);
    ASSERT_EQ(run.Scene(), "MainMenu");
    EXPECT_EQ(run.TextOf("Coins_Text"), "0");
    EXPECT_TRUE(run.Visible("MainMenuPanel"));
    for (const char* hidden : {"SettingsPanel", "DailyReward_Canvas", "pubscaleMenu"}) EXPECT_FALSE(run.Visible(hidden)) << hidden;
    const game::SoundManager& sound = *game::SoundManager::Instance;
    EXPECT_TRUE(sound.musicSource->IsPlaying());
    // The count is taken again in later scenes and must stay at one: the manager outlives scene
    // loads, and coming back to the menu must not leave a second one beside it.
    EXPECT_EQ(run.world.FindObjectsOfType<game::SoundManager>(true).size(), 1u);

    ASSERT_TRUE(run.Press("StartGame"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "Level Selection");
    EXPECT_EQ(run.TextOf("Coins_Text"), "0");
    EXPECT_TRUE(Pressable(run, "SelectLevel_0"));
    EXPECT_FALSE(run.Visible("SelectLevel_0_lock"));
    // There are twelve levels, 0 to 11, and a new player has just the first, so 1 to 11 must be
    // both unpressable and marked with a lock.
    for (int i = 1; i < 12; ++i) {
        const std::string name = "SelectLevel_" + std::to_string(i);
        EXPECT_FALSE(Pressable(run, name)) << name;
        EXPECT_TRUE(run.Visible(name + "_lock")) << name;
    }
    // A locked level's button does nothing.
    EXPECT_EQ(PressButton(run.world, "SelectLevel_3"), PressResult::NotInteractable);
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "Level Selection");
    // Choosing a level is what writes this key, as the next block shows, so its absence proves
    // that the refused press had no effect on the store either.
    EXPECT_FALSE(run.store->HasKey("CurrentLevel"));

    ASSERT_TRUE(run.Press("SelectLevel_0"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "Character Selection");
    // The default of -1 matters here: with 0 as the default, a key that was not written would look
    // the same as level 0 being saved.
    EXPECT_EQ(run.store->GetInt("CurrentLevel", -1), 0);
    EXPECT_EQ(run.store->GetInt("Selected", -1), 0);
    EXPECT_EQ(run.TextOf("Coins_Text"), "0");
    EXPECT_EQ(run.world.FindObjectsOfType<game::SoundManager>(true).size(), 1u);
    EXPECT_TRUE(game::SoundManager::Instance->musicSource->IsPlaying()) << "the menu music goes on in the shop";
    ASSERT_TRUE(run.Press("LoadNextScene"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "GamePlay");
    EXPECT_EQ(run.Controller().currentLevelIndex, 0);
    EXPECT_EQ(run.Controller().CharacterIndex, 0);
    PlayTheTutorial(run);
    // The payout is read back instead of being written into the test, so the menu's total below is
    // compared with whatever the tutorial really paid.
    const int earned = run.store->GetInt("Total Coins", 0);
    EXPECT_GT(earned, 0);

    ASSERT_TRUE(run.Press("Home_btn"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "MainMenu");
    // Time stands still under the completion menu, so leaving through Home has to set the scale
    // back to 1 or the main menu would open frozen.
    EXPECT_EQ(run.world.GetTime().TimeScale(), 1.0f);
    EXPECT_EQ(run.TextOf("Coins_Text"), std::to_string(earned));
    EXPECT_EQ(run.world.FindObjectsOfType<game::SoundManager>(true).size(), 1u);
    // The one sound manager has been through the level, so the menu must put its own clip back on
    // it.
    EXPECT_EQ(game::SoundManager::Instance->musicSource->Clip(), run.world.FindObjectOfType<game::MainMenu>()->Menu_Music);

    ASSERT_TRUE(run.Press("StartGame"));
    run.Frames(2);
    // Finishing level 0 opens exactly one more level: 1 becomes pressable while 2 stays locked.
    EXPECT_TRUE(Pressable(run, "SelectLevel_1")) << "the next level opens after the tutorial";
    EXPECT_FALSE(run.Visible("SelectLevel_1_lock"));
    EXPECT_FALSE(Pressable(run, "SelectLevel_2"));
    ASSERT_TRUE(run.Press("BackToMainMenu"));
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "MainMenu");
}

// Each pass builds a new GamePlayRun, which stands for a new start of the game. The directory is
// declared outside the loop, so the answer given in pass 0 is still on disk in pass 1 and the form
// stays away.
TEST(MenuPath, ConsentFormComesFirstWhenTheRegionAsksForItAndOnlyOnTheFirstStart) {
    TempDir dir;
    for (int start = 0; start < 2; ++start) {
        GamePlayRun run;
        run.UseLocalConsent(dir.Path(), "EEA");
        run.Start();
        run.Frames(5);
        EXPECT_EQ(run.Scene(), "Loading") << start;
        EXPECT_EQ(run.Visible("ConsentAccept_btn"), start == 0) << start;
        if (start == 0) {
            ASSERT_TRUE(run.Press("ConsentAccept_btn"));
            run.Frames(2);
            EXPECT_FALSE(run.Visible("ConsentAccept_btn"));
        }
        // Longer than the whole two-second bar, so the menu is reached whether or not the bar
        // moved while the form was open.
        run.Seconds(2.2);
        EXPECT_EQ(run.Scene(), "MainMenu") << start;
        EXPECT_FALSE(run.Visible("ConsentAccept_btn")) << start;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "consent.json"));
}

// Follows the two switches through the menu, another scene, the menu again and a level. The
// volumes live in the sound manager, while the pictures belong to a menu that is rebuilt on each
// entry, so both are checked after each return.
TEST(MenuSettings, SwitchesSilenceMusicAndEffectsAndStaySoAcrossScenes) {
    GamePlayRun run;
    StartToTheMainMenu(run);
    // This reference is used across scene loads. It stays valid because the manager is not
    // replaced, which the address comparison further down confirms.
    game::SoundManager& sound = *game::SoundManager::Instance;
    ASSERT_TRUE(run.Press("OpenSettings"));
    run.Frames(1);
    EXPECT_FALSE(run.Visible("MainMenuPanel"));
    ASSERT_TRUE(run.Visible("SettingsPanel"));
    // Looks the object up on each call instead of keeping a pointer, because the images are made
    // anew whenever the menu scene is loaded.
    const auto sprite = [&](const char* name) { return run.world.Find(name)->GetComponent<Image>()->sprite; };
    EXPECT_EQ(sprite("Music_OnOff"), "SwitchOn");
    ASSERT_TRUE(run.Press("Music_OnOff"));
    ASSERT_TRUE(run.Press("SFX_OnOff"));
    run.Frames(1);
    EXPECT_EQ(sound.musicSource->Volume(), 0.0f);
    EXPECT_EQ(sound.sfxVolume, 0.0f);
    EXPECT_EQ(sprite("Music_OnOff"), "SwitchOff");
    EXPECT_EQ(sprite("SFX_OnOff"), "SwitchOff");
    ASSERT_TRUE(run.Press("CloseSettings"));
    run.Frames(1);
    EXPECT_TRUE(run.Visible("MainMenuPanel"));
    EXPECT_FALSE(run.Visible("SettingsPanel"));

    // Away and back: the menu made again shows the switches as they are, and its music
    // goes on where it was rather than starting over.
    ASSERT_TRUE(run.Press("StartGame"));
    run.Frames(2);
    const float musicAt = sound.musicSource->TimeSeconds();
    // Without this guard the comparison after the return would prove little: had the music barely
    // begun, a restarted track could also reach the earlier position.
    ASSERT_GT(musicAt, 0.1f);
    ASSERT_TRUE(run.Press("BackToMainMenu"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "MainMenu");
    EXPECT_GE(sound.musicSource->TimeSeconds(), musicAt);
    EXPECT_EQ(game::SoundManager::Instance.Get(), &sound);
    EXPECT_EQ(sound.musicSource->Volume(), 0.0f);
    ASSERT_TRUE(run.Press("OpenSettings"));
    run.Frames(1);
    EXPECT_EQ(sprite("Music_OnOff"), "SwitchOff");
    EXPECT_EQ(sprite("SFX_OnOff"), "SwitchOff");
    ASSERT_TRUE(run.Press("CloseSettings"));

    // Into a level: its music starts silent and its effects stay at volume 0.
    ASSERT_TRUE(run.Press("StartGame"));
    run.Frames(2);
    PlayLevel(run, 0);
    // Starting another clip must not bring the volume back: the track has changed to the level's
    // own, yet the switch set in the menu still holds.
    EXPECT_EQ(sound.musicSource->Clip(), run.Controller().GameplayMusic);
    EXPECT_EQ(sound.musicSource->Volume(), 0.0f);
    EXPECT_EQ(sound.sfxVolume, 0.0f);

    // And on again from the menu.
    run.Seconds(5.1);
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    ASSERT_TRUE(run.Press("Home_btn"));
    run.Frames(2);
    ASSERT_TRUE(run.Press("OpenSettings"));
    ASSERT_TRUE(run.Press("Music_OnOff"));
    run.Frames(1);
    // 0.3 is the music's normal level, so switching it on returns it there and not to full volume.
    // The effects switch is left off.
    EXPECT_EQ(sound.musicSource->Volume(), 0.3f);
    EXPECT_EQ(sprite("Music_OnOff"), "SwitchOn");
}

// Covers the three ways a press can end: no ad ready, an ad watched until its reward is reported,
// and an ad closed early. Coins come in the second case alone.
TEST(MenuRewardCoins, FiftyCoinsForEachAdWatchedToTheEndAndNoneWithoutAnAd) {
    GamePlayRun run;
    StartToTheMainMenu(run);
    // No advertisement ready: the notice, and no coins.
    ASSERT_TRUE(run.Press("GetCoinsOnReward"));
    run.Frames(2);
    EXPECT_TRUE(run.Visible("NoAds"));
    EXPECT_EQ(run.TextOf("Coins_Text"), "0");
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 0);
    EXPECT_FALSE(run.Visible("Toast_panel")) << "no coins, no cue";

    for (int watched = 1; watched <= 2; ++watched) {
        // An ad is made ready before each press, since each showing uses one up.
        run.MakeRewardedReady();
        ASSERT_TRUE(run.Press("GetCoinsOnReward"));
        run.Frames(1);
        run.EarnReward();
        // The total builds up across the passes: 50 * 1 = 50 after the first ad and 50 * 2 = 100
        // after the second.
        EXPECT_EQ(run.store->GetInt("Total Coins", 0), 50 * watched);
        EXPECT_EQ(run.TextOf("Coins_Text"), std::to_string(50 * watched));
        // The coins say they came, by the counter, for a moment.
        EXPECT_TRUE(run.Visible("Toast_panel"));
        EXPECT_EQ(run.TextOf("Toast_txt"), "+50 COINS");
        run.Seconds(2.0);
        EXPECT_FALSE(run.Visible("Toast_panel"));
    }
    // Closed before the end: no reward reported, no coins.
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("GetCoinsOnReward"));
    // The ad is reported hidden with no reward before it. Payment must hang on the reward report,
    // not on the ad going away.
    run.mediation->DeliverHidden(sdk::AdFormat::Rewarded, GamePlayRun::kRewardedUnit);
    run.Frames(3);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 100);
    // Two ads watched and one closed early make three. The first press, made with no ad ready,
    // must not count as a showing.
    EXPECT_EQ(run.RewardedShows(), 3);
    EXPECT_FALSE(run.Visible("Toast_panel"));
}

TEST(MenuNativeAds, PlacementsFollowTheRemoteSwitchOnEntry) {
    for (bool on : {false, true}) {
        GamePlayRun run;
        // The switch is set before the scene opens because the placements are decided on entry.
        run.Switches().isPubscaleMenuAdShow = on;
        run.OpenScene("MainMenu");
        // Comparing with the switch itself checks both directions: shown when on, and hidden when
        // off.
        EXPECT_EQ(run.Visible("pubscaleMenu"), on) << on;
        ASSERT_TRUE(run.Press("OpenDailyReward"));
        run.Frames(1);
        EXPECT_EQ(run.Visible("pubscaleDailyReward"), on) << on;
    }
}

TEST(MenuBanner, TheTopBannerShownByTheMenuStaysUpOnEveryScreenAfterIt) {
    GamePlayRun run;
    run.Switches().isBannerAdShow = true;
    StartToTheMainMenu(run);
    run.MakeRewardedReady();  // the mediation SDK is up from here on
    // Replays the recorded calls in order, and the last relevant one decides: create, hide, show
    // gives true, while create, hide gives false. Creating a banner counts as showing it, and with
    // no banner call at all the answer is false.
    const auto bannerShown = [&] {
        bool shown = false;
        for (const auto& call : run.mediation->Calls()) {
            if (call.operation == "CreateBanner" || call.operation == "ShowBanner") shown = true;
            if (call.operation == "HideBanner") shown = false;
        }
        return shown;
    };
    // The menu was first entered before the SDK was up, so it is left and entered again to give it
    // the chance to show the banner.
    ASSERT_TRUE(run.Press("StartGame"));
    run.Frames(2);
    ASSERT_TRUE(run.Press("BackToMainMenu"));
    run.Frames(2);
    EXPECT_TRUE(bannerShown()) << "the menu entered with the SDK up shows it";
    ASSERT_TRUE(run.Press("StartGame"));
    run.Frames(2);
    EXPECT_TRUE(bannerShown());
    ASSERT_TRUE(run.Press("SelectLevel_0"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "Character Selection");
    EXPECT_TRUE(bannerShown()) << "the shop keeps its strip free";
    ASSERT_TRUE(run.Press("LoadNextScene"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "GamePlay");
    EXPECT_TRUE(bannerShown()) << "so does play";
    run.Seconds(5.1);
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    ASSERT_TRUE(run.Press("Home_btn"));
    run.Frames(2);
    EXPECT_TRUE(bannerShown()) << "back on the menu";
}

TEST(MenuKeys, KeysPressOnlyTheControlInFrontOfThePlayer) {
    GamePlayRun run;
    StartToTheMainMenu(run);
    Input& input = *run.world.GetSystem<Input>();
    // Holds the key for one frame, then releases it and runs two more. The key is thus up again
    // and any scene change it caused is done before the next tap.
    const auto tap = [&](Key key) {
        input.PressKey(key);
        run.Frames(1);
        input.ReleaseKey(key);
        run.Frames(2);
    };
    tap(Key::D);
    ASSERT_TRUE(run.Visible("DailyReward_Canvas"));
    tap(Key::Enter);  // claims; the main panel's PLAY under the canvas stays untouched
    EXPECT_EQ(run.Scene(), "MainMenu");
    EXPECT_TRUE(run.Visible("RewardShow_Panel"));
    // The same key means something else now: with the reward panel in front, Enter dismisses it
    // instead of claiming again.
    tap(Key::Enter);
    EXPECT_FALSE(run.Visible("RewardShow_Panel"));
    tap(Key::Escape);
    EXPECT_FALSE(run.Visible("DailyReward_Canvas"));
    // The first daily reward, 50 coins, appears in the menu's total once the canvas is closed.
    EXPECT_EQ(run.TextOf("Coins_Text"), "50");
    // With nothing over the main panel, Enter at last reaches PLAY.
    tap(Key::Enter);
    ASSERT_EQ(run.Scene(), "Level Selection");
    tap(Key::Num2);  // level 2 is locked
    EXPECT_EQ(run.Scene(), "Level Selection");
    // The number keys count from one and the levels from zero, so key 1 chooses level 0, as the
    // saved value shows.
    tap(Key::Num1);
    ASSERT_EQ(run.Scene(), "Character Selection");
    EXPECT_EQ(run.store->GetInt("CurrentLevel", -1), 0);
    tap(Key::D);  // the shop's browse-right, not the main menu's daily rewards
    EXPECT_EQ(run.TextOf("Name_txt"), "Coral");
    tap(Key::Enter);  // PLAY is hidden for a dolphin not owned: nothing happens
    EXPECT_EQ(run.Scene(), "Character Selection");
    // Browses back to the dolphin the player owns, which brings PLAY back for the Enter that
    // follows.
    tap(Key::A);
    tap(Key::Enter);
    EXPECT_EQ(run.Scene(), "GamePlay");
}

// --- daily rewards -------------------------------------------------------------------

struct DailyRun {
    GamePlayRun run;
    // The game's UTC time for this run. Changing it moves the clock by hand, so a day can pass
    // without running any frames.
    Time::UtcTimePoint now = kMorning;

    DailyRun() {
        // The clock captures this and reads now at every call. The object must therefore stay
        // where it was built: a copy or a moved one would carry a clock that still looks at the
        // first object.
        run.world.GetTime().SetUtcClock([this] { return now; });
    }
    // Fakes an earlier claim by writing the two keys the widget reads. Call it before opening the
    // menu. With ago = 10h the saved time is 23:00 on May 31; a negative ago puts the claim in the
    // future.
    void SaveClaim(int reward, std::chrono::hours ago) {
        run.store->SetInt("LastReward", reward);
        run.store->SetString("LastRewardTime", game::FormatRoundTripUtc(now - ago));
    }
    // Looks the widget up in the current scene and dereferences it unchecked, so the menu has to
    // be open first.
    game::DailyRewards& Widget() { return *run.world.FindObjectOfType<game::DailyRewards>(); }
    // Goes straight to the menu without the loading bar. What the widget should find in the store
    // must be there before this call.
    void OpenMenuAndRewards() {
        run.OpenScene("MainMenu");
        ASSERT_TRUE(run.Press("OpenDailyReward"));
        run.Frames(1);
        ASSERT_TRUE(run.Visible("DailyReward_Canvas"));
    }
};

// Less than a day after a claim nothing is open, after a day the next reward is, and after too
// long the list begins again at 1. It also wraps to 1 after reward 7. A claim time ahead of the
// clock counts by its distance, so 30 h ahead gives the same answer as 30 h ago.
TEST(DailyRewards, WhichRewardIsClaimableFollowsTheHoursSinceTheLastClaim) {
    const struct {
        const char* name;
        int lastReward;
        std::optional<std::chrono::hours> ago;  // none: never claimed
        int claimable;
    } cases[] = {
        {"never claimed", 0, std::nullopt, 1},
        {"10 h after", 3, 10h, 0},
        {"30 h after", 3, 30h, 4},
        {"50 h after", 3, 50h, 1},
        {"30 h after the last of the list", 7, 30h, 1},
        {"claim time 30 h ahead of the clock", 3, -30h, 4},
    };
    for (const auto& c : cases) {
        DailyRun d;
        // With no time given nothing is saved, so that row tests an empty store and its lastReward
        // of 0 goes unused.
        if (c.ago) d.SaveClaim(c.lastReward, *c.ago);
        d.OpenMenuAndRewards();
        EXPECT_EQ(d.Widget().AvailableReward(), c.claimable) << c.name;
        EXPECT_EQ(d.run.Visible("ClaimPrize"), c.claimable > 0) << c.name;
        // The doubled claim is offered for rewards 1 to 6 and not for the seventh, so a new row
        // whose answer is 7 must show the plain button alone.
        EXPECT_EQ(d.run.Visible("ClaimDoublePrize"), c.claimable > 0 && c.claimable <= 6) << c.name;
        const std::string status = d.run.TextOf("DailyRewardsStatus_label");
        if (c.claimable > 0) {
            EXPECT_EQ(status, "You can claim your reward!") << c.name;
        } else {
            // The text fits the one row with nothing to claim: 24 h less the 10 h already passed
            // leaves 14:00:00. Another such row with different hours would need its own text.
            EXPECT_EQ(status, "Come back in 14:00:00 for your next reward") << c.name;
        }
    }
}

TEST(DailyRewards, AClaimPaysItsCoinsShowsThePanelAndSavesTheClaimOnTheGameClock) {
    DailyRun d;
    d.run.store->SetInt("Total Coins", 20);
    // Reward 3 claimed 30 h ago makes reward 4 the open one. It is worth 150 coins, so the 20
    // saved above become 170.
    d.SaveClaim(3, 30h);
    d.OpenMenuAndRewards();
    ASSERT_TRUE(d.run.Press("ClaimPrize"));
    d.run.Frames(1);
    EXPECT_EQ(d.run.store->GetInt("Total Coins", 0), 20 + 150);
    EXPECT_EQ(d.run.TextOf("DailyRewardsCoins"), "170");
    EXPECT_TRUE(d.run.Visible("RewardShow_Panel"));
    EXPECT_EQ(d.run.TextOf("RewardShow_message_label"), "You got 150 Coins!");
    EXPECT_EQ(d.run.store->GetInt("LastReward", 0), 4);
    // Exactly kMorning, because now has not moved. A time taken from the machine's clock would
    // fail here.
    EXPECT_EQ(d.run.store->GetString("LastRewardTime", ""), "2024-06-01T09:00:00.0000000Z");
    EXPECT_EQ(d.run.store->GetInt("DebugTime", -1), 0);
    // Claimed: nothing more today.
    EXPECT_FALSE(d.run.Visible("ClaimPrize"));
    // The claim was made at this very moment of the game clock, so the full 24 hours remain.
    EXPECT_EQ(d.run.TextOf("DailyRewardsStatus_label"), "Come back in 24:00:00 for your next reward");
    EXPECT_TRUE(d.run.Visible("Day_4_claimed"));
    EXPECT_EQ(d.run.TextOf("Coins_Text"), "20") << "the menu's total waits for the canvas to close";

    // Closing takes the reward panel along, and the menu's total catches up.
    ASSERT_TRUE(d.run.Press("CloseDailyReward"));
    d.run.Frames(1);
    EXPECT_EQ(d.run.TextOf("Coins_Text"), "170");
    ASSERT_TRUE(d.run.Press("OpenDailyReward"));
    d.run.Frames(1);
    // The panel was still open when the canvas closed, so without being hidden along with it, it
    // would greet the player here with an old reward.
    EXPECT_FALSE(d.run.Visible("RewardShow_Panel"));

    // A day later the next one opens while the menu is up.
    d.now += 25h;
    // 25 h is past the 24-hour wait. One frame is enough because the open widget keeps checking
    // the clock, with no need to reopen the canvas.
    d.run.Frames(1);
    EXPECT_TRUE(d.run.Visible("ClaimPrize"));
    EXPECT_EQ(d.Widget().AvailableReward(), 5);
}

// With no earlier claim the first reward, 50 coins, is open, so the doubled claim pays 100. The
// offer is good for one use, which DoublePressed records in the store.
TEST(DailyRewards, TheDoubledClaimPaysTwiceOnceAndNeverAgain) {
    DailyRun d;
    d.OpenMenuAndRewards();
    d.run.MakeRewardedReady();
    d.now = kMorning;  // the ad SDK's start took seconds of clock; the claim is still open
    ASSERT_TRUE(d.run.Press("ClaimDoublePrize"));
    d.run.Frames(1);
    EXPECT_EQ(d.run.store->GetInt("Total Coins", 0), 0) << "nothing before the reward is earned";
    d.run.EarnReward();
    EXPECT_EQ(d.run.store->GetInt("Total Coins", 0), 100);
    EXPECT_EQ(d.run.TextOf("RewardShow_message_label"), "You got 100 Coins!");
    EXPECT_EQ(d.run.store->GetInt("DoublePressed", 0), 1);
    // A doubled claim still advances the list by a single reward.
    EXPECT_EQ(d.run.store->GetInt("LastReward", 0), 1);
    // The log line names the plain value of the reward, 50, while the panel shows the 100 that was
    // paid.
    EXPECT_TRUE(d.run.log.Contains(LogChannel::Info, " Reward [50 Coins] Claimed!"));

    // The next day only the plain claim is offered.
    d.now += 25h;
    d.run.Frames(1);
    EXPECT_TRUE(d.run.Visible("ClaimPrize"));
    // Reward 2 is open now and would normally carry the doubled offer, so the button is missing
    // because the offer has been used.
    EXPECT_FALSE(d.run.Visible("ClaimDoublePrize"));
    d.run.MakeRewardedReady();
    d.Widget().ClaimDoublePrize();  // however it is reached, it asks for no second ad
    d.run.Frames(1);
    // An ad is ready and the method is called directly, past the hidden button, yet the count
    // stays at the one ad from the day before.
    EXPECT_EQ(d.run.RewardedShows(), 1);
}

TEST(DailyRewards, ADoubledClaimThatFindsNothingLeftIsRefusedAndStillUsesTheOffer) {
    DailyRun d;
    d.OpenMenuAndRewards();
    d.run.MakeRewardedReady();
    d.now = kMorning;
    ASSERT_TRUE(d.run.Press("ClaimDoublePrize"));
    // The order is the point: the doubled claim is waiting for its ad when the plain claim takes
    // the same reward, so nothing is left when the ad's reward arrives.
    d.Widget().ClaimPrize();  // claimed plainly before the ad's reward lands (the ad covers the button)
    d.run.EarnReward();
    // 50 is the plain claim alone; the late doubled claim must add nothing to it.
    EXPECT_EQ(d.run.store->GetInt("Total Coins", 0), 50);
    EXPECT_TRUE(d.run.log.Contains(LogChannel::Error, "Error! The player is trying to claim the same reward twice."));
    EXPECT_EQ(d.run.store->GetInt("DoublePressed", 0), 1);
}

TEST(DailyRewards, ADamagedClaimTimeReadsAsNoClaim) {
    DailyRun d;
    // With a readable time this could lead on to reward 5. Since the time cannot be read, the
    // saved number is ignored too and the list starts at 1.
    d.run.store->SetInt("LastReward", 4);
    d.run.store->SetString("LastRewardTime", "yesterday-ish");
    d.OpenMenuAndRewards();
    EXPECT_EQ(d.Widget().AvailableReward(), 1);
    EXPECT_TRUE(d.run.log.Contains(
        LogChannel::Warning, "DailyRewards: the saved claim time \"yesterday-ish\" cannot be read; the first reward is open"));
}

// --- level selection ------------------------------------------------------------------

TEST(LevelSelectionScreen, UnlockedLevelsAtOrBeyondTheCountOpenEveryLevel) {
    // 11 is the index of the last level, 12 the number of levels and 99 far past both. All three
    // must open every level without the screen looking for buttons that do not exist.
    for (int unlocked : {11, 12, 99}) {
        GamePlayRun run;
        run.store->SetInt("UnlockedLevels", unlocked);
        run.store->SetInt("Total Coins", 345);
        run.OpenScene("Level Selection");
        EXPECT_EQ(run.TextOf("Coins_Text"), "345");
        for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(Pressable(run, "SelectLevel_" + std::to_string(i))) << unlocked << " " << i;
            EXPECT_FALSE(run.Visible("SelectLevel_" + std::to_string(i) + "_lock")) << unlocked << " " << i;
        }
        // Plays the highest level to show that its button leads to the right one and does not
        // merely look open.
        PlayLevel(run, 11);
        EXPECT_EQ(run.store->GetInt("CurrentLevel", 0), 11);
        EXPECT_EQ(run.Controller().currentLevelIndex, 11);
    }
}

// --- leaving a level -------------------------------------------------------------------

TEST(LeavingALevel, NextAfterTheLastLevelReachesTheMainMenu) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", 11);
    // Opens the last level directly, without passing through the menus.
    run.Open(11);
    CompleteTheLevel(run);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    // The last level has no next button; the operation itself still leads home.
    run.Controller().NextLevel_btn();
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "MainMenu");
    EXPECT_EQ(run.world.GetTime().TimeScale(), 1.0f);
    // Next still moves the saved index on by one, so after the last level it holds 12, one past
    // the highest valid index.
    EXPECT_EQ(run.store->GetInt("CurrentLevel", 0), 12);
}

TEST(LeavingALevel, AGameStartedInALevelShowsTheMenuSwitchesWithTheirPictures) {
    // The level, loaded first, builds the run's sound manager itself; the menu reached
    // from it must still find switch pictures that exist.
    GamePlayRun run;
    // Opening the level first is essential: going through the main menu would let that scene make
    // the sound manager instead.
    run.Open(0);
    run.Seconds(5.1);
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    ASSERT_TRUE(run.Press("Home_btn"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "MainMenu");
    ASSERT_TRUE(run.Press("OpenSettings"));
    run.Frames(1);
    const auto sprite = [&](const char* name) { return run.world.Find(name)->GetComponent<Image>()->sprite; };
    EXPECT_EQ(sprite("Music_OnOff"), "SwitchOn");
    // Pressing a switch checks the off picture too, not just the one the menu starts with.
    ASSERT_TRUE(run.Press("SFX_OnOff"));
    run.Frames(1);
    EXPECT_EQ(sprite("SFX_OnOff"), "SwitchOff");
}

// From the last level both Home and Next lead to the main menu. With just the gameplay scene
// available that load fails, and each route must leave the level's end as it was.
TEST(LeavingALevel, ASceneLoadThatCannotHappenLeavesTheMenuAsItWasWithOneErrorLine) {
    for (const char* button : {"Home_btn", "NextLevel_btn"}) {
        GamePlayRun run(GamePlayRun::Scenes::GamePlayOnly);
        run.store->SetInt("UnlockedLevels", 11);
        run.Open(11);
        CompleteTheLevel(run);
        ASSERT_TRUE(run.Visible("LevelCompleteMenu")) << button;
        // Counted just before the press, so errors logged while playing up to this point do not
        // disturb the check for exactly one new line.
        const std::size_t errorsBefore = run.log.Texts(LogChannel::Error).size();
        // Wrapped in a string so that the text is compared; two plain character pointers would be
        // compared by address. The last level shows no next button, so that route calls the
        // operation directly.
        if (std::string(button) == "Home_btn") {
            ASSERT_TRUE(run.Press(button));
        } else {
            run.Controller().NextLevel_btn();
        }
        run.Frames(2);
        EXPECT_EQ(run.Scene(), "GamePlay") << button;
        // Still stopped, as the completion menu left it. Had time been restarted before the load
        // was known to work, the level would run on behind the menu.
        EXPECT_EQ(run.world.GetTime().TimeScale(), 0.0f) << button;
        EXPECT_TRUE(run.Visible("LevelCompleteMenu")) << button;
        // A Next that works stores 12 here, as the earlier test shows; one that fails must leave
        // 11, or the save would point past the level still on screen.
        EXPECT_EQ(run.store->GetInt("CurrentLevel", 0), 11) << button;
        const auto errors = run.log.Texts(LogChannel::Error);
        ASSERT_EQ(errors.size(), errorsBefore + 1) << button;
        // The size check above stops the test on a mismatch, so there is at least one entry for
        // back() to read.
        EXPECT_NE(errors.back().find("MainMenu"), std::string::npos) << errors.back();
    }
}

}  // namespace
}  // namespace dp::test
