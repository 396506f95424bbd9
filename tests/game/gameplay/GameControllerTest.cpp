// The controller's operations on a small hand-made scene (no level data, no menus).

#include "game/gameplay/GameController.h"

#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gameplay/Counters.h"
#include "engine/ui/Text.h"
#include "game/gameplay/PlayerTriggers.h"

namespace dp::game {
namespace {

// A one-player scene with two levels of two tasks each. The speed callback captures this and hands
// out the address of maxSpeed, so a Fixture must stay where it was constructed: a copy's
// controller would still write to the old object.
struct Fixture {
    World world;
    LogCapture log;
    GameController* gc = nullptr;
    SceneObject* player = nullptr;
    SceneObject* sprite = nullptr;
    float maxSpeed = 8.0f;

    // Wires the controller by hand inside one Build call, then runs a frame so that its set-up is
    // done before a test touches it. The sprite's scale of 2 is the rest size that the coin effect
    // must return to.
    Fixture() {
        Log::SetStderrEnabled(false);
        world.Build([&] {
            player = &world.CreateObject("Dolphin");
            sprite = &world.CreateObject("CoinGain_Sprite");
            sprite->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
            sprite->SetActive(false);
            auto& triggers = player->AddComponent<PlayerTriggers>();
            triggers.CoinGain_Sprite = sprite;
            auto& object = world.CreateObject("GameController");
            gc = &object.AddComponent<GameController>();
            gc->Characters = {player};
            Levels level;
            level.TaskCount = 2;
            gc->levels = {level, level};
            // Gives a pointer so the booster can change the speed in place; an object other than
            // the player has no speed here and gets null.
            gc->PlayerMaxSpeed = [this](SceneObject& p) { return &p == player ? &maxSpeed : nullptr; };
        });
        world.RunFrame(0.02f);  // set-up
    }
    // Adding 0.5 before the cast rounds to the nearest frame. 3.1 s is 155 frames even if the
    // division lands just under 155.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i) world.RunFrame(0.02f);
    }
};

// Each booster doubles on start, before a frame runs, and halves after its own five seconds. The
// first runs from 0 to 5 s and the second from 2 to 7 s, so the checks at 5.1 s and 7.1 s see one
// and then none left.
TEST(GameControllerBooster, DoublesTopSpeedForFiveSecondsAndOverlapsMultiply) {
    Fixture f;
    f.gc->StartRoutine(f.gc->BoosterCoroutine());
    EXPECT_FLOAT_EQ(f.maxSpeed, 16.0f);
    f.Seconds(2.0);
    f.gc->StartRoutine(f.gc->BoosterCoroutine());
    EXPECT_FLOAT_EQ(f.maxSpeed, 32.0f);
    f.Seconds(3.1);
    EXPECT_FLOAT_EQ(f.maxSpeed, 16.0f);
    f.Seconds(2.0);
    EXPECT_FLOAT_EQ(f.maxSpeed, 8.0f);  // exactly back: doubling and halving
}

TEST(GameControllerCoins, CoinEffectGrowsTheSpriteForThreeSecondsThenRestsHidden) {
    Fixture f;
    ASSERT_TRUE(f.gc->PlayerTriggersComp);
    f.gc->StartRoutine(f.gc->CoinGainEffect());
    EXPECT_TRUE(f.sprite->ActiveSelf());
    f.Seconds(1.5);
    const float mid = f.sprite->GetTransform().LocalScale().x;
    // Halfway through the three seconds the size is 3 x sin(45 degrees), about 2.12. Growing from
    // the rest size instead of from zero would give about 2.71 and fail.
    EXPECT_NEAR(mid, 3.0f * std::sin(0.25f * 3.14159265f), 0.05f);  // target 1.5 x rest, sine-eased
    f.Seconds(1.6);
    EXPECT_FALSE(f.sprite->ActiveSelf());
    EXPECT_FLOAT_EQ(f.sprite->GetTransform().LocalScale().x, 2.0f);
}

// The amount is 64 bits wide, so it can lie far outside the range of the total. For example kMin +
// 5 - 50 would end 45 below kMin and must stop at kMin.
TEST(Counters, SumsStopAtTheEndsOfTheRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t total;
        std::int64_t amount;
        std::int32_t expected;
    } cases[] = {
        {100, 50, 150},         {kMax - 10, 50, kMax}, {kMax, 1, kMax},
        {kMin + 5, -50, kMin},  {10, -30, -20},        {0, std::numeric_limits<std::int64_t>::max(), kMax},
        {kMax, std::numeric_limits<std::int64_t>::min(), kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.total, c.amount), c.expected) << c.total << " + " << c.amount;
    }
}

// The total starts 20 below the maximum, so the first reward reaches the limit and the second
// starts exactly on it. The store is provided after the set-up frame, so the controller has to
// pick it up later than that.
TEST(GameControllerCoins, RewardNearTheTopOfTheRangeSaturatesInsteadOfWrapping) {
    Fixture f;
    auto store = std::shared_ptr<KeyValueStore>(KeyValueStore::OpenInMemory());
    f.world.Provide<KeyValueStore>(store);
    store->SetInt("Total Coins", std::numeric_limits<std::int32_t>::max() - 20);
    f.gc->CoinsRewarded();
    EXPECT_EQ(store->GetInt("Total Coins"), std::numeric_limits<std::int32_t>::max());
    f.gc->CoinsRewarded();
    EXPECT_EQ(store->GetInt("Total Coins"), std::numeric_limits<std::int32_t>::max()) << "never negative";
}

TEST(GameControllerTutorial, StepsCountOnlyOnTheTutorialLevelAndOnlyInOrder) {
    Fixture f;  // "CurrentLevel" missing: level index 0
    f.gc->OnTutorialEnd(1);  // a future step
    EXPECT_EQ(f.gc->CurrentTutorialIndex(), 0);
    f.gc->OnTutorialEnd(0);
    f.gc->OnTutorialEnd(0);  // the same control again
    EXPECT_EQ(f.gc->CurrentTutorialIndex(), 1);

    // Step 1 is now the one expected, so only the change of level can be what stops it from
    // counting.
    f.gc->currentLevelIndex = 1;
    f.gc->OnTutorialEnd(1);
    EXPECT_EQ(f.gc->CurrentTutorialIndex(), 1);
}

TEST(GameControllerTutorial, WithoutStepObjectsThePromptsAndTheConclusionStillFollow) {
    Fixture f;
    Text* prompt = nullptr;
    f.world.Build([&] {
        auto& box = f.world.CreateObject("TutorialBox");
        auto& label = f.world.CreateObject("Tutorial_Txt", &box);
        prompt = &label.AddComponent<Text>();
        f.gc->Tutorial_Txt = &label;
    });
    // Steps go in order because a call counts only when it matches the current index. No frame
    // runs in between, so the last prompt and the task count must change within the calls
    // themselves.
    for (int i = 0; i < 5; ++i) f.gc->OnTutorialEnd(i);
    EXPECT_EQ(prompt->text, "Congratulations! Now you are a professional dolphin trainer.");
    EXPECT_EQ(f.gc->levels[0].TaskCount, 1);  // the conclusion counted one task
    EXPECT_TRUE(f.log.Contains(LogChannel::Info, "Task Completed! Current Task Count: 1"));
}

// The frame after Build lets the newcomer run its set-up, find the first controller and go. Both
// the shared instance and the lookup by name are checked, since either could be left pointing at
// the second one.
TEST(GameControllerSingleton, ASecondControllerRemovesItself) {
    Fixture f;
    f.world.Build([&] { f.world.CreateObject("Second").AddComponent<GameController>(); });
    f.world.RunFrame(0.02f);
    EXPECT_EQ(GameController::instance.Get(), f.gc);
    EXPECT_EQ(f.world.Find("Second"), nullptr);
}

}  // namespace
}  // namespace dp::game
