/*
 * Runs the analytics wrapper inside whole worlds, frame by frame, against a scripted platform that
 * the test answers by hand or a local client that writes to a temporary directory. The usual path
 * is that a frame starts the wrapper, the wrapper asks for a dependency check, a status arrives,
 * and a later frame lets the main thread act on it. The results are read from the platform's
 * recorded calls and events, the error log, and the active state of the manager's object. A status
 * is given only after a frame has run, because the check must already be waiting for it.
 */
#include "game/analytics/FbAnalytics.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsTestSupport.h"
#include "game/analytics/HalcyraDataManager.h"
#include "sdk/analytics/LocalPlatformAnalytics.h"

namespace dp::game {
namespace {

using sdk::DependencyStatus;
using sdk::EventParameter;
using sdk::EventRecord;
using Strings = std::vector<std::string>;

// The start-up scene: the wrapper with its reference to an inactive remote-config manager.
struct StartupScene {
    // Declared first, so it exists before the services are put into it and is destroyed after
    // them. The two raw pointers refer to components of its objects and are valid only while those
    // objects live.
    World world;
    test::ScriptedSdks sdks = test::ProvideScriptedSdks(world);
    FbAnalytics* wrapper = nullptr;
    HalcyraDataManager* manager = nullptr;

    StartupScene() {
        SceneObject& managerObject = world.CreateObject("HalcyraDataManager");
        // Switched off before the component is added, so the manager cannot start by itself and
        // its activation can be credited to the wrapper.
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<HalcyraDataManager>();
        wrapper = &world.CreateObject("FbAnalytics").AddComponent<FbAnalytics>();
        wrapper->HalcyraDataManager = manager;
    }

    // Answers the dependency check from another thread, as the platform does, and lets the
    // main thread pick the answer up.
    void Answer(DependencyStatus status) {
        // The join guarantees that the answer is in before the frame runs, so a single frame is
        // enough to see its effect.
        std::thread([&] { EXPECT_TRUE(sdks.platform->CompleteDependencyCheck(status)); }).join();
        test::RunFrames(world, 1);
    }
};

// Expected records are compared whole, so the service and the kind are checked along with the name
// and parameters.
EventRecord Event(std::string name, std::vector<EventParameter> parameters = {}) {
    return {sdk::LocalPlatformAnalytics::kService, "event", std::move(name), std::move(parameters), std::nullopt};
}

TEST(FbAnalyticsStartup, SuccessfulCheckEnablesCollectionLogsInAndActivatesTheManager) {
    StartupScene s;
    // Several frames without an answer show that the wrapper waits: it asks once, not once per
    // frame, and leaves the flag and the manager alone.
    test::RunFrames(s.world, 3);
    EXPECT_EQ(s.sdks.platform->Calls(), Strings{"CheckAndFixDependencies"});
    EXPECT_FALSE(s.wrapper->firebaseInitialized);
    EXPECT_FALSE(s.manager->GetObject().ActiveSelf());

    s.Answer(DependencyStatus::Available);
    // Comparing the full list also fixes the order: collection is switched on before the login
    // event is sent.
    EXPECT_EQ(s.sdks.platform->Calls(),
              (Strings{"CheckAndFixDependencies", "SetAnalyticsCollectionEnabled(true)", "LogEvent(login)"}));
    EXPECT_EQ(s.sdks.platform->Events(), std::vector<EventRecord>{Event("login")});
    EXPECT_TRUE(s.wrapper->firebaseInitialized);
    EXPECT_TRUE(s.manager->GetObject().ActiveInHierarchy());
    // The manager has registered itself as the shared instance by the end of the same frame that
    // activated it.
    EXPECT_EQ(HalcyraDataManager::Instance.Get(), s.manager);
}

TEST(FbAnalyticsStartup, FailedCheckNamesTheStatusAndStillActivatesTheManager) {
    const std::vector<std::pair<DependencyStatus, std::string>> cases{
        {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
        {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
        {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
        {DependencyStatus::UnavailableOther, "UnavailableOther"},
    };
    for (const auto& [status, name] : cases) {
        // A new capture and scene for each status keep one case's error line and calls out of the
        // next, since both are compared as exact lists.
        LogCapture log;
        StartupScene s;
        test::RunFrames(s.world, 1);
        s.Answer(status);
        EXPECT_EQ(log.Texts(LogChannel::Error), Strings{"Could not resolve all Firebase dependencies: " + name});
        EXPECT_FALSE(s.wrapper->firebaseInitialized) << name;
        EXPECT_TRUE(s.manager->GetObject().ActiveInHierarchy()) << name;
        // After a failed check the request stays the only platform call: collection is not
        // switched on and no login is sent.
        EXPECT_EQ(s.sdks.platform->Calls(), Strings{"CheckAndFixDependencies"}) << name;
    }
}

TEST(FbAnalyticsStartup, RemoteConfigurationStartsOnlyAfterTheCheckHasAnswered) {
    StartupScene s;
    test::RunFrames(s.world, 50);  // far past the manager's own two-second delay
    EXPECT_TRUE(s.sdks.remoteConfig->Calls().empty());
    // A failing status is used on purpose: the manager's delay begins with the answer, whatever it
    // says.
    s.Answer(DependencyStatus::UnavailableInvalid);
    test::RunFrames(s.world, 19);  // the manager's first frame was the answer's; then its delay
    EXPECT_TRUE(s.sdks.remoteConfig->Calls().empty());
    // The counts fit a frame of about a tenth of a second: two seconds are about 20 frames, so 19
    // stop just short and these two pass the mark with a little room for rounding.
    test::RunFrames(s.world, 2);
    EXPECT_EQ(s.sdks.remoteConfig->PendingActivations(), 1u);
}

TEST(FbAnalyticsStartup, AnswerArrivingAfterTheWrapperIsGoneIsIgnored) {
    LogCapture log;
    StartupScene s;
    test::RunFrames(s.world, 1);
    s.world.Destroy(s.wrapper->GetObject());
    // Gives the removal a frame to take effect before the answer comes.
    test::RunFrames(s.world, 1);
    s.Answer(DependencyStatus::Available);
    // The platform still completes the check, as Answer expects, but nothing follows from it: no
    // collection, no login, no activation and no error.
    EXPECT_EQ(s.sdks.platform->Calls(), Strings{"CheckAndFixDependencies"});
    EXPECT_FALSE(s.manager->GetObject().ActiveSelf());
    EXPECT_TRUE(log.Texts(LogChannel::Error).empty());
}

TEST(FbAnalyticsInstance, SecondWrapperInALaterSceneRemovesItselfBeforeItsFirstFrame) {
    World world;
    test::ScriptedSdks sdks = test::ProvideScriptedSdks(world);
    world.RegisterScene("Loading", 0, [](World& w) { w.CreateObject("FbAnalytics").AddComponent<FbAnalytics>(); });
    world.RegisterScene("MainMenu", 1, [](World& w) { w.CreateObject("FbAnalytics").AddComponent<FbAnalytics>(); });
    ASSERT_TRUE(world.LoadSceneNow("Loading"));
    FbAnalytics* first = FbAnalytics::instance.Get();
    ASSERT_NE(first, nullptr);
    // Lets the first wrapper start and leave its check waiting, so the count of one at the end
    // belongs to it.
    test::RunFrames(world, 2);

    world.LoadScene("MainMenu");
    test::RunFrames(world, 3);
    EXPECT_EQ(world.FindObjectsOfType<FbAnalytics>().size(), 1u);
    // The size alone would also pass if the copy had replaced the original; comparing addresses
    // shows that the first one survived the scene load.
    EXPECT_EQ(&FbAnalytics::Instance(), first);
    EXPECT_EQ(sdks.platform->PendingDependencyChecks(), 1u);  // the copy never started
}

TEST(FbAnalyticsInstance, AccessorMakesAnObjectNamedFbAnalyticsWhenNoneExists) {
    LogCapture log;
    World world;
    test::ScriptedSdks sdks = test::ProvideScriptedSdks(world);
    // No scene has made a wrapper here, so the accessor must create one, and the second call below
    // must return that same object.
    FbAnalytics& made = FbAnalytics::Instance();
    EXPECT_EQ(made.GetObject().Name(), "FbAnalytics");
    EXPECT_EQ(world.Find("FbAnalytics"), &made.GetObject());
    EXPECT_EQ(&FbAnalytics::Instance(), &made);
    EXPECT_TRUE(made.GetObject().SurvivesSceneLoads());

    // It has no manager to activate: that is reported, not a crash.
    test::RunFrames(world, 1);
    ASSERT_TRUE(sdks.platform->CompleteDependencyCheck(DependencyStatus::Available));
    test::RunFrames(world, 1);
    // The missing manager does not undo the initialization: the flag is set and the one error is
    // about the activation.
    EXPECT_TRUE(made.firebaseInitialized);
    const Strings errors = log.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("HalcyraDataManager"), std::string::npos) << errors[0];
}

TEST(FbAnalyticsEvents, EventOperationsSendTheirNamesAndTypedParametersInOrder) {
    StartupScene s;
    FbAnalytics& w = *s.wrapper;
    // No frame has run, so no check has been answered. The event operations still reach the
    // platform directly, and the expected list therefore holds no login.
    w.LogEvent("menu_open");
    w.LogEvent("coins", "amount", -7);
    w.AnalyticsProgress();
    w.AnalyticsScore();
    w.AnalyticsGroupJoin();
    w.AnalyticsLevelUp();
    // Neither this call nor the reset adds an event: the expected list ends with level_up, and the
    // reset is looked for among the calls instead.
    w.DebugLog("nothing");
    w.ResetAnalyticsData();

    // The fractions are single-precision values widened to double: 0.4f becomes 0.4000000059604645
    // and 3.14f becomes 3.140000104904175, so a plain 0.4 or 3.14 would not compare equal. Integer
    // widths are spelled out because the score is 32-bit and the level 64-bit.
    const std::vector<EventRecord> expected{
        Event("menu_open"),
        Event("coins", {{"amount", std::int32_t{-7}}}),
        Event("progress", {{"percent", 0.4000000059604645}}),
        Event("post_score", {{"score", std::int32_t{42}}}),
        Event("join_group", {{"group_id", std::string("spoon_welders")}}),
        Event("level_up", {{"level", std::int64_t{5}},
                           {"character", std::string("mrspoon")},
                           {"hit_accuracy", 3.140000104904175}}),
    };
    EXPECT_EQ(s.sdks.platform->Events(), expected);
    EXPECT_EQ(s.sdks.platform->Calls().back(), "ResetAnalyticsData");
}

TEST(FbAnalyticsEvents, LocalServiceFileHoldsLoginAndTypedParametersAsJson) {
    test::TempDir dir;
    {
        World world;
        sdk::LocalPlatformAnalyticsOptions options;
        options.dataDirectory = dir.Path();
        options.dispatcher = world.MainThread().MakeDispatcher();
        options.collectionEnabledAtStart = false;  // only the wrapper turns it on
        auto created = sdk::LocalPlatformAnalytics::Create(options);
        ASSERT_TRUE(created) << created.error();
        std::shared_ptr<sdk::LocalPlatformAnalytics> platform = std::move(*created);
        world.Provide<sdk::PlatformAnalytics>(platform);
        FbAnalytics& w = world.CreateObject("FbAnalytics").AddComponent<FbAnalytics>();
        // The local client answers in its own time, so frames run until the flag is set instead of
        // for a fixed count.
        ASSERT_TRUE(test::RunFramesUntil(world, [&] { return w.firebaseInitialized; }));
        w.AnalyticsLevelUp();
        // Drops the world's reference. The local pointer, declared after the world, is then
        // destroyed before it, so the client ends while the main-thread queue still exists, and
        // the file is read only after that.
        world.Provide<sdk::PlatformAnalytics>(nullptr);
    }
    const Strings lines = test::ReadLines(dir.Path() / sdk::LocalPlatformAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    // With exceptions turned off, a malformed line yields a discarded value, which fails is_object
    // below and prints the line.
    const nlohmann::json login = nlohmann::json::parse(lines[0], nullptr, false);
    const nlohmann::json levelUp = nlohmann::json::parse(lines[1], nullptr, false);
    ASSERT_TRUE(login.is_object()) << lines[0];
    ASSERT_TRUE(levelUp.is_object()) << lines[1];
    EXPECT_EQ(login["name"], "login");
    EXPECT_TRUE(login["parameters"].empty());
    EXPECT_EQ(levelUp["name"], "level_up");
    const nlohmann::json& p = levelUp["parameters"];
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]["name"], "level");
    EXPECT_EQ(p[0]["type"], "long");
    EXPECT_EQ(p[0]["value"], 5);
    EXPECT_EQ(p[1]["type"], "string");
    EXPECT_EQ(p[2]["name"], "hit_accuracy");
    EXPECT_EQ(p[2]["type"], "double");
    // Compared exactly with the widened 3.14f, so the number must be written with enough digits to
    // read back unchanged.
    EXPECT_EQ(p[2]["value"].get<double>(), static_cast<double>(3.14f));
}

TEST(FbAnalyticsServices, MissingServiceIsReportedAndRemoteConfigurationStillStarts) {
    LogCapture log;
    World world;
    SceneObject& managerObject = world.CreateObject("HalcyraDataManager");
    managerObject.SetActive(false);
    HalcyraDataManager& manager = managerObject.AddComponent<HalcyraDataManager>();
    FbAnalytics& w = world.CreateObject("FbAnalytics").AddComponent<FbAnalytics>();
    w.HalcyraDataManager = &manager;
    // No platform service was provided, so there is no answer to wait for and one frame is enough.
    test::RunFrames(world, 1);
    EXPECT_TRUE(managerObject.ActiveSelf());
    EXPECT_FALSE(w.firebaseInitialized);
    const Strings errors = log.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("PlatformAnalytics"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace dp::game
