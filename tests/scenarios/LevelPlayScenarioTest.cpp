// Levels played to the end the way a player plays them: the stick steers relative to the
// view, the UP and DOWN buttons are held with a finger, EAT is pressed by name, rewarded
// ads are watched to the end. Each win is checked where the studio sees it: the unlocked
// level, the coin balance and the "LevelWin_" event.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/animation/Animator.h"
#include "game/actors/TrainerProperties.h"
#include "game/bot/AutoplayBot.h"
#include "game/gameplay/PlayerTriggers.h"
#include "game/player/DolphinMovement.h"
#include "game/art/Park.h"
#include "game/scenes/LevelData.h"
#include "scenarios/GamePlayRun.h"
#include "scenarios/LaneRopeCourse.h"

namespace dp::test {
namespace {

constexpr int kFishLevel = 1;
constexpr int kDiveLevel = 4;
constexpr int kSurfaceLevel = 5;
constexpr int kHoopLevel = 6;
constexpr int kCoinLevel = 9;
constexpr int kGateLevel = 10;
constexpr int kShowLevel = 11;
constexpr int kLevelCoins = 50;

SceneObject& Player(GamePlayRun& run) { return *run.Controller().Player; }
glm::vec3 PlayerAt(GamePlayRun& run) { return Player(run).GetTransform().Position(); }
Input& Keys(GamePlayRun& run) { return *run.world.GetSystem<Input>(); }

// Points the stick (as a controller would) so the dolphin swims toward `to` across the
// water, relative to the frame it steers by (the view as it was when the stick went down).
void Steer(GamePlayRun& run, glm::vec3 to) {
    auto* swim = Player(run).GetComponent<game::DolphinMovement>();
    const Transform& view = (swim->steeringFrame ? swim->steeringFrame : swim->cameraTransform)->GetTransform();
    glm::vec3 forward = view.Forward();
    glm::vec3 right = view.Right();
    forward.y = right.y = 0.0f;
    glm::vec3 d = to - PlayerAt(run);
    d.y = 0.0f;
    glm::vec2 stick(0.0f);
    if (glm::length(d) > 0.001f && glm::length(forward) > 0.001f && glm::length(right) > 0.001f) {
        d = glm::normalize(d);
        stick = {glm::dot(d, glm::normalize(right)), glm::dot(d, glm::normalize(forward))};
        stick = glm::normalize(stick);
    }
    Keys(run).SetAxis("Horizontal", stick.x);
    Keys(run).SetAxis("Vertical", stick.y);
}

void LetGoOfTheStick(GamePlayRun& run) {
    Keys(run).SetAxis("Horizontal", 0.0f);
    Keys(run).SetAxis("Vertical", 0.0f);
    run.Frames(1);
}

// Swims until the dolphin is within `reach` of `to` across the water; false on time-out.
bool SwimTo(GamePlayRun& run, glm::vec3 to, float reach = 0.8f, double maxSeconds = 20.0) {
    for (int frame = 0; frame < static_cast<int>(maxSeconds / GamePlayRun::kDeltaSeconds); ++frame) {
        glm::vec3 d = to - PlayerAt(run);
        d.y = 0.0f;
        if (glm::length(d) <= reach) {
            LetGoOfTheStick(run);
            return true;
        }
        Steer(run, to);
        run.Frames(1);
    }
    LetGoOfTheStick(run);
    return false;
}

// A finger held on the named on-screen button, and lifted.
void Hold(GamePlayRun& run, const std::string& name, bool down) {
    SceneObject* widget = run.world.Find(name);
    ASSERT_NE(widget, nullptr) << name;
    const glm::vec2 at = widget->GetComponent<RectTransform>()->ScreenRect().Center();
    if (down)
        Keys(run).TouchDown(7, at);
    else
        Keys(run).TouchUp(7, at);
    run.Frames(1);
}

// Holds UP or DOWN until the dolphin is at `height` (from above or below).
void ChangeDepth(GamePlayRun& run, const std::string& button, float height) {
    Hold(run, button, true);
    const bool rising = button == "OnUpPressed";
    for (int i = 0; i < 500 && (rising ? PlayerAt(run).y < height : PlayerAt(run).y > height); ++i) run.Frames(1);
    Hold(run, button, false);
}

void PlayTheIntro(GamePlayRun& run) {
    run.Seconds(5.1);
    ASSERT_TRUE(run.Visible("Gameplay_Panel"));
}

// The completion sequence runs out and the win is stored and reported.
void ExpectWon(GamePlayRun& run, int level, int coinsAfter) {
    run.Seconds(8.2);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu")) << "level " << level;
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), level + 1);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), coinsAfter);
    const auto events = run.LevelEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "LevelWin_" + std::to_string(level + 1)), 1) << "level " << level;
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("LevelFail_", 0) == 0; }), 0);
}

// Opens `level` as the highest level unlocked so far.
// The level as the game's data lays it out, so the swims below go where the level puts
// its tasks.
const game::LevelRecord& LevelData(int level) {
    static const std::vector<game::LevelRecord> levels = [] {
        auto parsed = game::ParseLevelData(game::BuiltInLevelsJson());
        EXPECT_TRUE(parsed) << parsed.error();
        return parsed ? *parsed : std::vector<game::LevelRecord>{};
    }();
    return levels.at(static_cast<std::size_t>(level));
}

std::vector<glm::vec3> ActorsOf(int level, const std::string& type, const std::string& tag = "") {
    std::vector<glm::vec3> out;
    for (const game::ActorLayout& actor : LevelData(level).actors) {
        if (actor.type != type) continue;
        if (!tag.empty() && !(actor.extra.contains("tag") && actor.extra["tag"] == tag)) continue;
        out.push_back(actor.position);
    }
    return out;
}

void OpenAsNewest(GamePlayRun& run, int level) {
    run.store->SetInt("UnlockedLevels", level);
    run.Open(level);
}

int LitMarker(GamePlayRun& run) {
    for (std::size_t i = 0; i < LevelData(kFishLevel).actors.front().extra["targets"].size(); ++i)
        if (run.Visible("FishTargetMarker_" + std::to_string(i))) return static_cast<int>(i);
    return -1;
}

glm::vec3 FishTargetAt(GamePlayRun& run, int point) {
    return run.world.Find("FishTarget_" + std::to_string(point))->GetTransform().Position();
}

std::vector<SceneObject*> FishAbout(GamePlayRun& run) { return run.world.FindObjectsWithTag("Fish"); }

TEST(LevelPlayFish, SwimToWhereTheFishLandsAndEatThreeTheFirstBehindOneAd) {
    GamePlayRun run;
    OpenAsNewest(run, kFishLevel);
    run.MakeRewardedReady();
    PlayTheIntro(run);
    game::GameController& gc = run.Controller();
    auto* triggers = Player(run).GetComponent<game::PlayerTriggers>();
    ASSERT_TRUE(triggers->Eat_ADIcon->ActiveSelf());

    const int fish = gc.levels[kFishLevel].TaskCount;
    ASSERT_EQ(fish, LevelData(kFishLevel).taskCount);
    int eaten = 0;
    for (int attempt = 0; attempt < 4 * fish && eaten < fish; ++attempt) {
        // The trainer lights the point the next fish lands on: swim there and wait for
        // it. (A point stays lit until its fish would have landed, even once eaten.)
        for (int i = 0; i < 300 && LitMarker(run) < 0; ++i) run.Frames(1);
        const int marker = LitMarker(run);
        ASSERT_GE(marker, 0) << "the trainer keeps throwing";
        // Out to meet it where the sparkles are.
        const glm::vec3 landing = run.world.Find("FishTarget_" + std::to_string(marker))->GetTransform().Position();
        ASSERT_TRUE(SwimTo(run, landing, 0.5f));
        for (int i = 0; i < 400 && !run.Visible("Eat"); ++i) run.Frames(1);
        if (!run.Visible("Eat")) continue;  // too late for that one
        run.Seconds(0.25);                  // a player's reaction
        const int before = gc.levels[kFishLevel].TaskCount;
        ASSERT_TRUE(run.Press("Eat"));
        if (eaten == 0) {
            EXPECT_EQ(run.RewardedShows(), 1);
            run.EarnReward();
            EXPECT_FALSE(triggers->Eat_ADIcon->ActiveSelf());
        }
        EXPECT_TRUE(run.Visible("InfrontCamera"));
        run.Seconds(1.1);
        if (gc.levels[kFishLevel].TaskCount == before - 1) ++eaten;
        run.Seconds(1.0);
        EXPECT_TRUE(run.Visible("MainCamera"));
    }
    ASSERT_EQ(eaten, fish);
    EXPECT_EQ(run.RewardedShows(), 1) << "one ad for the whole level";
    ExpectWon(run, kFishLevel, kLevelCoins);
    EXPECT_EQ(LitMarker(run), -1) << "no throws once the level is won";

    // A retry is a new loading of the scene: its first fish costs an ad again.
    ASSERT_TRUE(run.Press("NoThanks"));  // the rate-us panel comes after this level
    run.Frames(1);
    ASSERT_TRUE(run.Press("Retry_btn"));
    run.Frames(2);
    auto* retried = Player(run).GetComponent<game::PlayerTriggers>();
    EXPECT_FALSE(retried->IsRewardedWatched());
    EXPECT_TRUE(retried->Eat_ADIcon->ActiveSelf());
}

// The trainer says to meet the fish where the sparkles are: a dolphin waiting anywhere in
// the lit patch round the landing point, pressing EAT as soon as it shows or a good while
// later, eats the first fish once its advert has been watched.
TEST(LevelPlayFish, WaitingAnywhereInTheSparklesTheFirstFishIsEatenAfterItsAd) {
    struct Case {
        glm::vec3 offset;   // from the landing point
        double reaction;    // seconds from EAT showing to the press
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.25},  {{0.0f, 0.0f, 0.0f}, 1.2},   {{1.0f, 0.0f, 0.0f}, 0.25},
        {{-1.0f, 0.0f, 0.0f}, 0.6},  {{0.0f, 0.0f, 1.0f}, 0.25},  {{0.0f, 0.0f, -1.0f}, 0.25},
        {{0.0f, 0.0f, -1.0f}, 1.2},  {{0.7f, 0.0f, 0.7f}, 0.4},   {{-0.7f, 0.0f, -0.7f}, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.z << " reaction " << c.reaction);
        GamePlayRun run;
        OpenAsNewest(run, kFishLevel);
        run.MakeRewardedReady();
        PlayTheIntro(run);
        game::GameController& gc = run.Controller();
        for (int i = 0; i < 300 && LitMarker(run) < 0; ++i) run.Frames(1);
        const int marker = LitMarker(run);
        ASSERT_GE(marker, 0);
        const glm::vec3 landing = run.world.Find("FishTarget_" + std::to_string(marker))->GetTransform().Position();
        Player(run).GetTransform().SetPosition(landing + c.offset);
        for (int i = 0; i < 300 && !run.Visible("Eat"); ++i) run.Frames(1);
        ASSERT_TRUE(run.Visible("Eat")) << "the fish comes within reach";
        run.Seconds(c.reaction);
        ASSERT_TRUE(run.Press("Eat"));
        ASSERT_EQ(run.RewardedShows(), 1);
        run.EarnReward();
        run.Seconds(1.1);
        EXPECT_EQ(gc.levels[kFishLevel].TaskCount, LevelData(kFishLevel).taskCount - 1) << "the fish is eaten";
    }
}

// A player who does what the trainer says, always waiting in the sparkles, is never left
// under a lit point no fish is coming to: every fish thrown lands on them and is eaten.
// (The next point is lit while the last fish is still in the air; that fish's landing must
// put out its own point's marker, not the new one.)
TEST(LevelPlayFish, WaitingInTheSparklesEveryFishThrownLandsInReachAndIsEaten) {
    // A few seeds of the trainer's choices, each with points chosen while the last fish
    // flies to another one.
    for (const std::uint64_t seed : {1u, 2u, 4u, 6u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        GamePlayRun run;
        OpenAsNewest(run, kFishLevel);
        run.world.GetRandom().Seed(seed);
        run.MakeRewardedReady();
        PlayTheIntro(run);
        game::GameController& gc = run.Controller();
        std::vector<SceneObject*> about = FishAbout(run);
        // Thrown before the player had the controls; maybe gone before they could get there.
        const std::vector<SceneObject*> thrownInTheIntro = about;
        // Every copy of the fish, flying, floating or gone, and where it was last frame.
        const auto allFish = [&] {
            std::vector<std::pair<SceneObject*, glm::vec3>> out;
            bool first = true;  // the template, made before any copy
            for (SceneObject* o : run.world.Objects()) {
                if (o->Tag() != "Fish") continue;
                if (!first) out.emplace_back(o, o->GetTransform().Position());
                first = false;
            }
            return out;
        };
        const std::size_t points = LevelData(kFishLevel).actors.front().extra["targets"].size();
        std::vector<bool> lit(points, false);
        // The flight's last step may reach the point a frame before the landing ends it.
        std::vector<std::vector<std::pair<SceneObject*, glm::vec3>>> earlier(3, allFish());
        std::vector<int> litOrder;  // the points lit now, in the order they lit
        int darkWithoutAFish = 0;
        int missed = 0;
        int eaten = 0;
        double eatShownFor = 0.0;
        bool rewarded = false;  // the first fish's ad watched
        for (int frame = 0; frame < 3000 && !gc.OutcomeBegun(); ++frame) {
            if (run.Visible("Eat")) {
                eatShownFor += GamePlayRun::kDeltaSeconds;
                if (eatShownFor >= 0.25 && !run.Visible("InfrontCamera")) {
                    ASSERT_TRUE(run.Press("Eat"));
                    if (!rewarded && run.RewardedShows() == 1) run.EarnReward(), rewarded = true;
                }
            } else {
                eatShownFor = 0.0;
                // With two points lit, the fish in the air lands first at the one lit first.
                if (!litOrder.empty()) Player(run).GetTransform().SetPosition(FishTargetAt(run, litOrder.front()));
            }
            const int before = gc.levels[kFishLevel].TaskCount;
            run.Frames(1);
            const std::vector<SceneObject*> now = FishAbout(run);
            const bool ateOne = gc.levels[kFishLevel].TaskCount == before - 1;
            eaten += ateOne ? 1 : 0;
            for (SceneObject* fish : about)
                if (std::find(now.begin(), now.end(), fish) == now.end() && !ateOne &&
                    std::find(thrownInTheIntro.begin(), thrownInTheIntro.end(), fish) == thrownInTheIntro.end())
                    ++missed;
            about = now;
            // A point's sparkles go out only as a fish lands there.
            const auto fishNow = allFish();
            for (std::size_t p = 0; p < points; ++p) {
                const bool on = run.Visible("FishTargetMarker_" + std::to_string(p));
                if (lit[p] && !on && !gc.OutcomeBegun()) {
                    const glm::vec3 at = FishTargetAt(run, static_cast<int>(p));
                    const bool landedHere = std::any_of(fishNow.begin(), fishNow.end(), [&](const auto& f) {
                        const auto& then = earlier.front();
                        const auto before = std::find_if(then.begin(), then.end(), [&](const auto& l) { return l.first == f.first; });
                        return glm::length(f.second - at) < 1e-3f && (before == then.end() || glm::length(before->second - at) >= 1e-3f);
                    });
                    if (!landedHere) ++darkWithoutAFish;
                }
                if (on && !lit[p]) litOrder.push_back(static_cast<int>(p));
                if (!on) std::erase(litOrder, static_cast<int>(p));
                lit[p] = on;
            }
            earlier.erase(earlier.begin());
            earlier.push_back(fishNow);
        }
        EXPECT_EQ(darkWithoutAFish, 0) << "sparkles that went out with no fish landing there";
        EXPECT_EQ(missed, 0) << "fish that floated away uneaten under a waiting dolphin";
        EXPECT_EQ(eaten, LevelData(kFishLevel).taskCount);
        EXPECT_TRUE(gc.OutcomeBegun());
    }
}

// The trainer's throws by hand, on the real level: a dolphin waiting at a point gets EAT
// for the fish that lands on it, eats it, and stays for the next fish at the same point,
// including one that lands while the last is still being bitten.
// With two landing points lit, the autoplay bot waits where the fish already in the air
// lands: at the point that lit first, whatever the points' numbers. The trainer is held
// still and the points lit by hand, the higher-numbered one first, far from the other.
TEST(LevelPlayFish, TheBotWaitsFirstAtThePointThatLitFirst) {
    GamePlayRun run;
    OpenAsNewest(run, kFishLevel);
    run.world.AddSystem<game::AutoplayBot>();
    run.Frames(1);
    auto* thrower = run.world.FindObjectOfType<game::TrainerProperties>();
    ASSERT_NE(thrower, nullptr);
    auto* arm = thrower->GetObject().GetComponent<Animator>();
    ASSERT_NE(arm, nullptr);
    arm->SetEnabled(false);
    const int points = static_cast<int>(thrower->TargetParticles.size());
    ASSERT_GE(points, 2);
    for (const Ref<SceneObject>& marker : thrower->TargetParticles) marker->SetActive(false);
    PlayTheIntro(run);
    const int first = points - 1, second = 0;
    const auto gapTo = [&](int point) {
        glm::vec3 gap = Player(run).GetTransform().Position() - FishTargetAt(run, point);
        gap.y = 0.0f;
        return glm::length(gap);
    };
    ASSERT_GT(glm::length(FishTargetAt(run, first) - FishTargetAt(run, second)), 3.0f);

    thrower->TargetParticles[static_cast<std::size_t>(first)]->SetActive(true);
    run.Seconds(0.3);
    thrower->TargetParticles[static_cast<std::size_t>(second)]->SetActive(true);
    run.Seconds(6.0);
    EXPECT_LT(gapTo(first), 1.0f) << "waiting at the point lit second";

    // Its fish landed: the point goes out, and the bot moves on to the other.
    thrower->TargetParticles[static_cast<std::size_t>(first)]->SetActive(false);
    run.Seconds(6.0);
    EXPECT_LT(gapTo(second), 1.0f);
}

TEST(LevelPlayFish, FishLandingOneAfterAnotherOnAWaitingDolphinAreEaten) {
    GamePlayRun run;
    OpenAsNewest(run, kFishLevel);
    run.MakeRewardedReady();
    PlayTheIntro(run);
    game::GameController& gc = run.Controller();
    auto* trainer = run.world.FindObjectOfType<game::TrainerProperties>();
    ASSERT_NE(trainer, nullptr);
    // The trainer stops throwing by itself; this test throws.
    if (auto* arm = trainer->GetObject().GetComponent<Animator>()) arm->SetEnabled(false);
    run.Seconds(4.0);  // anything already thrown lands and goes
    constexpr int kPoint = 1;
    Player(run).GetTransform().SetPosition(FishTargetAt(run, kPoint));
    run.Frames(2);
    ASSERT_FALSE(run.Visible("Eat"));
    const auto throwFish = [&] {
        trainer->randomIndex = kPoint;
        trainer->ThrowFishAtRandomTarget();
    };
    const auto waitForEat = [&] {
        for (int i = 0; i < 300 && !run.Visible("Eat"); ++i) run.Frames(1);
        return run.Visible("Eat");
    };
    const int tasks = gc.levels[kFishLevel].TaskCount;

    // 1: a fish lands on the waiting dolphin.
    throwFish();
    ASSERT_TRUE(waitForEat()) << "EAT for the fish landing on the dolphin";
    run.Seconds(0.25);
    ASSERT_TRUE(run.Press("Eat"));
    run.EarnReward();
    run.Seconds(1.1);
    EXPECT_EQ(gc.levels[kFishLevel].TaskCount, tasks - 1);
    EXPECT_FALSE(run.Visible("Eat")) << "no fish left in reach";

    // 2: the dolphin stays; the next fish lands at the same point.
    throwFish();
    ASSERT_TRUE(waitForEat()) << "EAT for a second fish at the same point";
    run.Seconds(0.25);
    ASSERT_TRUE(run.Press("Eat"));
    run.Seconds(1.1);
    EXPECT_EQ(gc.levels[kFishLevel].TaskCount, tasks - 2);

    // 3: a fish lands while the one before it is being bitten. The bite takes the fish it
    // was for; EAT passes to the newcomer, which is eaten in turn.
    throwFish();
    run.Seconds(1.5);
    throwFish();
    ASSERT_TRUE(waitForEat());
    SceneObject* bitten = nullptr;
    for (SceneObject* fish : FishAbout(run))
        if (bitten == nullptr || glm::length(fish->GetTransform().Position() - FishTargetAt(run, kPoint)) <
                                     glm::length(bitten->GetTransform().Position() - FishTargetAt(run, kPoint)))
            bitten = fish;
    run.Seconds(1.0);
    ASSERT_TRUE(run.Press("Eat"));
    run.Seconds(0.6);
    ASSERT_EQ(FishAbout(run).size(), 2u) << "the next fish is in reach during the bite";
    run.Seconds(0.5);
    EXPECT_EQ(gc.levels[kFishLevel].TaskCount, tasks - 3);
    EXPECT_FALSE(bitten->ActiveSelf()) << "the bitten fish is the one eaten";
    ASSERT_TRUE(run.Visible("Eat")) << "EAT for the fish that landed during the bite";
    run.Seconds(0.25);
    ASSERT_TRUE(run.Press("Eat"));
    run.Seconds(1.1);
    EXPECT_TRUE(gc.OutcomeBegun()) << "four fish eaten";
}

TEST(LevelPlayFish, WithoutAnAdTheFirstFishIsNotEatenAndTheButtonStays) {
    GamePlayRun run;
    run.Open(kFishLevel);
    PlayTheIntro(run);
    for (int i = 0; i < 300 && LitMarker(run) < 0; ++i) run.Frames(1);
    ASSERT_GE(LitMarker(run), 0);
    ASSERT_TRUE(SwimTo(run, run.world.Find("FishTarget_" + std::to_string(LitMarker(run)))->GetTransform().Position()));
    for (int i = 0; i < 300 && !run.Visible("Eat"); ++i) run.Frames(1);
    ASSERT_TRUE(run.Press("Eat"));
    run.Frames(1);
    EXPECT_TRUE(run.Visible("Eat"));
    EXPECT_TRUE(run.Visible("Eat_ADIcon"));
    EXPECT_FALSE(run.Visible("InfrontCamera"));
    run.Seconds(1.2);
    EXPECT_EQ(run.Controller().levels[kFishLevel].TaskCount, LevelData(kFishLevel).taskCount);
}

TEST(LevelPlayDepth, DiveToTheShellsOnTheFloor) {
    GamePlayRun run;
    OpenAsNewest(run, kDiveLevel);
    PlayTheIntro(run);
    ChangeDepth(run, "OnDownPressed", -4.9f);
    EXPECT_LT(PlayerAt(run).y, -4.5f);
    ASSERT_GE(LevelData(kDiveLevel).tasks.size(), 3u);
    for (const glm::vec3 shell : LevelData(kDiveLevel).tasks) ASSERT_TRUE(SwimTo(run, shell, 0.8f)) << shell.x;
    EXPECT_EQ(run.Controller().levels[kDiveLevel].TaskCount, 0);
    ExpectWon(run, kDiveLevel, kLevelCoins);
}

TEST(LevelPlayDepth, RiseFromTheDeepToTheFloats) {
    GamePlayRun run;
    OpenAsNewest(run, kSurfaceLevel);
    PlayTheIntro(run);
    ChangeDepth(run, "OnUpPressed", -0.05f);
    ASSERT_GE(LevelData(kSurfaceLevel).tasks.size(), 2u);
    for (const glm::vec3 buoy : LevelData(kSurfaceLevel).tasks) ASSERT_TRUE(SwimTo(run, buoy, 0.8f)) << buoy.x;
    ExpectWon(run, kSurfaceLevel, kLevelCoins);
}

// The hoops are a course, open one at a time in the order the level lists them: each one
// swum through sends the dolphin leaping, counts, and opens the next.
TEST(LevelPlayHoops, EachHoopSwumThroughSendsTheDolphinLeapingAndCounts) {
    GamePlayRun run;
    OpenAsNewest(run, kHoopLevel);
    PlayTheIntro(run);
    auto* swim = Player(run).GetComponent<game::DolphinMovement>();
    int hoop = 0;
    const std::vector<glm::vec3> hoops = ActorsOf(kHoopLevel, "catch");
    ASSERT_GE(hoops.size(), 3u);
    for (const glm::vec3 at : hoops) {
        for (std::size_t later = static_cast<std::size_t>(hoop) + 1; later < hoops.size(); ++later)
            EXPECT_FALSE(run.Visible("Catch_" + std::to_string(later))) << "hoop " << later << " opens after " << hoop;
        ASSERT_TRUE(run.Visible("Catch_" + std::to_string(hoop))) << "hoop " << hoop << " is open";
        // On towards this hoop while the last one's leap plays out, as a player keeps the
        // stick on course: the drain allows no rests between the hoops.
        for (int i = 0; i < 1000 && swim->IsJumping(); ++i) {
            Steer(run, at);
            run.Frames(1);
        }
        bool leapt = false;
        for (int i = 0; i < 1000 && !leapt; ++i) {
            Steer(run, at);
            run.Frames(1);
            leapt = swim->IsJumping();
        }
        ASSERT_TRUE(leapt) << "hoop " << hoop;
        EXPECT_EQ(run.Controller().levels[kHoopLevel].TaskCount, static_cast<int>(hoops.size()) - 1 - hoop);
        EXPECT_TRUE(run.Visible("Hoop_" + std::to_string(hoop))) << "the hoop stays; its trigger goes";
        run.Frames(1);
        ++hoop;
    }
    LetGoOfTheStick(run);
    ExpectWon(run, kHoopLevel, kLevelCoins);
}

TEST(LevelPlayPickups, CoinTrailWithTheBoosterAndRewardCoinsOnTheWay) {
    GamePlayRun run;
    OpenAsNewest(run, kCoinLevel);
    run.MakeRewardedReady();
    PlayTheIntro(run);
    auto* swim = Player(run).GetComponent<game::DolphinMovement>();

    ASSERT_TRUE(SwimTo(run, {10.0f, 0.0f, -4.0f}));  // the chest of reward coins
    EXPECT_FALSE(run.Visible("Reward Coins_6"));
    EXPECT_EQ(run.RewardedShows(), 1);
    run.EarnReward();
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 10);

    run.MakeRewardedReady();
    ASSERT_TRUE(SwimTo(run, {-9.0f, 0.0f, -8.0f}));  // the booster orb
    EXPECT_FALSE(run.Visible("Booster_5"));
    EXPECT_EQ(run.RewardedShows(), 2);
    run.EarnReward();
    EXPECT_FLOAT_EQ(swim->maxSpeed, 16.0f);

    ASSERT_GE(ActorsOf(kCoinLevel, "pickup", "Coins").size(), 5u);
    for (const glm::vec3 coin : ActorsOf(kCoinLevel, "pickup", "Coins")) ASSERT_TRUE(SwimTo(run, coin)) << coin.x << "," << coin.z;
    EXPECT_EQ(run.Controller().levels[kCoinLevel].TaskCount, 0);
    ExpectWon(run, kCoinLevel, 10 + kLevelCoins);
}

TEST(LevelPlayPickups, TheFirstAidBoxIsGoneWhetherOrNotItsAdIsWatched) {
    for (const bool watched : {true, false}) {
        GamePlayRun run;
        run.Open(kShowLevel);
        if (watched) run.MakeRewardedReady();
        PlayTheIntro(run);
        ASSERT_TRUE(run.Visible("Heal_1"));
        ASSERT_TRUE(SwimTo(run, {-9.0f, 0.0f, 6.0f}));
        EXPECT_FALSE(run.Visible("Heal_1")) << watched;
        const float before = run.Controller().HealthBar->Value();
        if (watched) run.EarnReward();
        run.Frames(2);
        const float after = run.Controller().HealthBar->Value();
        if (watched) {
            EXPECT_NEAR(after, std::min(before + 0.2f, 1.0f), 0.01f);
        } else {
            EXPECT_LT(after, before + 0.01f);
        }
        run.Controller().Player->GetTransform().SetPosition({-9.0f, 0.0f, 6.0f});
        run.Frames(2);
        EXPECT_FALSE(run.Visible("Heal_1")) << "taken once";
    }
}

TEST(LevelPlayTasks, FindTheGateAcrossThePark) {
    GamePlayRun run;
    OpenAsNewest(run, kGateLevel);
    PlayTheIntro(run);
    ASSERT_TRUE(LevelData(kGateLevel).destination.has_value());
    const glm::vec3 gate = *LevelData(kGateLevel).destination;
    // Round the lane ropes' open ends; the gate takes the dolphin at its edge.
    for (const glm::vec3 point : CourseRoundTheRopes(LevelData(kGateLevel), PlayerAt(run), gate))
        ASSERT_TRUE(SwimTo(run, point, point == gate ? 2.5f : 1.0f)) << point.x << "," << point.z;
    ExpectWon(run, kGateLevel, kLevelCoins);
}

// The lane ropes hold the dolphin to the course however it comes at them: along the
// surface, dived down to the floor, or leaping.
TEST(LevelPlayTasks, NoWayPastALaneRopeButRoundItsEnd) {
    enum class Way { Swim, Dive, Leap };
    for (const Way way : {Way::Swim, Way::Dive, Way::Leap}) {
        SCOPED_TRACE(static_cast<int>(way));
        GamePlayRun run;
        OpenAsNewest(run, kGateLevel);
        PlayTheIntro(run);
        // In front of the first rope's middle, well clear of its open end.
        const nlohmann::json& rope = LevelData(kGateLevel).actors.at(0).extra;
        ASSERT_EQ(LevelData(kGateLevel).actors.at(0).type, "rope");
        const float ropeZ = rope.at("from").at(2).get<float>();
        ASSERT_EQ(ropeZ, rope.at("to").at(2).get<float>()) << "the first rope runs across the pool";
        Player(run).GetTransform().SetPosition({-4.0f, 0.0f, ropeZ - 3.0f});
        run.Frames(2);
        if (way == Way::Dive) ChangeDepth(run, "OnDownPressed", -4.0f);
        const glm::vec3 across{-4.0f, 0.0f, ropeZ + 4.0f};
        for (int i = 0; i < 120; ++i) {
            Steer(run, across);
            if (way == Way::Leap && i % 40 == 10) run.Press("Jump");
            run.Frames(1);
            ASSERT_LT(PlayerAt(run).z, ropeZ) << "frame " << i;
        }
        LetGoOfTheStick(run);
        EXPECT_GT(PlayerAt(run).z, ropeZ - 1.5f) << "the dolphin swam up to the rope";
        if (way == Way::Dive) {
            EXPECT_LT(PlayerAt(run).y, -3.0f) << "and stayed down";
        }
    }
}

TEST(LevelPlayTasks, GrandShowStarsAboveAndBelowAndTheHoop) {
    GamePlayRun run;
    OpenAsNewest(run, kShowLevel);
    PlayTheIntro(run);
    // The stars at the surface, then the deep one (from right above it), then the hoop.
    std::vector<glm::vec3> deep;
    for (const glm::vec3 star : LevelData(kShowLevel).tasks) {
        if (star.y < -1.0f) {
            deep.push_back(star);
            continue;
        }
        ASSERT_TRUE(SwimTo(run, star)) << star.x << "," << star.z;
    }
    ASSERT_EQ(deep.size(), 1u);
    ASSERT_TRUE(SwimTo(run, {deep[0].x, 0.0f, deep[0].z}, 0.5f));
    ChangeDepth(run, "OnDownPressed", deep[0].y + 0.1f);
    ASSERT_EQ(run.Controller().levels[kShowLevel].TaskCount, 1);
    ChangeDepth(run, "OnUpPressed", -0.05f);
    ASSERT_EQ(ActorsOf(kShowLevel, "catch").size(), 1u);
    ASSERT_TRUE(SwimTo(run, ActorsOf(kShowLevel, "catch")[0], 0.5f));
    run.Frames(2);
    EXPECT_EQ(run.Controller().levels[kShowLevel].TaskCount, 0);
    ExpectWon(run, kShowLevel, kLevelCoins);
}

// Holding the stick from the spawn point never takes the dolphin out of the pool, on any
// level: the walls, the floor and the trainer's platform stop it.
TEST(LevelPlayScenery, TwentySecondsOfForwardFromTheSpawnStayInThePool) {
    for (int level = 0; level < 12; ++level) {
        for (const glm::vec2 stick : {glm::vec2(0.0f, 1.0f), glm::vec2(0.7f, 0.7f)}) {
            GamePlayRun run;
            run.Open(level);
            run.Seconds(5.1);
            Keys(run).SetAxis("Horizontal", stick.x);
            Keys(run).SetAxis("Vertical", stick.y);
            for (int i = 0; i < 400; ++i) run.world.RunFrame(0.05f);  // 20 s
            const glm::vec3 at = PlayerAt(run);
            EXPECT_LT(std::abs(at.x), game::kPoolHalfWidth) << "level " << level << " stick " << stick.x;
            EXPECT_LT(std::abs(at.z), game::kPoolHalfLength) << "level " << level << " stick " << stick.x;
            EXPECT_GT(at.y, -game::kPoolDepth - 0.7f) << "level " << level;
        }
    }
}

// Straight at the trainer from the fish level's spawn: the platform, not the far wall,
// is what stops the dolphin, and it stops in front of it rather than inside it.
TEST(LevelPlayScenery, TheTrainersPlatformIsSolid) {
    GamePlayRun run;
    run.Open(kFishLevel);
    run.Seconds(5.1);
    const glm::vec3 trainer = run.Controller().Instructor->GetTransform().Position();
    Keys(run).SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 100; ++i) run.world.RunFrame(0.05f);  // 5 s, far more than the way there
    const glm::vec3 at = PlayerAt(run);
    EXPECT_NEAR(at.x, trainer.x, 0.5f);
    EXPECT_LT(at.z, trainer.z - 1.8f) << "in front of the platform's face";
    EXPECT_GT(at.z, trainer.z - 4.0f) << "it swam all the way there";
}

}  // namespace
}  // namespace dp::test
