// The local review service's sheet and its single-use infos, and the scripted service.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/review/LocalReviewSdk.h"
#include "sdk/review/ScriptedReviewSdk.h"

namespace dp::sdk {
namespace {

// The rate-us panel's use: request, then launch with the info unless there was an error,
// whose name goes to the log.
struct ReviewFlow {
    explicit ReviewFlow(ReviewSdk& sdkIn) : sdk(sdkIn) {}

    ReviewSdk& sdk;
    std::vector<std::string> log;
    int launchesCompleted = 0;

    void Start() {
        // Both completions capture this, so the flow must stay alive and in place until they have
        // run or been dropped.
        sdk.RequestReviewFlow([this](std::optional<ReviewInfo> info, ReviewErrorCode error) {
            // The info is checked as well as the error, because the launch below dereferences it.
            if (error != ReviewErrorCode::NoError || !info) {
                log.emplace_back(ReviewErrorCodeName(error));
                return;
            }
            // The launch is made from inside the request's completion, so a service must accept
            // calls while it is running one. The count rises whatever error the launch reports.
            sdk.LaunchReviewFlow(*info, [this](ReviewErrorCode) { ++launchesCompleted; });
        });
    }
};

TEST(LocalReviewSdk, LaunchedFlowShowsASheetUntilThePlayerClosesIt) {
    LocalReviewSdk sdk;
    ReviewFlow flow(sdk);
    flow.Start();
    EXPECT_FALSE(sdk.VisibleSheet().has_value()) << "nothing happens inside the request";
    // A single update is enough: it delivers the request's completion, and the launch made in
    // there puts up the sheet.
    sdk.Update();
    ASSERT_TRUE(sdk.VisibleSheet().has_value());
    EXPECT_EQ(sdk.TimesShown(), 1);
    EXPECT_FALSE(sdk.Submit()) << "no stars picked yet";
    // A refused pick must leave the sheet usable, as the pick of 4 right after it shows.
    EXPECT_FALSE(sdk.SelectStars(6));
    EXPECT_TRUE(sdk.SelectStars(4));
    EXPECT_EQ(sdk.VisibleSheet()->selectedStars, 4);
    EXPECT_TRUE(sdk.Submit());
    EXPECT_FALSE(sdk.VisibleSheet().has_value());
    // Submitting closes the sheet at once, but the launch's completion waits for the next update.
    EXPECT_EQ(flow.launchesCompleted, 0);
    sdk.Update();
    EXPECT_EQ(flow.launchesCompleted, 1);
    EXPECT_EQ(sdk.LastRating(), 4);

    flow.Start();
    sdk.Update();
    EXPECT_TRUE(sdk.Dismiss());
    sdk.Update();
    EXPECT_EQ(sdk.TimesShown(), 2);
    EXPECT_EQ(flow.launchesCompleted, 2);
    // The 4 is left over from the first round; closing the second sheet without a rating must not
    // overwrite it.
    EXPECT_EQ(sdk.LastRating(), 4) << "a dismissal rates nothing";
    EXPECT_TRUE(flow.log.empty());
}

TEST(LocalReviewSdk, ErrorsReachTheCompletions) {
    LocalReviewSettings noStore;
    noStore.storeAvailable = false;
    LocalReviewSdk missing(noStore);
    ReviewFlow flow(missing);
    flow.Start();
    missing.Update();
    EXPECT_EQ(flow.log, std::vector<std::string>{"StoreNotFound"});
    EXPECT_EQ(missing.TimesShown(), 0);

    // An info is good for one launch, and only from the service that issued it.
    LocalReviewSdk sdk;
    std::optional<ReviewInfo> info;
    sdk.RequestReviewFlow([&](std::optional<ReviewInfo> i, ReviewErrorCode) { info = i; });
    sdk.Update();
    ASSERT_TRUE(info.has_value());
    std::vector<ReviewErrorCode> results;
    auto record = [&](ReviewErrorCode e) { results.push_back(e); };
    sdk.LaunchReviewFlow(*info, record);
    sdk.LaunchReviewFlow(*info, record);
    sdk.LaunchReviewFlow(ReviewInfo{999}, record);
    sdk.Update();
    // Three launches give two results: the reused info and the never issued 999 are refused, while
    // the first launch has none yet because its sheet is still open.
    EXPECT_EQ(results, (std::vector<ReviewErrorCode>{ReviewErrorCode::InvalidReviewInfo,
                                                     ReviewErrorCode::InvalidReviewInfo}));
    EXPECT_EQ(sdk.TimesShown(), 1);
}

TEST(LocalReviewSdk, QueuedCompletionsDieWithTheService) {
    std::vector<std::function<void()>> posted;
    bool called = false;
    {
        // The dispatcher only stores the tasks, in a list that outlives the service, so the test
        // can run one after the service is gone.
        LocalReviewSdk sdk({}, [&](std::function<void()> task) { posted.push_back(std::move(task)); });
        sdk.RequestReviewFlow([&](std::optional<ReviewInfo>, ReviewErrorCode) { called = true; });
    }
    ASSERT_EQ(posted.size(), 1u);
    // The task must notice that its service no longer exists and do nothing, neither touching it
    // nor calling the completion.
    posted[0]();
    EXPECT_FALSE(called);
}

TEST(ScriptedReviewSdk, TestCompletesRequestAndLaunchFromAnyThread) {
    ScriptedReviewSdk sdk;
    ReviewFlow flow(sdk);
    flow.Start();
    EXPECT_EQ(sdk.RequestCount(), 1);
    // There is no update or queue here: the completion runs inside CompleteRequest on the calling
    // thread. Joining first makes its effects visible to the checks below.
    std::thread([&] { EXPECT_TRUE(sdk.CompleteRequest()); }).join();
    ASSERT_EQ(sdk.Launches().size(), 1u);
    EXPECT_TRUE(sdk.CompleteLaunch());
    EXPECT_EQ(flow.launchesCompleted, 1);
    // The one launch is already completed, so there is nothing left to finish.
    EXPECT_FALSE(sdk.CompleteLaunch());

    flow.Start();
    EXPECT_TRUE(sdk.CompleteRequest(ReviewErrorCode::InvalidRequest));
    EXPECT_EQ(flow.log, std::vector<std::string>{"InvalidRequest"});
    // Still the launch from the first round: finished launches stay in the list, and a failed
    // request adds none.
    EXPECT_EQ(sdk.Launches().size(), 1u);
}

}  // namespace
}  // namespace dp::sdk
