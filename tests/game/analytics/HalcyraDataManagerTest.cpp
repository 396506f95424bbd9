/*
 * Steps the remote-configuration manager through its run by hand, with a scripted service that
 * completes or fails each operation when told to. The run is a chain: a two-second delay, settings
 * and a first activation, a fetch, a second activation, then reading AdsData and replacing the
 * record. Each link waits for the one before, so tests complete an operation and then run frames
 * for the manager to take the next step. Harness holds the world, the services and the manager,
 * and its helpers cover the common part of that chain. The remaining tests cover bad values, debug
 * lines, duplicate or destroyed managers and an absent service.
 */
#include "game/analytics/HalcyraDataManager.h"

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsTestSupport.h"

namespace dp::game {
namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// What a designer might place in the scene: some switches on, the back app-open switch off,
// so that "stays" and "took its built-in default" look different.
ServerGameData SceneRecord() {
    ServerGameData d;
    d.isAdmobEnable = true;
    d.isBannerAdShow = true;
    d.isPubscaleMenuAdShow = true;
    // The built-in default of this switch is true, while the other seven default to false.
    d.IsAppOpenShow_Back = false;
    return d;
}

// One run of the manager over the scripted remote configuration, stepped by hand.
struct Harness {
    World world;
    test::ScriptedSdks sdks = test::ProvideScriptedSdks(world);
    HalcyraDataManager* manager = nullptr;

    explicit Harness(ServerGameData scene = SceneRecord()) {
        manager = &world.CreateObject("HalcyraDataManager").AddComponent<HalcyraDataManager>();
        // Set after the component is added but before the first frame, so the manager starts with
        // the record as if the scene had supplied it.
        manager->_ServerGameData = scene;
    }

    // Turns the recorded calls into pairs of operation and detail, so that a test can compare a
    // whole sequence with ==.
    Calls RemoteCalls() const {
        Calls out;
        for (const auto& c : sdks.remoteConfig->Calls()) out.emplace_back(c.operation, c.detail);
        return out;
    }

    // Frames until the delayed start has asked for the first activation.
    void RunToFirstActivation() {
        // At 0.1 s per frame the delayed start falls in frame 21, so 22 leaves one to spare. The
        // count holds for a world that has not run any frames yet.
        test::RunFrames(world, 22);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(sdks.remoteConfig->PendingActivations(), 1u);
    }

    // The whole run: first activation, this run's fetch (values, or a failure when empty),
    // the second activation and the apply.
    void RunThrough(std::optional<std::map<std::string, std::string>> fetched) {
        // Needs a fresh harness, since the frame count in this helper starts from zero.
        RunToFirstActivation();
        ASSERT_TRUE(sdks.remoteConfig->CompleteActivation());
        // One frame delivers the completed activation to the manager, which then starts its fetch.
        test::RunFrames(world, 1);
        ASSERT_EQ(sdks.remoteConfig->PendingFetches(), 1u);
        if (fetched) {
            ASSERT_TRUE(sdks.remoteConfig->CompleteFetch(*fetched));
        } else {
            ASSERT_TRUE(sdks.remoteConfig->FailFetch("network down"));
        }
        // A completed activation calls back, but the fetch is polled once per frame, so a second
        // frame is allowed before the next activation must be pending.
        test::RunFrames(world, 2);
        ASSERT_EQ(sdks.remoteConfig->PendingActivations(), 1u);
        ASSERT_TRUE(sdks.remoteConfig->CompleteActivation());
        test::RunFrames(world, 1);
    }
};

TEST(HalcyraDataManagerLifecycle, WaitsTwoSecondsThenActivatesFetchesActivatesAndApplies) {
    Harness h;
    test::RunFrames(h.world, 20);  // first frame at 0.1 s; the delayed start is due at 2.1 s
    EXPECT_TRUE(h.RemoteCalls().empty());
    test::RunFrames(h.world, 1);
    // Frame 21 makes both calls, and the settings come first so that they are in force for what
    // follows.
    EXPECT_EQ(h.RemoteCalls(), (Calls{{"SetConfigSettings", "timeout=0ms interval=0ms"}, {"Activate", ""}}));

    // No fetch before the first activation has completed.
    test::RunFrames(h.world, 5);
    // Five frames with the activation left open show that the manager waits for its completion and
    // not for a length of time.
    EXPECT_EQ(h.sdks.remoteConfig->PendingFetches(), 0u);
    ASSERT_TRUE(h.sdks.remoteConfig->CompleteActivation());
    test::RunFrames(h.world, 1);
    EXPECT_EQ(h.RemoteCalls().back(), (std::pair<std::string, std::string>{"Fetch", "0"}));

    // The fetch is watched once per frame; it completes on another thread.
    test::RunFrames(h.world, 3);
    EXPECT_EQ(h.sdks.remoteConfig->PendingActivations(), 0u);
    // The join makes the completion visible before the next frames run, so the frame count stays
    // exact although another thread finished the fetch.
    std::thread([&] { h.sdks.remoteConfig->CompleteFetch({{"AdsData", R"({"isInterstialAdShow":true})"}}); }).join();
    test::RunFrames(h.world, 2);
    ASSERT_EQ(h.sdks.remoteConfig->PendingActivations(), 1u);
    EXPECT_EQ(h.manager->_ServerGameData, SceneRecord());  // not applied before the activation completes

    ASSERT_TRUE(h.sdks.remoteConfig->CompleteActivation());
    test::RunFrames(h.world, 1);
    ServerGameData expected;
    expected.isInterstialAdShow = true;
    EXPECT_EQ(h.manager->_ServerGameData, expected);
    // The full list shows that AdsData is read once, after the second activation, and that the
    // settings are not sent again.
    EXPECT_EQ(h.RemoteCalls(), (Calls{{"SetConfigSettings", "timeout=0ms interval=0ms"},
                                      {"Activate", ""},
                                      {"Fetch", "0"},
                                      {"Activate", ""},
                                      {"GetString", "AdsData"}}));

    // One fetch per run: nothing more happens later.
    test::RunFrames(h.world, 100);
    EXPECT_EQ(h.RemoteCalls().size(), 5u);
}

TEST(HalcyraDataManagerLifecycle, FailedFetchOrActivationStillAppliesWhatAnEarlierRunFetched) {
    Harness h;
    // Stands for values that an earlier run fetched and left in storage.
    h.sdks.remoteConfig->SetFetchedValues({{"AdsData", R"({"isBannerAdShow":true,"isAppOpenAdShow":true})"}});
    h.RunToFirstActivation();
    ASSERT_TRUE(h.sdks.remoteConfig->FailActivation("disk full"));  // carries on all the same
    test::RunFrames(h.world, 1);
    ASSERT_EQ(h.sdks.remoteConfig->PendingFetches(), 1u);
    // The earlier run's values were only activated, not applied.
    EXPECT_EQ(h.manager->_ServerGameData, SceneRecord());
    // Both the first activation and the fetch have now failed. The second activation succeeds and
    // makes the stored values active, so they are the ones applied.
    ASSERT_TRUE(h.sdks.remoteConfig->FailFetch("timed out"));
    test::RunFrames(h.world, 2);
    ASSERT_TRUE(h.sdks.remoteConfig->CompleteActivation());
    test::RunFrames(h.world, 1);
    ServerGameData expected;
    expected.isBannerAdShow = true;
    expected.isAppOpenAdShow = true;
    EXPECT_EQ(h.manager->_ServerGameData, expected);
}

TEST(HalcyraDataManagerApply, RemoteValueReplacesTheWholeRecordOverBuiltInDefaults) {
    ServerGameData onlyInterstitial;
    onlyInterstitial.isInterstialAdShow = true;
    struct Case {
        const char* name;
        std::map<std::string, std::string> fetched;
        ServerGameData expected;
    };
    // A missing key and an empty text both keep the scene record. An empty object is a real value
    // and replaces the record with the defaults: isAdmobEnable goes from true to false and
    // IsAppOpenShow_Back from false to true.
    const Case cases[] = {
        {"no AdsData key", {{"Other", "x"}}, SceneRecord()},
        {"empty AdsData", {{"AdsData", ""}}, SceneRecord()},
        {"only the interstitial switch", {{"AdsData", R"({"isInterstialAdShow":true})"}}, onlyInterstitial},
        {"empty object", {{"AdsData", "{}"}}, ServerGameData{}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Harness h;
        h.RunThrough(c.fetched);
        EXPECT_EQ(h.manager->_ServerGameData, c.expected) << c.name;
        // Having no remote value is a normal case and writes no error line.
        EXPECT_TRUE(log.Texts(LogChannel::Error).empty()) << c.name;
    }
}

TEST(HalcyraDataManagerApply, BadRemoteValueKeepsTheRecordAndWritesOneErrorLine) {
    struct Case {
        const char* name;
        std::string value;
        std::string reasonPart;
    };
    // In the "switch as text" case isBannerAdShow is a valid false beside the bad switch, while
    // the scene has it true. It must stay true, so a record is taken whole or not at all. The last
    // two values are well-formed JSON, refused for their size of over 4 MiB and their nesting of
    // 10000 arrays.
    const Case cases[] = {
        {"not JSON", "isInterstialAdShow: yes", "not valid JSON"},
        {"an array", R"([true,false])", "not a JSON object"},
        {"a number", "42", "not a JSON object"},
        {"switch as text", R"({"isInterstialAdShow":"true","isBannerAdShow":false})", "isInterstialAdShow"},
        {"many megabytes", "{\"isInterstialAdShow\":true,\"pad\":\"" + std::string(4 * 1024 * 1024, 'a') + "\"}",
         "bytes"},
        {"thousands deep", "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}", "deeper"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Harness h;
        h.RunThrough(std::map<std::string, std::string>{{"AdsData", c.value}});
        EXPECT_EQ(h.manager->_ServerGameData, SceneRecord()) << c.name;
        const std::vector<std::string> errors = log.Texts(LogChannel::Error);
        // Stops the test unless there is exactly one line, which also guards the errors[0] reads
        // below.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("AdsData"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reasonPart), std::string::npos) << errors[0];
        EXPECT_LT(errors[0].size(), 200u) << "the line must not echo the document";
    }
}

TEST(HalcyraDataManagerApply, ApplyChangesDoesNothingBeforeTheFirstActivationCompletes) {
    Harness h;
    // An empty object would reset the record to the defaults if it were applied, so a call that
    // acts too early changes the result.
    h.sdks.remoteConfig->SetActiveValues({{"AdsData", "{}"}});
    h.manager->ApplyChanges();
    h.RunToFirstActivation();
    // The first call came before any frame; this one comes while the first activation is asked for
    // but not completed. Neither may touch the record.
    h.manager->ApplyChanges();
    EXPECT_EQ(h.manager->_ServerGameData, SceneRecord());
}

TEST(HalcyraDataManagerDebug, DebugLinesCarryTheExactRecordTexts) {
    LogCapture log;
    Harness h;
    // Both switches are set before the first frame, so they are on when the manager reaches the
    // points where it writes the lines.
    h.manager->debugDefaultString = true;
    h.manager->debugChangeString = true;
    h.RunToFirstActivation();
    ASSERT_TRUE(h.sdks.remoteConfig->CompleteActivation());
    test::RunFrames(h.world, 1);
    // The scene record in its fixed key order, written once the first activation has completed. It
    // goes to the error channel although nothing has failed.
    const std::string defaultLine =
        R"(Default Config: {"isAdmobEnable":true,"IsRewardedInterstitial":false,"IsAppOpenShow_Back":false,)"
        R"("isAppOpenAdShow":false,"isBannerAdShow":true,"isInterstialAdShow":false,)"
        R"("isPubscaleMenuAdShow":true,"isGadsMeInArenaAdShow":false})";
    EXPECT_EQ(log.Texts(LogChannel::Error), (std::vector<std::string>{defaultLine}));

    ASSERT_TRUE(h.sdks.remoteConfig->CompleteFetch({{"AdsData", R"({"isInterstialAdShow":true,"junk":1})"}}));
    test::RunFrames(h.world, 2);
    ASSERT_TRUE(h.sdks.remoteConfig->CompleteActivation());
    test::RunFrames(h.world, 1);
    // The unknown key "junk" does not appear because the line is written from the applied record,
    // not from the fetched text. IsAppOpenShow_Back is back to its default of true.
    const std::string changeLine =
        R"(Firebase Config: {"isAdmobEnable":false,"IsRewardedInterstitial":false,"IsAppOpenShow_Back":true,)"
        R"("isAppOpenAdShow":false,"isBannerAdShow":false,"isInterstialAdShow":true,)"
        R"("isPubscaleMenuAdShow":false,"isGadsMeInArenaAdShow":false})";
    EXPECT_EQ(log.Texts(LogChannel::Error), (std::vector<std::string>{defaultLine, changeLine}));
    // The stored text is the first line without its 16-character prefix, and it still describes
    // the scene record after the remote one was applied.
    EXPECT_EQ(h.manager->defaultValues, defaultLine.substr(std::string("Default Config: ").size()));
}

TEST(HalcyraDataManagerDebug, NoDebugLinesWhenTheSwitchesAreOff) {
    LogCapture log;
    Harness h;
    h.RunThrough(std::map<std::string, std::string>{{"AdsData", "{}"}});
    // Looks at the lines of all channels, so a complete run without the switches must be silent
    // and not merely free of errors.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(HalcyraDataManagerInstance, SecondManagerRemovesItselfAndTheFirstKeepsItsRecord) {
    Harness h;
    // A mark that the default record lacks, so it would be lost if the second manager's record
    // took over.
    h.manager->_ServerGameData.isGadsMeInArenaAdShow = true;
    h.world.RegisterScene("GamePlay", 4, [](World& w) {
        HalcyraDataManager& copy = w.CreateObject("HalcyraDataManager").AddComponent<HalcyraDataManager>();
        copy._ServerGameData = ServerGameData{};
    });
    h.world.LoadScene("GamePlay");
    // More than the 21 frames a manager needs to ask for its activation, so a surviving copy would
    // have raised the pending count to 2.
    test::RunFrames(h.world, 30);
    EXPECT_EQ(h.world.FindObjectsOfType<HalcyraDataManager>().size(), 1u);
    EXPECT_EQ(HalcyraDataManager::Instance.Get(), h.manager);
    EXPECT_TRUE(h.manager->_ServerGameData.isGadsMeInArenaAdShow);
    EXPECT_EQ(h.sdks.remoteConfig->PendingActivations(), 1u);  // only the first one started
}

TEST(HalcyraDataManagerInstance, ContinuationAfterTheManagerIsGoneDoesNothing) {
    Harness h;
    h.RunToFirstActivation();
    // Destroyed while its activation is still pending, so the continuation comes back to a manager
    // that no longer exists.
    h.world.Destroy(h.manager->GetObject());
    test::RunFrames(h.world, 1);
    // The static reference tests false once its object is gone, so callers can check it before
    // use.
    EXPECT_FALSE(HalcyraDataManager::Instance);
    ASSERT_TRUE(h.sdks.remoteConfig->CompleteActivation());
    test::RunFrames(h.world, 2);
    // A live manager would have asked for its fetch within a frame of the completed activation.
    EXPECT_EQ(h.sdks.remoteConfig->PendingFetches(), 0u);
}

TEST(HalcyraDataManagerServices, MissingRemoteConfigServiceKeepsTheSceneRecordWithAnErrorLine) {
    LogCapture log;
    World world;
    HalcyraDataManager& m = world.CreateObject("HalcyraDataManager").AddComponent<HalcyraDataManager>();
    m._ServerGameData = SceneRecord();
    // Four seconds of frames, well past the two-second delay. The single error line therefore also
    // shows that the absence is reported once and not again in each frame.
    test::RunFrames(world, 40);
    EXPECT_EQ(m._ServerGameData, SceneRecord());
    const std::vector<std::string> errors = log.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("RemoteConfig"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace dp::game
