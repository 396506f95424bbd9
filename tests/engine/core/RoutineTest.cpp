/*
 * Checks when a component's routines and delayed calls run, and what ends them. Host has small
 * coroutines for the different waits, which write to a log as they get past them, and the fixture
 * supplies the world and steps it in frames of 0.02 s. StartRoutine runs a routine up to its first
 * wait, and later frames resume it once the wait is over. Waits in game time follow the time
 * scale, while real-time waits ignore it.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dp {
namespace {

using Lines = std::vector<std::string>;

class Host : public Component {
public:
    explicit Host(Lines* log) : log_(log) {}

    Routine Scaled(double seconds) {
        log_->push_back("begin");
        co_await WaitSeconds(seconds);
        log_->push_back("scaled done");
    }
    Routine Real(double seconds) {
        co_await WaitRealSeconds(seconds);
        log_->push_back("real done");
    }
    // Waits before it logs, so "frame 0" appears in the first frame after the start, not at the
    // start.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            log_->push_back("frame " + std::to_string(i));
        }
    }
    // The flag is read through the pointer at each check, so it must outlive the routine.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log_->push_back("until done");
    }
    Routine Child() {
        log_->push_back("child begin");
        co_await WaitSeconds(0.05);
        log_->push_back("child end");
    }
    Routine Parent() {
        log_->push_back("parent begin");
        co_await Child();
        log_->push_back("parent end");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("bad content");
    }
    // Deactivation does not cut the routine off in mid-run: it goes on to its next co_await and is
    // not resumed from there.
    Routine DeactivatesSelf() {
        co_await NextFrame();
        GetObject().SetActive(false);
        log_->push_back("after deactivate");
        co_await NextFrame();
        log_->push_back("never");
    }

private:
    Lines* log_;
};

// The order of members matters: object and host are built from world and log, and the log is
// destroyed after the world.
struct RoutineFixture : ::testing::Test {
    Lines log;
    World world;
    SceneObject& object = world.CreateObject("host");
    Host& host = object.AddComponent<Host>(&log);
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
};

TEST_F(RoutineFixture, StartedRoutineRunsAtOnceToItsFirstWait) {
    host.StartRoutine(host.Scaled(1.0));
    EXPECT_EQ(log, (Lines{"begin"}));
}

TEST_F(RoutineFixture, ScaledWaitEndsOnTheFrameItsTimeIsReached) {
    host.StartRoutine(host.Scaled(5.0));
    // 249 frames of 0.02 s are 4.98 s, just short of the five seconds.
    Frames(249);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);
    EXPECT_EQ(log.back(), "scaled done") << "250 frames of 0.02 s are 5 s";
}

TEST_F(RoutineFixture, ScaledWaitFreezesAtTimeScaleZeroWhileRealWaitContinues) {
    host.StartRoutine(host.Scaled(0.1));
    host.StartRoutine(host.Real(0.1));
    world.GetTime().SetTimeScale(0.0f);
    // 0.4 s of real time pass but no game time, so the real wait ends and the scaled one has its
    // full 0.1 s left.
    Frames(20);
    EXPECT_EQ(log, (Lines{"begin", "real done"}));
    world.GetTime().SetTimeScale(1.0f);
    Frames(5);
    EXPECT_EQ(log.back(), "scaled done");
}

TEST_F(RoutineFixture, WaitOfZeroResumesOnTheNextFrameNotTheSameOne) {
    world.RunFrame(0.02f);
    host.StartRoutine(host.Scaled(0.0));
    EXPECT_EQ(log, (Lines{"begin"}));
    world.RunFrame(0.02f);
    EXPECT_EQ(log, (Lines{"begin", "scaled done"}));
}

TEST_F(RoutineFixture, NextFrameAndWaitUntilAreCheckedOncePerFrame) {
    bool flag = false;
    host.StartRoutine(host.Frames(3));
    host.StartRoutine(host.Until(&flag));
    Frames(2);
    EXPECT_EQ(log, (Lines{"frame 0", "frame 1"}));
    flag = true;
    Frames(1);
    // Both routines resume in this frame, in the order they were started, and a finished routine
    // leaves the count.
    EXPECT_EQ(log, (Lines{"frame 0", "frame 1", "frame 2", "until done"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineFixture, AwaitedRoutineRunsToCompletionInPlace) {
    host.StartRoutine(host.Parent());
    EXPECT_EQ(log, (Lines{"parent begin", "child begin"}));
    // The child's 0.05 s are over in the third frame, at 0.06 s, and the parent goes on in that
    // same frame without a further wait.
    Frames(3);
    EXPECT_EQ(log, (Lines{"parent begin", "child begin", "child end", "parent end"}));
}

TEST_F(RoutineFixture, StopByHandleStopsOnlyThatRoutine) {
    RoutineHandle a = host.StartRoutine(host.Scaled(0.05));
    host.StartRoutine(host.Real(0.05));
    host.StopRoutine(a);
    Frames(5);
    EXPECT_EQ(log, (Lines{"begin", "real done"}));
}

TEST_F(RoutineFixture, DeactivationAndDestructionStopRoutines) {
    host.StartRoutine(host.Parent());
    object.SetActive(false);
    // Activating the object again does not bring its routines back.
    object.SetActive(true);
    Frames(5);
    EXPECT_EQ(log, (Lines{"parent begin", "child begin"})) << "deactivation ended it for good";

    log.clear();
    host.StartRoutine(host.Scaled(0.05));
    world.Destroy(object);
    Frames(5);
    EXPECT_EQ(log, (Lines{"begin"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineFixture, RoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    host.StartRoutine(host.DeactivatesSelf());
    Frames(3);
    EXPECT_EQ(log, (Lines{"after deactivate"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineFixture, InactiveObjectStartsNothingAndWarns) {
    LogCapture capture;
    object.SetActive(false);
    RoutineHandle h = host.StartRoutine(host.Scaled(1.0));
    EXPECT_FALSE(h);
    // "begin" is missing too: calling Scaled only makes the routine, and its body does not run
    // until StartRoutine accepts it.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.Contains(LogChannel::Warning,
                                 "Routine could not be started because the object 'host' is inactive"));
}

TEST_F(RoutineFixture, ErrorInARoutineIsLoggedAndEndsIt) {
    LogCapture capture;
    host.StartRoutine(host.Throws());
    // The exception is thrown in the first frame. It must not leave RunFrame, and the second frame
    // shows that the world carries on.
    Frames(2);
    EXPECT_TRUE(capture.Contains(LogChannel::Error, "Routine stopped by an error: bad content"));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineFixture, DelayedCallsRunOnceWhenDueAndDieWithTheirComponent) {
    int calls = 0;
    host.CallAfter(0.1, [&] { ++calls; });
    EXPECT_TRUE(host.HasPendingCalls());
    // The call is due after 0.1 s, which is five frames, so four must not trigger it.
    Frames(4);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.HasPendingCalls());

    host.CallAfter(0.0, [&] { ++calls; });
    // Cancels the call made just before, even with its delay of zero. The one added afterwards is
    // lost with its component, so the count stays at 1.
    host.CancelCalls();
    host.CallAfter(0.05, [&] { ++calls; });
    world.Destroy(host);
    Frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineFixture, DelayedCallFreezesAtTimeScaleZero) {
    int calls = 0;
    host.CallAfter(0.04, [&] { ++calls; });
    world.GetTime().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(calls, 0);
    world.GetTime().SetTimeScale(1.0f);
    // The frozen frames used up none of the delay, so the full 0.04 s, two frames, are still
    // needed.
    Frames(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dp
