// The rate-us panel on the completion menu after level index 1, played through the real
// "GamePlay" scene: its stars, the store's review flow and the medium rectangle on closing.

#include <gtest/gtest.h>

#include "sdk/review/LocalReviewSdk.h"
#include "scenarios/GamePlayRun.h"

namespace dp::test {
namespace {

constexpr int kRateUsLevel = 1;

// Plays level index 1 to its completion menu, where the panel opens.
void CompleteRateUsLevel(GamePlayRun& run) {
    run.Open(kRateUsLevel);
    run.MakeRewardedReady();  // the mediation SDK up, so a rectangle can show
    run.Seconds(3.0);
    game::GameController& gc = run.Controller();
    // The level's fish come from the trainer (played in the level scenarios); only the
    // count matters here.
    const int tasks = gc.levels[static_cast<std::size_t>(gc.currentLevelIndex)].TaskCount;
    for (int i = 0; i < tasks; ++i) gc.TaskCompleted();
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    ASSERT_TRUE(run.Visible("RateUs_Panel"));
    ASSERT_EQ(run.world.GetTime().TimeScale(), 0.0f) << "the panel opens over a stopped game";
}

// Whether star picture i is switched on, whether or not its panel is open.
bool StarLit(const GamePlayRun& run, int i) {
    for (const SceneObject* o : run.world.Objects())
        if (o->Name() == "Star_" + std::to_string(i)) return o->ActiveSelf();
    ADD_FAILURE() << "no Star_" << i;
    return false;
}

std::vector<bool> LitStars(const GamePlayRun& run) {
    std::vector<bool> lit;
    for (int i = 0; i < 5; ++i) lit.push_back(StarLit(run, i));
    return lit;
}

TEST(RateUs, ATopStarLightsTheRowStartsTheReviewOnceThenClosesAndAsksForTheRectangle) {
    GamePlayRun run;
    CompleteRateUsLevel(run);
    EXPECT_FALSE(run.RectShown()) << "the panel comes in place of the rectangle";
    EXPECT_FALSE(run.Press("NextLevel_btn")) << "the panel is over the menu";

    ASSERT_TRUE(run.Press("FillStar_4"));
    EXPECT_EQ(LitStars(run), std::vector<bool>(5, true));
    EXPECT_EQ(run.review->RequestCount(), 1);
    run.Frames(5);  // 0.1 s
    ASSERT_TRUE(run.Visible("RateUs_Panel"));
    ASSERT_TRUE(run.Press("FillStar_3"));  // a second star before it closes
    EXPECT_EQ(run.review->RequestCount(), 1) << "one review flow per panel";
    EXPECT_FALSE(run.RectShown());

    run.Seconds(0.12);
    EXPECT_FALSE(run.Visible("RateUs_Panel"));
    EXPECT_TRUE(run.RectShown());
    EXPECT_TRUE(run.Press("NextLevel_btn")) << "the menu takes presses again";

    // The request completes after the panel is gone and still launches the store's sheet.
    ASSERT_TRUE(run.review->CompleteRequest());
    ASSERT_EQ(run.review->Launches().size(), 1u);
}

int RectRequests(const GamePlayRun& run) {
    int shows = 0;
    for (const auto& call : run.mediation->Calls()) shows += call.operation == "ShowMRec";
    return shows;
}

// NO THANKS pressed in the moment between a star and its own close: the panel closes
// once and the rectangle is asked for once, not again when the star's close falls due.
TEST(RateUs, AStarThenNoThanksBeforeItClosesAsksForTheRectangleOnce) {
    GamePlayRun run;
    CompleteRateUsLevel(run);
    ASSERT_EQ(RectRequests(run), 0);
    ASSERT_TRUE(run.Press("FillStar_4"));
    run.Frames(5);  // 0.1 s
    ASSERT_TRUE(run.Press("NoThanks"));
    EXPECT_FALSE(run.Visible("RateUs_Panel"));
    EXPECT_EQ(RectRequests(run), 1);
    run.Seconds(0.5);
    EXPECT_EQ(RectRequests(run), 1) << "the star's close does not ask again";
    EXPECT_TRUE(run.RectShown());
    EXPECT_EQ(run.review->RequestCount(), 1) << "the review the star asked for still goes ahead";
    EXPECT_TRUE(run.Press("NextLevel_btn"));
}

TEST(RateUs, LowerStarsAndNoThanksCloseAtOnceWithoutAReview) {
    struct Case {
        const char* press;
        std::vector<bool> lit;
    };
    const Case cases[] = {
        {"CloseRateUs_1", {true, true, false, false, false}},
        {"CloseRateUs_2", {true, true, true, false, false}},
        {"NoThanks", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        GamePlayRun run;
        CompleteRateUsLevel(run);
        ASSERT_TRUE(run.Press(c.press)) << c.press;
        EXPECT_FALSE(run.Visible("RateUs_Panel")) << c.press;
        EXPECT_TRUE(run.RectShown()) << c.press;
        EXPECT_EQ(run.review->RequestCount(), 0) << c.press;
        // The star pictures stay as they were lit, under the closed panel.
        EXPECT_EQ(LitStars(run), c.lit) << c.press;
    }
}

TEST(RateUs, AFailedReviewRequestLogsItsCodeAndThePanelClosesAsUsual) {
    GamePlayRun run;
    CompleteRateUsLevel(run);
    ASSERT_TRUE(run.Press("FillStar_3"));
    ASSERT_TRUE(run.review->CompleteRequest(sdk::ReviewErrorCode::StoreNotFound));
    EXPECT_TRUE(run.log.Contains(LogChannel::Error, "StoreNotFound"));
    EXPECT_TRUE(run.review->Launches().empty());
    run.Seconds(0.22);
    EXPECT_FALSE(run.Visible("RateUs_Panel"));
    EXPECT_TRUE(run.RectShown());
}

TEST(RateUs, TheStoresRatingSheetIsDrawnAndTakesTheRating) {
    GamePlayRun run;
    auto local = std::make_shared<sdk::LocalReviewSdk>(sdk::LocalReviewSettings{}, run.world.MainThread().MakeDispatcher());
    run.world.Provide<sdk::ReviewSdk>(local);
    CompleteRateUsLevel(run);
    ASSERT_TRUE(run.Press("FillStar_4"));
    run.Seconds(0.3);
    ASSERT_TRUE(local->VisibleSheet().has_value());
    EXPECT_TRUE(run.Visible("ReviewSheet"));
    EXPECT_EQ(run.TextOf("ReviewTitle_txt"), local->VisibleSheet()->title);
    EXPECT_FALSE(run.Visible("ReviewSubmit_btn")) << "nothing to submit before a rating";
    EXPECT_FALSE(run.Press("NextLevel_btn")) << "the sheet is over the game";

    ASSERT_TRUE(run.Press("ReviewStar_4"));
    run.Frames(1);
    ASSERT_TRUE(run.Press("ReviewSubmit_btn"));
    run.Frames(2);
    EXPECT_EQ(local->LastRating(), 4);
    EXPECT_EQ(local->TimesShown(), 1);
    EXPECT_FALSE(run.Visible("ReviewSheet"));
    EXPECT_TRUE(run.Press("NextLevel_btn"));
}

}  // namespace
}  // namespace dp::test
