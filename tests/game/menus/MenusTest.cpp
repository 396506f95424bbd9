// The menu components on their own: the loading bar's timing and hand-over, the
// round-trip claim times, the daily-reward data and claim rule, and the claim listener.

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/AdsPackage.h"
#include "game/analytics/HalcyraDataManager.h"
#include "game/menus/DailyReward.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/IntegrationDailyRewards.h"
#include "game/menus/Loading.h"
#include "game/menus/RoundTripTime.h"
#include "sdk/ads/ScriptedDirectAdNetwork.h"
#include "sdk/ads/ScriptedMediationSdk.h"
#include "sdk/analytics/ScriptedAnalytics.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"
#include "sdk/attribution/ScriptedAttribution.h"

namespace dp::game {
namespace {

using namespace std::chrono_literals;

// A fixed instant, 09:00 UTC on 1 June 2024. No test here reads the real clock, so the expected
// texts and hour differences stay the same on each run.
const UtcInstant kMorning = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1} + 9h;

TEST(RoundTripTime, WritesSevenFractionDigitsInUtcAndReadsTheFormsItMeets) {
    EXPECT_EQ(FormatRoundTripUtc(kMorning), "2024-06-01T09:00:00.0000000Z");
    // 1234567us + 800ns is 1.2345678 s, which fills all seven digits: the last one stands for 100
    // ns.
    EXPECT_EQ(FormatRoundTripUtc(kMorning + 1234567us + 800ns), "2024-06-01T09:00:01.2345678Z");
    EXPECT_EQ(FormatRoundTripUtc(std::chrono::sys_days{std::chrono::year{1999} / 12 / 31} + 23h + 59min + 59s),
              "1999-12-31T23:59:59.0000000Z");

    // The offset rows are local times: 11:30 at +02:30 and 04:00 at -05:00 both come back to 09:00
    // UTC.
    const struct {
        const char* text;
        // nullopt marks a text that must be refused. Comparing optionals checks both that a value
        // is there and what it is.
        std::optional<UtcInstant> expected;
    } reads[] = {
        {"2024-06-01T09:00:00.0000000Z", kMorning},
        {"2024-06-01T09:00:01.5Z", kMorning + 1500ms},
        {"2024-06-01T09:00:00Z", kMorning},
        {"2024-06-01T11:30:00.0000000+02:30", kMorning},
        {"2024-06-01T04:00:00-05:00", kMorning},
        {"", std::nullopt},
        {"2024-06-01T09:00:00", std::nullopt},           // no zone
        {"2024-06-01T09:00:00.Z", std::nullopt},
        {"2024-06-01T09:00:00.12345678Z", std::nullopt},  // finer than the form holds
        {"2024-02-30T09:00:00Z", std::nullopt},
        {"2024-06-01T24:00:00Z", std::nullopt},
        {"2024-06-01T09:00:00Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& r : reads) EXPECT_EQ(ParseRoundTripUtc(r.text), r.expected) << r.text;
    // What it writes, it reads back exactly.
    const UtcInstant odd = kMorning + 37h + 12min + 5s + 9876500ns;
    // The fraction of 9876500 ns is 98765 steps of 100 ns, so seven digits hold it without loss.
    EXPECT_EQ(ParseRoundTripUtc(FormatRoundTripUtc(odd)), odd);
}

TEST(DailyRewardData, ReadsTheListAndNamesTheFaultyEntry) {
    // The second entry gives only its unit: a missing amount reads as 0, and ToString then leaves
    // the number out.
    const auto rewards = ParseDailyRewardData(
        R"({"rewards": [{"unit": "Coins", "reward": 50, "sprite": "IconCoin"}, {"unit": "Bike"}]})");
    ASSERT_TRUE(rewards) << rewards.error();
    ASSERT_EQ(rewards->size(), 2u);
    EXPECT_EQ((*rewards)[0].ToString(), "50 Coins");
    EXPECT_EQ((*rewards)[1].reward, 0);
    EXPECT_EQ((*rewards)[1].ToString(), "Bike");

    // Messages are compared whole. Entries are counted from 1, so a good first entry followed by
    // one without a unit reports "reward 2".
    const struct {
        const char* json;
        const char* error;
    } bad[] = {
        {"{", "not valid JSON"},
        {R"({"rewards": []})", "\"rewards\" must be a list of at least one reward"},
        {R"({"rewards": [{"unit": "Coins", "reward": 5}, {"reward": 5}]})", "reward 2: \"unit\" must be a non-empty text"},
        {R"({"rewards": [{"unit": "Coins", "reward": -5}]})", "reward 1: \"reward\" must be a whole number from 0 to 1000000"},
        {R"({"rewards": [{"unit": "Coins", "reward": 2.5}]})", "reward 1: \"reward\" must be a whole number from 0 to 1000000"},
        {R"({"rewards": [{"unit": "Coins", "sprite": 3}]})", "reward 1: \"sprite\" must be a texture name"},
    };
    for (const auto& b : bad) {
        const auto refused = ParseDailyRewardData(b.json);
        EXPECT_FALSE(refused) << b.json;
        EXPECT_EQ(refused.error(), b.error) << b.json;
    }
}

TEST(DailyRewardRule, DaysSinceTheClaimPickTheNextTheFirstOrNothing) {
    // `ago` is the claim's age at kMorning, with nullopt for no claim yet. `expected` is the
    // reward's number counted from 1, or 0 when nothing can be claimed.
    const struct {
        int lastReward;
        std::optional<std::chrono::hours> ago;
        int debugHours;
        int expected;
    } cases[] = {
        {0, std::nullopt, 0, 1},
        {2, 0h, 0, 0},
        {2, 23h, 0, 0},
        {2, 24h, 0, 3},
        {2, 47h, 0, 3},
        {2, 48h, 0, 1},
        {7, 30h, 0, 1},   // after the last reward of the list, the first again
        {2, -30h, 0, 3},  // a claim time ahead of the clock counts by its distance
        {2, 10h, 20, 3},  // the test offset moves the clock forward
        {2, 30h, -20, 0},
    };
    // The debug hours are added to the claim's age before the limits apply: 10h + 20 gives 30h,
    // within 24 to 48, so reward 3 follows 2; 30h - 20 gives 10h, under 24, so nothing.
    for (const auto& c : cases) {
        // Subtracting a negative age puts the claim after kMorning: -30h gives a claim 30 hours
        // ahead.
        const std::optional<UtcInstant> claim =
            c.ago ? std::optional<UtcInstant>(kMorning - *c.ago) : std::nullopt;
        // The closing 7 is the length of the reward list, which is why a last reward of 7 goes on
        // to 1.
        EXPECT_EQ(DailyRewards::ClaimableReward(c.lastReward, claim, kMorning, c.debugHours, 7), c.expected)
            << c.lastReward << " " << (c.ago ? c.ago->count() : -1) << " " << c.debugHours;
    }
    EXPECT_EQ(DailyRewards::ClaimableReward(0, std::nullopt, kMorning, 0, 0), 0) << "no rewards, nothing to claim";
    // The wait is what remains of 24 hours: 24:00:00 less 10:30:00 is 13:30:00.
    EXPECT_EQ(DailyRewards::ComeBackText(kMorning - 10h - 30min, kMorning, 0), "Come back in 13:30:00 for your next reward");
    EXPECT_EQ(DailyRewards::RewardMessage("Coins", 100), "You got 100 Coins!");
    EXPECT_EQ(DailyRewards::RewardMessage("Bike", 0), "You got Bike!");
}

TEST(IntegrationDailyRewards, HearsClaimsOnlyWhileActive) {
    Log::SetStderrEnabled(false);
    World world;
    SceneObject& object = world.CreateObject("DailyRewards");
    auto& widget = object.AddComponent<DailyRewards>();
    widget.rewards = {{"Coins", 10, ""}};
    // No frame runs in this test, so the listener must already be subscribed when AddComponent
    // returns.
    auto& listener = object.AddComponent<IntegrationDailyRewards>();
    widget.onClaimPrize.Invoke(1);
    EXPECT_EQ(listener.ClaimsHeard(), 1);
    object.SetActive(false);
    // The event is invoked directly and fires whatever the object's state, so an unchanged count
    // means the listener itself let go.
    widget.onClaimPrize.Invoke(1);
    EXPECT_EQ(listener.ClaimsHeard(), 1);
    object.SetActive(true);
    widget.onClaimPrize.Invoke(1);
    // A subscription left over from before the deactivation would bring the count to 3.
    EXPECT_EQ(listener.ClaimsHeard(), 2) << "one listener again, not two";
}

// The loading bar over a real ads facade with an app-open ad ready on the scripted SDK.
class LoadingTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetStderrEnabled(false);
        // Services are registered under their interface types, before the ads package is built.
        // The fixture keeps hold of this one to drive it and to read its recorded calls.
        world.Provide<sdk::MediationSdk>(mediation);
        world.Provide<sdk::DirectAdNetwork>(std::make_shared<sdk::ScriptedDirectAdNetwork>());
        world.Provide<sdk::Analytics>(std::make_shared<sdk::ScriptedAnalytics>());
        world.Provide<sdk::PlatformAnalytics>(std::make_shared<sdk::ScriptedPlatformAnalytics>());
        world.Provide<sdk::Attribution>(std::make_shared<sdk::ScriptedAttribution>());
        SceneObject& remote = world.CreateObject("HalcyraDataManager");
        // Creation happens on first activation, so an object made inactive first can carry the
        // component without its start-up code running. That is why Instance is set by hand below.
        remote.SetActive(false);
        // Loading "Next" must not remove this object, since Instance goes on pointing at its
        // component.
        world.SurviveSceneLoads(remote);
        HalcyraDataManager::Instance = &remote.AddComponent<HalcyraDataManager>();
        HalcyraDataManager::Instance->_ServerGameData.isAppOpenAdShow = true;
        sdk::AdUnitSettings units;
        units.mediation = {"key", "inter", "rewarded", "banner", "mrec", "open"};
        BuildAdsPackage(world, units, {false, false});
        // 140 frames of 1/60 s are about 2.3 s of game time.
        for (int i = 0; i < 140; ++i) world.RunFrame(kDt);  // past the mediation manager's start delay
        // The order matters: initialization completes, a frame lets the ads code react, and only
        // then is the ad marked ready, under the same "open" id as in the unit settings.
        mediation->CompleteInitialization();
        world.RunFrame(kDt);
        mediation->SetReady(sdk::AdFormat::AppOpen, "open", true);
        world.RegisterScene("Next", 1, [](World& w) { w.CreateObject("NextScene"); });
    }

    // The references are filled in after AddComponent, so the caller must not run a frame until
    // this returns.
    Loading& MakeLoading(float startValue) {
        SceneObject& barObject = world.CreateObject("LodingBar");
        barObject.AddComponent<RectTransform>();
        bar = &barObject.AddComponent<Slider>();
        bar->SetValue(startValue);
        auto& loading = world.CreateObject("Loading").AddComponent<Loading>();
        loading.LodingBar = bar;
        loading.sceneToLoad = "Next";
        return loading;
    }
    std::size_t AppOpenShows() const { return mediation->CallsOf("ShowAppOpenAd").size(); }

    World world;
    std::shared_ptr<sdk::ScriptedMediationSdk> mediation = std::make_shared<sdk::ScriptedMediationSdk>();
    // Empty until MakeLoading sets it, so a test calls that before reading the bar.
    Ref<Slider> bar;
};

TEST_F(LoadingTest, AFullBarIsResetAndTakesTwoSecondsThenAppOpenAndTheNextSceneInOneFrame) {
    MakeLoading(1.0f);
    world.RunFrame(kDt);
    // The bar fills at 0.5 per second, so one frame adds 1/120 and a full bar takes 120 frames.
    EXPECT_NEAR(bar->Value(), 0.5f * kDt, 1e-6f) << "reset to 0, then the first step at once";
    int frames = 1;
    // The cap of 200 frames ends the loop if the scene never loads; the range check below then
    // fails.
    while (world.ActiveSceneName() != "Next" && frames < 200) {
        // Checked before each further frame, so an ad shown in any frame earlier than the loading
        // one is caught here.
        EXPECT_EQ(AppOpenShows(), 0u) << frames;
        world.RunFrame(kDt);
        ++frames;
    }
    // The count includes the first frame run above. The two spare frames leave room for rounding
    // in the summed steps.
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 122);
    EXPECT_EQ(AppOpenShows(), 1u) << "asked for in the frame the scene was loaded";
}

TEST_F(LoadingTest, TheBarStandsStillWhileTimeIsFrozen) {
    MakeLoading(0.0f);
    world.RunFrame(kDt);
    const float value = bar->Value();
    world.GetTime().SetTimeScale(0.0f);
    // 300 frames are 5 s of unscaled time, well past the 2 s the bar needs, so a bar that ignored
    // the time scale would have finished.
    for (int i = 0; i < 300; ++i) world.RunFrame(kDt);
    // Exact equality is meant: frozen time must add nothing at all, not merely a small step.
    EXPECT_EQ(bar->Value(), value);
    EXPECT_EQ(world.ActiveSceneName(), "");
    EXPECT_EQ(AppOpenShows(), 0u);
}

}  // namespace
}  // namespace dp::game
