/*
 * Drives the scripted remote config by hand, with the test playing both the SDK that finishes
 * operations and the main loop that runs continuations. A completion marks the operation finished
 * at once but only posts its continuation, which runs when the queue is drained. Fetched values
 * stay apart from the active ones until an activation completes, and a failed fetch leaves both as
 * they were.
 */
#include "sdk/remoteconfig/ScriptedRemoteConfig.h"

#include <gtest/gtest.h>

#include "sdk/remoteconfig/TestSupport.h"

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;

TEST(ScriptedRemoteConfig, CompletionFromAnotherThreadContinuesOnMainThread) {
    // Declared before the config because the dispatcher holds a pointer to the queue, which must
    // therefore live longer.
    test::TestQueue queue;
    ScriptedRemoteConfig config(queue.Dispatcher());
    config.SetActiveValues({{"AdsData", "old"}});
    config.SetConfigSettings({0ms, 0ms});

    std::vector<std::string> order;
    std::thread::id ranOn;
    auto fetch = config.Fetch(0ms, [&](const RemoteConfigOperation& op) {
        order.push_back(op.Succeeded() ? "fetched" : "fetch failed");
        ranOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(fetch->IsCompleted());
    EXPECT_EQ(config.PendingFetches(), 1u);

    std::thread sdkThread([&] { EXPECT_TRUE(config.CompleteFetch({{"AdsData", "new"}})); });
    sdkThread.join();
    EXPECT_TRUE(fetch->IsCompleted());  // visible to a per-frame poll at once
    EXPECT_TRUE(order.empty());          // but the continuation waits for the main loop
    // A finished fetch alone changes nothing that is read; "new" shows up only after the
    // activation below.
    EXPECT_EQ(config.GetString("AdsData"), "old");
    queue.Drain();
    EXPECT_EQ(order, std::vector<std::string>{"fetched"});
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    auto activate = config.Activate([&](const RemoteConfigOperation& op) {
        order.push_back(op.Changed() ? "activated" : "unchanged");
    });
    // Joined before the drain, so the continuation is certain to be in the queue by then.
    std::thread([&] { config.CompleteActivation(); }).join();
    queue.Drain();
    EXPECT_EQ(order.back(), "activated");
    EXPECT_EQ(config.GetString("AdsData"), "new");

    const auto calls = config.Calls();
    // The five are the settings, the fetch, the first read, the activation and the second read.
    // The test's own steps, such as SetActiveValues and CompleteFetch, are not logged.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].operation, "SetConfigSettings");
    EXPECT_EQ(calls[0].detail, "timeout=0ms interval=0ms");
    EXPECT_EQ(calls[1].operation, "Fetch");
    EXPECT_EQ(calls[1].detail, "0");
    EXPECT_EQ(calls[2].operation, "GetString");
    EXPECT_EQ(calls[3].operation, "Activate");
    EXPECT_EQ(calls[4].detail, "AdsData");
}

TEST(ScriptedRemoteConfig, FailuresCompleteWithErrorAndKeepValues) {
    test::TestQueue queue;
    ScriptedRemoteConfig config(queue.Dispatcher());
    config.SetFetchedValues({{"AdsData", "earlier"}});
    EXPECT_FALSE(config.CompleteFetch({}));  // nothing pending
    auto fetch = config.Fetch(0ms);
    // This test never drains the queue: outcome and error are read from the operation itself.
    EXPECT_TRUE(config.FailFetch("offline"));
    EXPECT_EQ(fetch->Outcome(), OperationOutcome::Failed);
    EXPECT_EQ(fetch->Error(), "offline");
    auto activate = config.Activate();
    EXPECT_TRUE(config.CompleteActivation());
    // The values set before the failed fetch are still waiting, so activating them counts as a
    // change.
    EXPECT_TRUE(activate->Changed());
    EXPECT_EQ(config.GetString("AdsData"), "earlier");
}

}  // namespace
}  // namespace dp::sdk
