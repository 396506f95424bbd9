// The one background queue the SDK stand-ins run their work on, and the hand-over of their
// notifications to the host's main thread.
#include "sdk/host/WorkQueue.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/host/MainThreadHandOff.h"

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;

TEST(WorkQueue, RunsTasksInOrderOffTheCallerAndStopDropsTheQueue) {
    WorkQueue worker;
    // Written without a lock: only the worker's tasks touch it until WaitIdle returns. The check
    // leans on tasks running one at a time and on WaitIdle waiting for the posted ones.
    std::vector<int> order;
    std::atomic<bool> offCaller{true};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 5; ++i) {
        worker.Post([&, i] {
            order.push_back(i);
            if (std::this_thread::get_id() == caller) offCaller = false;
        });
    }
    worker.WaitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(offCaller);

    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::atomic<int> later{0};
    std::vector<std::string> dropped;  // written by the stopping thread only
    std::thread::id droppedOn;
    // Keeps the worker busy so that the two tasks below are still queued when Stop comes. Waiting
    // for started makes sure this task is running by then and is not itself among the dropped
    // ones.
    worker.Post([&] {
        started = true;
        while (!release) std::this_thread::yield();
    });
    worker.Post([&] { ++later; }, [&] { dropped.push_back("soon"); });
    worker.PostAfter(1h, [&] { ++later; }, [&] {
        dropped.push_back("in an hour");
        droppedOn = std::this_thread::get_id();
    });
    while (!started) std::this_thread::yield();
    std::thread::id stopperId;
    // Stop gets a thread of its own because this one must stay free to set release. It also shows
    // that the drop callbacks run on the thread that called Stop, not on the worker.
    std::thread stopper([&] {
        stopperId = std::this_thread::get_id();
        worker.Stop();
    });
    // Gives the stopper time to get into Stop. If the blocker were released before that, the
    // worker could take the "soon" task next and later would become 1.
    std::this_thread::sleep_for(5ms);
    release = true;
    stopper.join();
    EXPECT_EQ(later, 0) << "queued tasks are dropped on stop";
    EXPECT_EQ(dropped, (std::vector<std::string>{"soon", "in an hour"})) << "each dropped task is told, in order";
    EXPECT_EQ(droppedOn, stopperId);
    // The drop callback belongs to accepted tasks. A post after Stop returns false and leaves the
    // callback uncalled, so a caller has to act on the return value.
    bool toldOfRefusal = false;
    EXPECT_FALSE(worker.Post([] {}, [&] { toldOfRefusal = true; }));
    EXPECT_FALSE(toldOfRefusal) << "a refused post is the caller's to handle";
    worker.Stop();  // again: nothing to do
}

TEST(WorkQueue, DelayedTasksRunWhenDueAndIdleDoesNotWaitForThem) {
    WorkQueue worker;
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](std::string what) {
        // what is copied because the parameter ends when note returns; mutex and order are the
        // test's own locals and can be held by reference.
        return [&, what] {
            std::lock_guard lock(mutex);
            order.push_back(what);
        };
    };
    // Taken before the post, so the measured time can only be longer than the delay itself.
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point laterRanAt;
    // The longer delay is posted first, so an order by post time would give "later" before
    // "sooner". laterRanAt is set before note takes the mutex, so whoever sees three entries under
    // that mutex also sees the time.
    worker.PostAfter(60ms, [&] {
        laterRanAt = std::chrono::steady_clock::now();
        note("later")();
    });
    worker.PostAfter(20ms, note("sooner"));
    worker.Post(note("now"));
    worker.WaitIdle();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(order, (std::vector<std::string>{"now"})) << "what is not due yet does not hold up WaitIdle";
    }
    // Polls for at most about 500 x 5 ms = 2.5 s. If a task never comes, the comparison below
    // fails instead of the test hanging.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(mutex);
            if (order.size() == 3) break;
        }
        std::this_thread::sleep_for(5ms);
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "sooner", "later"}));
    EXPECT_GE(laterRanAt - start, 60ms) << "never early";
}

TEST(WorkQueue, TaskThatDropsTheLastOwnerOfItsQueueEndsCleanly) {
    struct Owner {
        WorkQueue worker;
    };
    auto owner = std::make_shared<Owner>();
    // The owner goes from inside a task (a notification's captures were its last holder):
    // the queue stops itself on its own thread and the thread still ends cleanly.
    std::atomic<bool> gone{false};
    // Fetched before the move, which leaves owner null. The heap slot then holds the single
    // reference, and the task can destroy it by a plain delete.
    Owner* raw = owner.get();
    std::shared_ptr<Owner>* slot = new std::shared_ptr<Owner>(std::move(owner));
    std::atomic<bool> posted{false};
    raw->worker.Post([slot, &gone, &posted] {
        while (!posted) std::this_thread::yield();  // the poster is done with the queue
        delete slot;  // the last owner, so the queue itself, goes here
        gone = true;
    });
    // Set only once Post has returned; otherwise the task could destroy the queue while this
    // thread was still inside its Post.
    posted = true;
    for (int i = 0; i < 1000 && !gone; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(gone);
}

TEST(MainThreadHandOff, NeverRunsInTheCallThatRaisedItAndNothingRunsOnceClosed) {
    for (const bool withDispatcher : {false, true}) {
        SCOPED_TRACE(withDispatcher ? "through the host's dispatcher" : "held for the SDK's Update");
        std::vector<std::function<void()>> hostQueue;
        // Left empty in the first round: tasks are then held inside the hand-off until
        // DeliverPending. In the second round they go to hostQueue and wait for runHost.
        MainThreadDispatcher dispatcher;
        if (withDispatcher) dispatcher = [&](std::function<void()> task) { hostQueue.push_back(std::move(task)); };
        auto runHost = [&] {
            // The batch is moved out before it runs, so a task that posts again adds to hostQueue
            // and not to the vector being walked.
            auto batch = std::move(hostQueue);
            hostQueue.clear();
            for (auto& task : batch) task();
        };
        auto handOff = std::make_unique<MainThreadHandOff>(dispatcher);
        std::vector<int> ran;
        handOff->Post([&] { ran.push_back(1); });
        handOff->Post([&] { ran.push_back(2); });
        EXPECT_TRUE(ran.empty()) << "never inside Post";
        EXPECT_EQ(hostQueue.size(), withDispatcher ? 2u : 0u);
        // Both ways of delivery are driven in both rounds, and the one with nothing queued adds
        // nothing, so ran is 1, 2 either way.
        runHost();
        handOff->DeliverPending();
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));

        // Queued (on the host or held) when the SDK goes: never runs.
        handOff->Post([&] { ran.push_back(3); });
        handOff->Close();
        handOff->Post([&] { ran.push_back(4); });
        handOff->DeliverPending();
        runHost();
        handOff->Post([&] { ran.push_back(5); });
        // The host may run what it was given after the hand-off is destroyed, so the last runHost
        // comes after the reset.
        handOff.reset();
        runHost();
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    }
}

}  // namespace
}  // namespace dp::sdk
