// The application pause: while any reason holds, the world runs no game frame; real time
// goes on, and on resume the components hear of it before any work posted meanwhile.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace dp {
namespace {

// One ordered list for pause changes and posted work, so that a test can check which came first.
struct Journal {
    std::vector<std::string> lines;
};

// Counts the separate kinds of work that a game frame does: updates, late updates, routine steps
// and delayed calls. A wait in real time is added, to show that even it ends inside a game frame.
class Ticker : public Component {
public:
    // Must be set before the first pause change, because OnPauseChange uses it without a check.
    Journal* journal = nullptr;
    int updates = 0;
    int lateUpdates = 0;
    int routineSteps = 0;
    int delayedCalls = 0;
    bool realWaitDone = false;

protected:
    // Runs in the first frame, so the two-second real wait and the one-second game delay are both
    // counted from there.
    void Start() override {
        StartRoutine(Steps());
        StartRoutine(RealWait());
        CallAfter(1.0, [this] { ++delayedCalls; });
    }
    void Update(float) override { ++updates; }
    void LateUpdate(float) override { ++lateUpdates; }
    void OnPauseChange(bool paused) override { journal->lines.push_back(paused ? "pause" : "resume"); }

private:
    // The first step is counted when the routine starts, and then one more for each game frame.
    Routine Steps() {
        for (;;) {
            ++routineSteps;
            co_await NextFrame();
        }
    }
    Routine RealWait() {
        co_await WaitRealSeconds(2.0f);
        realWaitDone = true;
    }
};

// Stands for something that goes on during a pause. Returning true from RunsWhileApplicationPaused
// keeps its Update coming, with a time step of zero.
class Sheet : public Component {
public:
    int updates = 0;
    bool RunsWhileApplicationPaused() const override { return true; }

protected:
    void Update(float dt) override {
        if (GetWorld().ApplicationPaused()) {
            EXPECT_EQ(dt, 0.0f) << "game time does not move for it either";
        }
        ++updates;
    }
};

struct PauseScene {
    World world;
    Journal journal;
    Ticker* ticker = nullptr;
    Sheet* sheet = nullptr;

    // Ends with one frame, so Start has run and the tests begin with one update, one late update
    // and the routines waiting.
    PauseScene() {
        ticker = &world.CreateObject("Game").AddComponent<Ticker>();
        ticker->journal = &journal;
        sheet = &world.CreateObject("AdOverlay").AddComponent<Sheet>();
        world.RunFrame(0.1f);
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
};

TEST(ApplicationPause, NoGameFrameRunsWhilePausedButRealTimeGoesOn) {
    PauseScene s;
    const int updates = s.ticker->updates;
    const int steps = s.ticker->routineSteps;
    const double gameTime = s.world.GetTime().TimeSeconds();
    const double realTime = s.world.GetTime().RealTimeSeconds();
    int posted = 0;
    s.world.SetApplicationPaused(true);
    s.world.MainThread().Post([&] { ++posted; });
    s.Frames(30);  // three seconds

    EXPECT_EQ(s.ticker->updates, updates);
    // Comparing with the number of updates is right, as a full game frame adds one to both.
    EXPECT_EQ(s.ticker->lateUpdates, updates);
    EXPECT_EQ(s.ticker->routineSteps, steps);
    EXPECT_EQ(s.ticker->delayedCalls, 0) << "one second of game time has not passed";
    EXPECT_FALSE(s.ticker->realWaitDone) << "routines wait for the next game frame";
    EXPECT_EQ(posted, 0) << "posted work waits";
    EXPECT_DOUBLE_EQ(s.world.GetTime().TimeSeconds(), gameTime);
    // 30 frames of 0.1 s make 3 s; the tolerance absorbs float rounding.
    EXPECT_NEAR(s.world.GetTime().RealTimeSeconds(), realTime + 3.0, 1e-6);
    // One update from the scene's first frame plus 30 during the pause.
    EXPECT_EQ(s.sheet->updates, 31) << "what the platform draws goes on";

    s.world.SetApplicationPaused(false);
    s.Frames(1);
    EXPECT_TRUE(s.ticker->realWaitDone) << "a real-time wait that spans the pause ends at the first frame after it";
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(s.ticker->updates, updates + 1);
    // With the frame before, 11 frames have run since the pause, 1.1 s of game time, enough for
    // the one-second delay.
    s.Frames(10);
    EXPECT_EQ(s.ticker->delayedCalls, 1);
}

TEST(ApplicationPause, TheUtcClockGoesOnWithRealTime) {
    World world;
    const auto start = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1};
    world.GetTime().StartUtcClockAt(start);
    world.SetApplicationPaused(true);
    for (int i = 0; i < 50; ++i) world.RunFrame(0.1f);
    // Fifty paused frames of 0.1 s move the clock by 5000 ms.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(world.GetTime().UtcNow() - start).count(), 5000);
}

TEST(ApplicationPause, ReasonsAreSeparateAndTheGameResumesWhenNoneIsLeft) {
    PauseScene s;
    s.world.SetPaused(PauseReason::FullScreenAd, true);
    s.world.SetPaused(PauseReason::FocusLost, true);
    s.world.SetPaused(PauseReason::FocusLost, false);  // focus back while the ad is up
    EXPECT_TRUE(s.world.ApplicationPaused());
    // Set before the ad's reason is cleared, so that there is no moment without a reason and the
    // game does not resume in between.
    s.world.SetPaused(PauseReason::Minimised, true);
    s.world.SetPaused(PauseReason::FullScreenAd, false);
    EXPECT_TRUE(s.world.ApplicationPaused());
    s.world.SetPaused(PauseReason::Minimised, false);
    EXPECT_FALSE(s.world.ApplicationPaused());
    s.world.SetPaused(PauseReason::Background, false);  // clearing what was never set changes nothing
    // Several reasons came and went, but the components hear only of the first one set and the
    // last one cleared.
    EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"pause", "resume"}));
}

// A change made inside a frame (an ad opened from a button) or on another thread (an SDK)
// takes effect at the next frame's start; on resume the components hear of it before the
// work that was posted while paused runs.
TEST(ApplicationPause, ChangesFromAFrameOrAThreadTakeEffectAtTheNextFrame) {
    PauseScene s;
    class Opener : public Component {
    public:
        World* world = nullptr;
        bool open = false;

    protected:
        void Update(float) override {
            if (open) world->SetPaused(PauseReason::FullScreenAd, true);
            // Cleared after one use, or the first frame after the resume would pause the game
            // again.
            open = false;
        }
    };
    Opener& opener = s.world.CreateObject("Button").AddComponent<Opener>();
    opener.world = &s.world;
    s.Frames(1);
    opener.open = true;
    const int updates = s.ticker->updates;
    s.Frames(1);
    EXPECT_FALSE(s.world.ApplicationPaused()) << "the frame that opened the ad runs to its end";
    EXPECT_EQ(s.ticker->updates, updates + 1);
    s.Frames(3);
    EXPECT_TRUE(s.world.ApplicationPaused());
    // The three later frames were all paused, so the count stands where the opening frame left it.
    EXPECT_EQ(s.ticker->updates, updates + 1);

    std::thread sdk([&] {
        // Posted before the pause is lifted, yet "reward" must come after "resume" in the journal.
        s.world.MainThread().Post([&] { s.journal.lines.push_back("reward"); });
        s.world.SetPaused(PauseReason::FullScreenAd, false);
    });
    // Joining here makes sure both calls have been made before the checks, so the result does not
    // depend on thread timing.
    sdk.join();
    EXPECT_TRUE(s.world.ApplicationPaused()) << "another thread's change waits for the main loop";
    s.Frames(1);
    EXPECT_FALSE(s.world.ApplicationPaused());
    EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"pause", "resume", "reward"}));
}

}  // namespace
}  // namespace dp
