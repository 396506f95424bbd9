// The dolphin shop as a player uses it: the real "Character Selection" scene with the real
// "GamePlay" behind it, pressed by name, checked on screen and in the stored progress.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/FreeLookRig.h"
#include "engine/storage/KeyValueStore.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/UnlockCharacterPanel.h"
#include "game/scenes/LevelData.h"
#include "scenarios/GamePlayRun.h"
#include "support/TempDir.h"

namespace dp::test {
namespace {

using game::CharacterSelection;

// Passed to OpenScene, and compared with the active scene's name where a refused press on play
// must leave the player in the shop.
const char* const kShop = "Character Selection";

// Parses the built-in data afresh on each call and returns a copy, so expected names and prices
// follow that data instead of being repeated as literals. A parse failure throws with the parser's
// message, which ends the test before an empty result is read.
std::vector<game::DolphinRecord> Dolphins() {
    auto dolphins = game::ParseDolphinData(game::BuiltInDolphinsJson());
    if (!dolphins) throw std::runtime_error(dolphins.error());
    return *dolphins;
}

std::int32_t PriceOf(std::size_t index) { return Dolphins().at(index).price; }

Input& InputOf(GamePlayRun& run) { return *run.world.GetSystem<Input>(); }

// Call this only once the shop scene is open, because the static Instance is the way in. The throw
// turns a missing shop into a failed test instead of a null dereference.
CharacterSelection& Shop() {
    if (!CharacterSelection::Instance) throw std::runtime_error("no CharacterSelection");
    return *CharacterSelection::Instance;
}

// The shop state a player reads off the screen.
struct ShopView {
    std::string name;
    bool buy, price, lock, play;
};
// A snapshot, not a live view: take a new one after each press. The initializers fill ShopView by
// position, and with four bools in a row a swapped pair would still compile, so keep both orders
// the same.
ShopView Look(const GamePlayRun& run) {
    return {run.TextOf("Name_txt"), run.Visible("Buy"), run.Visible("PriceTag"), run.Visible("lockImage"),
            run.Visible("LoadNextScene")};
}

// Plays the game against a store kept in a file, so a test can restart the game on it.
void UseStoreIn(GamePlayRun& run, const std::filesystem::path& dir) {
    Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::Open(dir);
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(opened) << opened.error();
    // The run and the world must hold the same store: tests seed and read progress through
    // run.store, while the game takes its store from the world. Call this before OpenScene, since
    // opening the shop already writes to the store.
    run.store = std::shared_ptr<KeyValueStore>(std::move(*opened));
    run.world.Provide<KeyValueStore>(run.store);
}

TEST(CharacterSelectionBuy, ExactPriceBuysDolphinOneWhichStaysOwnedAndPlaysWithTheCameraOnIt) {
    // Declared before both runs so that it is destroyed last and the directory outlives every
    // store opened in it.
    TempDir dir;
    const std::int32_t price = PriceOf(1);
    ASSERT_GT(price, 0);
    {
        // The inner scope ends the first run before the second opens a store on the same
        // directory, so what the second one finds has to come from the saved progress.
        GamePlayRun run;
        UseStoreIn(run, dir.Path());
        run.store->SetInt("Total Coins", price);
        run.store->SetInt("Selected", 3);  // an earlier visit's choice
        run.OpenScene(kShop);
        // The fallback of -1 is no valid dolphin or balance, so a missing key can't pass for a
        // stored 0.
        EXPECT_EQ(run.store->GetInt("Selected", -1), 0) << "every visit starts with dolphin 0 chosen";
        EXPECT_EQ(run.TextOf("Coins_Text"), std::to_string(price));

        ASSERT_TRUE(run.Press("RightButton"));
        const ShopView onOne = Look(run);
        EXPECT_EQ(onOne.name, Dolphins()[1].name);
        EXPECT_TRUE(onOne.buy && onOne.price && onOne.lock);
        EXPECT_FALSE(onOne.play);
        EXPECT_EQ(run.TextOf("Price_txt"), "PRICE: " + std::to_string(price));
        EXPECT_EQ(run.store->GetInt("Selected", -1), 0) << "a dolphin not owned is not chosen";

        ASSERT_TRUE(run.Press("Buy"));
        EXPECT_EQ(run.store->GetInt("Total Coins", -1), 0);
        EXPECT_EQ(run.TextOf("Coins_Text"), "0");
        EXPECT_EQ(run.store->GetInt("BoughtCharacter_1", 0), 1);
        EXPECT_EQ(run.store->GetInt("Selected", -1), 1);
        const ShopView bought = Look(run);
        EXPECT_FALSE(bought.buy || bought.price || bought.lock);
        EXPECT_TRUE(bought.play);
    }
    // A restart: a new game on the same saved progress.
    GamePlayRun run;
    UseStoreIn(run, dir.Path());
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("RightButton"));
    EXPECT_TRUE(Look(run).play);
    EXPECT_FALSE(Look(run).buy);
    // Opening the shop put the choice back to 0, so this 1 comes from browsing to a dolphin that
    // the saved progress says is owned.
    EXPECT_EQ(run.store->GetInt("Selected", -1), 1);
    EXPECT_EQ(run.store->GetInt("Total Coins", -1), 0);

    ASSERT_TRUE(run.Press("LoadNextScene"));
    run.Frames(2);  // the load at the end of the frame, then the controller's set-up
    ASSERT_EQ(run.world.ActiveSceneName(), "GamePlay");
    SceneObject* player = run.Controller().Player.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Name(), "Dolphin_" + Dolphins()[1].name);
    const FreeLookRig* rig = run.world.FindObjectOfType<FreeLookRig>(true);
    ASSERT_NE(rig, nullptr);
    // Compares pointers, so the camera has to follow the very object the controller plays, not
    // just one with the same name.
    EXPECT_EQ(rig->Follow(), player);
}

TEST(CharacterSelectionBuy, TooFewCoinsChangeNothingButTheLog) {
    GamePlayRun run;
    // One coin short. Together with the exact-price test this pins the boundary: at a price of 50,
    // 50 coins buy and 49 don't.
    const std::int32_t coins = PriceOf(1) - 1;
    run.store->SetInt("Total Coins", coins);
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("RightButton"));
    ASSERT_TRUE(run.Press("Buy"));
    EXPECT_EQ(run.store->GetInt("Total Coins", -1), coins);
    EXPECT_EQ(run.TextOf("Coins_Text"), std::to_string(coins));
    // Checks for the key itself, since a refused purchase must not even write a 0.
    EXPECT_FALSE(run.store->HasKey("BoughtCharacter_1"));
    EXPECT_EQ(run.store->GetInt("Selected", -1), 0);
    const ShopView view = Look(run);
    EXPECT_TRUE(view.buy && view.price && view.lock);
    EXPECT_FALSE(view.play);
    EXPECT_TRUE(run.log.Contains(LogChannel::Info, "Not Enough Carrots"));
}

TEST(CharacterSelectionBuy, AnOwnedDolphinIsNeverChargedAgain) {
    GamePlayRun run;
    run.store->SetInt("BoughtCharacter_1", 1);
    run.store->SetInt("Total Coins", 5000);
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("RightButton"));
    EXPECT_FALSE(run.Press("Buy")) << "no BUY for an owned dolphin";
    // Calling Buy directly goes past the hidden button, so the operation has to refuse an owned
    // dolphin by itself.
    Shop().Buy();  // nor through the operation itself
    EXPECT_EQ(run.store->GetInt("Total Coins", -1), 5000);
    EXPECT_EQ(run.store->GetInt("Selected", -1), 1);

    // Dolphin 0 is owned from the start and free to play: its price is never asked.
    ASSERT_TRUE(run.Press("LefttButton"));
    Shop().Buy();
    EXPECT_EQ(run.store->GetInt("Total Coins", -1), 5000);
    // Dolphin 0 counts as owned without a stored flag, and calling Buy on it must not create one.
    EXPECT_FALSE(run.store->HasKey("BoughtCharacter_0"));
}

TEST(CharacterSelectionBrowse, WrapsBothWaysResettingEveryDolphinsTurn) {
    GamePlayRun run;
    run.OpenScene(kShop);
    CharacterSelection& shop = Shop();
    const std::size_t count = Dolphins().size();
    ASSERT_EQ(shop.Characters.size(), count);
    // With only two dolphins, wrapping left from 0 would land on 1, just as a step right does.
    // With three, left gives 2 and right gives 1, so the directions can be told apart.
    ASSERT_GE(count, 3u);
    auto heading = [&](std::size_t i) { return shop.Characters[i]->GetTransform().EulerAngles().y; };

    struct Case {
        const char* press;
        int from;
        int to;
    };
    const Case cases[] = {{"LefttButton", 0, static_cast<int>(count) - 1}, {"RightButton", static_cast<int>(count) - 1, 0}};
    for (const Case& c : cases) {
        // Puts the shop straight at one end of the row, so a single press has to wrap.
        shop.CharacterIndex = c.from;
        // Any heading other than 130 would do: a dolphin the wrap fails to reset still shows 42.
        for (auto& dolphin : shop.Characters) dolphin->GetTransform().SetEulerAngles({0.0f, 42.0f, 0.0f});
        ASSERT_TRUE(run.Press(c.press)) << c.press;
        EXPECT_EQ(shop.CharacterIndex, c.to) << c.press;
        for (std::size_t i = 0; i < count; ++i) EXPECT_NEAR(heading(i), 130.0f, 0.01f) << c.press << " dolphin " << i;
        EXPECT_EQ(run.TextOf("Name_txt"), Dolphins()[static_cast<std::size_t>(c.to)].name);
    }

    // An ordinary step leaves the dolphin coming into view as it was turned.
    shop.CharacterIndex = 0;
    shop.Characters[1]->GetTransform().SetEulerAngles({0.0f, 42.0f, 0.0f});
    ASSERT_TRUE(run.Press("RightButton"));
    EXPECT_NEAR(heading(1), 42.0f, 0.01f);
    // Dolphin 0 was left at 130 by the wraps above, and stepping away from it must end with that
    // heading.
    EXPECT_NEAR(heading(0), 130.0f, 0.01f);
}

TEST(CharacterSelectionBrowse, AnUnownedDolphinKeepsTheLastOwnedChoiceAndHidesPlay) {
    GamePlayRun run;
    run.store->SetInt("BoughtCharacter_1", 1);
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("RightButton"));
    EXPECT_EQ(run.store->GetInt("Selected", -1), 1);
    // Moves on to dolphin 2, which isn't owned: the view changes, but the stored choice stays at
    // 1.
    ASSERT_TRUE(run.Press("RightButton"));
    EXPECT_EQ(run.store->GetInt("Selected", -1), 1);
    EXPECT_FALSE(run.Visible("LoadNextScene"));
    EXPECT_FALSE(run.Press("LoadNextScene"));
    EXPECT_EQ(run.world.ActiveSceneName(), kShop);
}

TEST(CharacterSelectionBrowse, PlayWithoutBrowsingPlaysDolphinZero) {
    GamePlayRun run;
    run.store->SetInt("Selected", 2);
    // Dolphin 2 is owned here, so a missing purchase can't be why play starts with dolphin 0.
    run.store->SetInt("BoughtCharacter_2", 1);
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("LoadNextScene"));
    run.Frames(2);
    ASSERT_EQ(run.world.ActiveSceneName(), "GamePlay");
    EXPECT_EQ(run.Controller().CharacterIndex, 0);
    EXPECT_EQ(run.Controller().Player->Name(), "Dolphin_" + Dolphins()[0].name);
}

TEST(CharacterSelectionBrowse, TheViewpointSlidesToTheDolphinShown) {
    GamePlayRun run;
    run.OpenScene(kShop);
    CharacterSelection& shop = Shop();
    // The viewpoint's resting x is the dolphin's x plus the shop's diff. Two presses from dolphin
    // 0 bring dolphin 2 into view.
    const float target = shop.Characters[2]->GetTransform().Position().x + shop.diff;
    ASSERT_TRUE(run.Press("RightButton"));
    ASSERT_TRUE(run.Press("RightButton"));
    // Read after the presses, so any movement during them is already in the starting point of the
    // measured frame.
    const float before = shop.GetTransform().Position().x;
    const float y = shop.GetTransform().Position().y;
    run.Frames(1);
    // Each frame covers the fraction t of the distance left. With t at 0.1, a viewpoint at 0
    // heading for 10 reaches 1, then 1.9. The gap shrinks without closing at once, hence the
    // looser tolerance after three seconds.
    const float t = shop.speed * GamePlayRun::kDeltaSeconds;
    EXPECT_NEAR(shop.GetTransform().Position().x, before + (target - before) * t, 1e-3f);
    run.Seconds(3.0);
    EXPECT_NEAR(shop.GetTransform().Position().x, target, 0.01f);
    EXPECT_FLOAT_EQ(shop.GetTransform().Position().y, y);
}

TEST(CharacterSelectionBrowse, BackLeadsToLevelSelectionAndKeysPressTheShopsButtons) {
    GamePlayRun run;
    run.OpenScene(kShop);
    // Goes through the input system instead of Press, with a frame run while the key is down and
    // another after its release, so the shop sees one complete keystroke.
    InputOf(run).PressKey(Key::D);
    run.Frames(1);
    InputOf(run).ReleaseKey(Key::D);
    run.Frames(1);
    EXPECT_EQ(Shop().CharacterIndex, 1) << "D stands for the browse-right button";
    InputOf(run).PressKey(Key::Escape);
    run.Frames(1);
    InputOf(run).ReleaseKey(Key::Escape);
    run.Frames(2);
    EXPECT_EQ(run.world.ActiveSceneName(), "Level Selection");
}

// --- the unlock offer -------------------------------------------------------------------

TEST(UnlockOffer, CountsFiveToOneInRealTimeThenAsksForTheAdAndItsRewardUnlocksTheDolphin) {
    GamePlayRun run;
    run.store->SetInt("Total Coins", 100);
    run.OpenScene(kShop);
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("RightButton"));
    ASSERT_TRUE(run.Press("UnlockCharacter_btn"));
    run.world.GetTime().SetTimeScale(0.0f);  // real time counts on a stopped screen too
    std::vector<std::string> shown;
    for (int second = 0; second < 5; ++second) {
        // Reads the text before each second passes: 5 at the start, 4 after one second and 1 after
        // four. The fifth second ends the count, so the advert is requested only after the last
        // pass through the loop has checked for none.
        shown.push_back(run.TextOf("msg"));
        EXPECT_EQ(run.RewardedShows(), 0);
        run.Seconds(1.0);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ads Starting in 5 sec", "Ads Starting in 4 sec", "Ads Starting in 3 sec",
                                              "Ads Starting in 2 sec", "Ads Starting in 1 sec"}));
    EXPECT_EQ(run.RewardedShows(), 1);
    EXPECT_FALSE(run.Visible("UnlockCharacterPanel"));
    EXPECT_FALSE(run.store->HasKey("BoughtCharacter_1")) << "nothing before the reward is earned";

    run.world.GetTime().SetTimeScale(1.0f);
    run.EarnReward();
    EXPECT_EQ(run.store->GetInt("BoughtCharacter_1", 0), 1);
    EXPECT_EQ(run.store->GetInt("Selected", -1), 1);
    EXPECT_EQ(run.store->GetInt("Total Coins", -1), 100) << "the offer costs no coins";
    EXPECT_TRUE(run.Visible("LoadNextScene"));
    EXPECT_FALSE(run.Visible("Buy"));
}

TEST(UnlockOffer, DismissAtTwoStopsItWithoutARequestAndTheNextOpeningStartsAtFive) {
    GamePlayRun run;
    run.OpenScene(kShop);
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("RightButton"));
    ASSERT_TRUE(run.Press("UnlockCharacter_btn"));
    EXPECT_FALSE(run.Press("Buy")) << "the offer covers the shop";
    // Three seconds off five leave two on the display.
    run.Seconds(3.0);
    ASSERT_EQ(run.TextOf("msg"), "Ads Starting in 2 sec");
    ASSERT_TRUE(run.Press("Nothanks"));
    EXPECT_FALSE(run.Visible("UnlockCharacterPanel"));
    // Longer than the two seconds that were left, so a countdown still running after the dismissal
    // would have asked for the advert by now.
    run.Seconds(4.0);
    EXPECT_EQ(run.RewardedShows(), 0);

    ASSERT_TRUE(run.Press("UnlockCharacter_btn"));
    EXPECT_EQ(run.TextOf("msg"), "Ads Starting in 5 sec");
    run.Seconds(5.0);
    EXPECT_EQ(run.RewardedShows(), 1);
}

TEST(UnlockOffer, ClosedByAnythingElseItGoesOnFromTheSecondsLeft) {
    GamePlayRun run;
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("RightButton"));
    ASSERT_TRUE(run.Press("UnlockCharacter_btn"));
    run.Seconds(2.0);
    SceneObject* panel = run.world.Find("UnlockCharacterPanel");
    ASSERT_NE(panel, nullptr);
    // Switching the panel off directly bypasses the "Nothanks" button, which is what puts the
    // count back to five. Two of the five seconds have gone, so it resumes at three.
    panel->SetActive(false);
    panel->SetActive(true);
    run.Frames(1);
    EXPECT_EQ(run.TextOf("msg"), "Ads Starting in 3 sec");
}

TEST(UnlockOffer, WithNoAdReadyTheNoticeShowsAndNothingIsUnlocked) {
    GamePlayRun run;
    run.OpenScene(kShop);
    ASSERT_TRUE(run.Press("RightButton"));
    ASSERT_TRUE(run.Press("UnlockCharacter_btn"));
    // No rewarded advert was made ready in this run. The extra tenth carries the run just past the
    // end of the count, where the notice replaces the offer.
    run.Seconds(5.1);
    EXPECT_FALSE(run.Visible("UnlockCharacterPanel"));
    EXPECT_TRUE(run.Visible("NoAds"));
    EXPECT_FALSE(run.store->HasKey("BoughtCharacter_1"));
    EXPECT_TRUE(run.Visible("Buy"));
}

}  // namespace
}  // namespace dp::test
