/*
 * Checks the frame-driven services of a World: scaled and real clocks, the settable UTC clock and
 * the main-thread queue, along with seeded random ranges and type names. Time moves by the step
 * given to RunFrame, so the expected values are exact sums.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace dp {
namespace {

TEST(Time, ScaledAndUnscaledClocks) {
    World world;
    world.RunFrame(0.5f);
    world.GetTime().SetTimeScale(0.0f);
    world.RunFrame(0.5f);
    world.GetTime().SetTimeScale(2.0f);
    world.RunFrame(0.25f);
    const Time& t = world.GetTime();
    // Scaled time is 0.5*1 + 0.5*0 + 0.25*2 = 1.0, while real time adds the raw steps to 1.25.
    EXPECT_DOUBLE_EQ(t.TimeSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(t.RealTimeSeconds(), 1.25);
    EXPECT_FLOAT_EQ(t.DeltaSeconds(), 0.5f);
    EXPECT_FLOAT_EQ(t.UnscaledDeltaSeconds(), 0.25f);
    EXPECT_EQ(t.FrameCount(), 3);
    world.GetTime().SetTimeScale(-1.0f);
    // A negative scale reads back as 0, so scaled time can't run backwards.
    EXPECT_EQ(t.TimeScale(), 0.0f);
}

TEST(Time, DeterministicUtcClockAdvancesWithRealFrameTime) {
    World world;
    using namespace std::chrono;
    auto start = sys_days{2026y / 12 / 22} + 8h;
    world.GetTime().StartUtcClockAt(start);
    world.GetTime().SetTimeScale(0.0f);  // a paused game still sees the clock move
    for (int i = 0; i < 100; ++i) world.RunFrame(0.5f);
    EXPECT_EQ(duration_cast<seconds>(world.GetTime().UtcNow() - start).count(), 50);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        float va = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(va, b.Range(-2.0f, 3.0f));
        differs |= va != c.Range(-2.0f, 3.0f);
        EXPECT_GE(va, -2.0f);
        EXPECT_LE(va, 3.0f);
        int n = a.Range(0, 5);
        // The result is dropped, but b must draw as often as a or their next floats would no
        // longer match.
        b.Range(0, 5);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 5);
    }
    EXPECT_TRUE(differs);
    // An empty integer range returns its bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(a.Range(7, 7), 7);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    World world;
    int ran = 0;
    std::thread worker([&] {
        auto post = world.MainThread().MakeDispatcher();
        for (int i = 0; i < 100; ++i) post([&] { ++ran; });
    });
    // Joining first means all 100 posts are queued before the frame. The plain int is safe from a
    // race because the callbacks run inside RunFrame on this thread.
    worker.join();
    EXPECT_EQ(ran, 0);
    world.RunFrame(0.02f);
    EXPECT_EQ(ran, 100);
}

namespace named {
struct FbAnalytics {};
}  // namespace named

TEST(TypeName, StripsNamespaces) {
    EXPECT_EQ(TypeName<named::FbAnalytics>(), "FbAnalytics");
    EXPECT_EQ(TypeName<World>(), "World");
}

}  // namespace
}  // namespace dp
