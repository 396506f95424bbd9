// The remote-configuration manager over the local remote-config client: a real data
// directory kept across runs, and a real HTTP server on 127.0.0.1.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsTestSupport.h"
#include "game/analytics/SdkServices.h"
#include "game/analytics/HalcyraDataManager.h"
#include "sdk/remoteconfig/LocalRemoteConfig.h"
#include "support/SourceDir.h"

namespace dp::game {
namespace {

using namespace std::chrono_literals;

// AdsData holds JSON text inside a JSON string, hence the escaped quotes. Once the document is
// read, the value here is {"isInterstialAdShow":true,"isAppOpenAdShow":true}, which has to be
// parsed a second time.
const std::string kDocA = R"({"AdsData":"{\"isInterstialAdShow\":true,\"isAppOpenAdShow\":true}"})";
const std::string kDocB = R"({"AdsData":"{\"isBannerAdShow\":true,\"IsAppOpenShow_Back\":false}","Other":"x"})";

// Turns on two switches that neither document mentions. They are off in the records expected after
// a fetch, so a test can tell a replaced record from a merged or an untouched one.
ServerGameData SceneRecord() {
    ServerGameData d;
    d.isAdmobEnable = true;
    d.isPubscaleMenuAdShow = true;
    return d;
}
// What kDocA must produce: built-in defaults plus its two switches, with nothing left over from
// the scene record.
ServerGameData RecordA() {
    ServerGameData d;
    d.isInterstialAdShow = true;
    d.isAppOpenAdShow = true;
    return d;
}
// Differs from RecordA in both directions, including a switch that is on by default and must be
// turned off.
ServerGameData RecordB() {
    ServerGameData d;
    d.isBannerAdShow = true;
    d.IsAppOpenShow_Back = false;
    return d;
}

// Passes everything to the real client and counts the activation continuations that have
// run, so a test knows when a run's remote configuration is over.
class CountingRemoteConfig final : public sdk::RemoteConfig {
public:
    explicit CountingRemoteConfig(std::shared_ptr<sdk::RemoteConfig> inner) : inner_(std::move(inner)) {}
    using RemoteConfig::Activate;
    using RemoteConfig::Fetch;
    void SetConfigSettings(const sdk::RemoteConfigSettings& s) override { inner_->SetConfigSettings(s); }
    sdk::RemoteConfigSettings ConfigSettings() const override { return inner_->ConfigSettings(); }
    sdk::RemoteConfigTask Fetch(std::chrono::milliseconds e, sdk::RemoteConfigContinuation c) override {
        return inner_->Fetch(e, std::move(c));
    }
    sdk::RemoteConfigTask Activate(sdk::RemoteConfigContinuation c) override {
        // The continuation captures this, so no frame may run it once this object is gone. An
        // empty continuation is accepted and still counted.
        return inner_->Activate([this, c = std::move(c)](const sdk::RemoteConfigOperation& op) {
            if (c) c(op);
            ++activationsDone;  // main thread, after the manager's continuation
        });
    }
    std::string GetString(std::string_view key) const override { return inner_->GetString(key); }
    std::map<std::string, std::string> ActiveValues() const override { return inner_->ActiveValues(); }

    // A plain int is enough, because the main thread both changes it and reads it between frames.
    int activationsDone = 0;

private:
    std::shared_ptr<sdk::RemoteConfig> inner_;
};

// One launch of the game's remote configuration over a data directory.
struct Launch {
    World world;
    std::shared_ptr<sdk::LocalRemoteConfig> client;
    std::shared_ptr<CountingRemoteConfig> remote;
    HalcyraDataManager* manager = nullptr;

    Launch(const std::filesystem::path& dataDirectory, std::string source) {
        sdk::LocalRemoteConfigOptions options;
        options.dataDirectory = dataDirectory;
        options.source = std::move(source);
        options.dispatcher = world.MainThread().MakeDispatcher();
        options.log = WriteSdkLine;
        // Generous: a loaded machine (sanitizers, parallel tests) must not turn a slow answer
        // into a timed-out fetch. The down-server cases fail fast on a refused connection.
        options.defaultFetchTimeout = 30s;
        auto created = sdk::LocalRemoteConfig::Create(options);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed creation is
        // recorded with EXPECT.
        EXPECT_TRUE(created) << created.error();
        client = std::move(created).value_or(nullptr);
        remote = std::make_shared<CountingRemoteConfig>(client);
        world.Provide<sdk::RemoteConfig>(remote);
        manager = &world.CreateObject("HalcyraDataManager").AddComponent<HalcyraDataManager>();
        // Set before the first frame, so any later difference comes from remote configuration.
        manager->_ServerGameData = SceneRecord();
    }
    ~Launch() {
        // The client's worker may still post to the world's queue: stop it while the queue lives.
        world.Provide<sdk::RemoteConfig>(nullptr);
        // The world's reference is already dropped and the wrapper's goes here, so the reset of
        // client releases the last one held by this struct, before the world is destroyed.
        remote.reset();
        client.reset();
    }
    // A run activates twice: once at the start for values stored earlier, and once after the
    // fetch, even a failed one. The 40 seconds exceed the 30-second fetch timeout, so a fetch that
    // times out can still finish the run.
    bool RunToEnd() {
        return test::RunFramesUntil(world, [&] { return remote->activationsDone >= 2; }, 40s);
    }
};

// Two directories keep the client's stored data apart from the file it fetches. The tests declare
// this before their launches, so the directories outlive them.
struct Servers {
    test::TempDir data;
    test::TempDir files;
};

TEST(HalcyraDataManagerLocal, SecondRunStartsWithTheFirstRunsValueActiveThenAppliesItsOwnFetch) {
    Servers s;
    test::WriteFile(s.files.Path() / "remote.json", kDocA);
    {
        // The block ends this launch before the next one opens the same data directory, so only
        // what is on disk carries over.
        Launch run1(s.data.Path(), (s.files.Path() / "remote.json").string());
        ASSERT_TRUE(run1.RunToEnd());
        EXPECT_EQ(run1.manager->_ServerGameData, RecordA());
    }

    // Run 2 fetches from a server that holds its answer until the test lets it go.
    std::atomic<bool> requested{false};
    // Both flags are atomic because the handler runs on a server thread while the test sets and
    // reads them from the main thread.
    std::atomic<bool> release{false};
    test::TestServer server;
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        requested = true;
        // The deadline frees the server thread if the test fails before releasing it, and stays
        // below the 30-second fetch timeout.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!release && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        res.set_content(kDocB, "application/json");
    });
    server.Start();

    Launch run2(s.data.Path(), server.Url("/config"));
    ASSERT_TRUE(test::RunFramesUntil(run2.world, [&] { return requested.load(); }));
    test::RunFrames(run2.world, 3);
    // Only the start-up activation is over; the second has to wait for the fetch that the server
    // is holding.
    EXPECT_EQ(run2.remote->activationsDone, 1);
    EXPECT_EQ(run2.client->GetString("AdsData"), R"({"isInterstialAdShow":true,"isAppOpenAdShow":true})");
    EXPECT_EQ(run2.manager->_ServerGameData, SceneRecord());  // activated, not applied yet

    release = true;
    ASSERT_TRUE(run2.RunToEnd());
    EXPECT_EQ(run2.manager->_ServerGameData, RecordB());
}

TEST(HalcyraDataManagerLocal, ServerDownAppliesTheEarlierRunsValue) {
    Servers s;
    {
        test::TestServer server;
        server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kDocA, "application/json");
        });
        server.Start();
        Launch run1(s.data.Path(), server.Url("/config"));
        ASSERT_TRUE(run1.RunToEnd());
        EXPECT_EQ(run1.manager->_ServerGameData, RecordA());
    }
    LogCapture log;
    // Nothing listens on this port, so the fetch fails and only the value stored by the first run
    // is left to apply.
    Launch run2(s.data.Path(), "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/config");
    ASSERT_TRUE(run2.RunToEnd());
    EXPECT_EQ(run2.manager->_ServerGameData, RecordA());
    // An unreachable server is an expected situation and must not produce an error line.
    EXPECT_TRUE(log.Texts(LogChannel::Error).empty());
}

TEST(HalcyraDataManagerLocal, GarbageFromTheServerLeavesTheSceneRecord) {
    struct Case {
        const char* name;
        std::string body;
        int managerErrorLines;  // the client refuses a bad document itself; the manager a bad value
    };
    // The last two bodies are valid documents with a bad value inside: one decodes to
    // {isInterstialAdShow:true, with no quotes and no closing brace, the other to [true], which is
    // valid JSON but not an object.
    const Case cases[] = {
        {"not a document", "<html>502 Bad Gateway</html>", 0},
        {"a document whose AdsData is not JSON", R"({"AdsData":"{isInterstialAdShow:true"})", 1},
        {"a document whose AdsData is a list", R"({"AdsData":"[true]"})", 1},
    };
    for (const Case& c : cases) {
        // A new data directory for each case, so no value stored by an earlier case can be applied
        // instead.
        Servers s;
        test::TestServer server;
        server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.body, "application/json");
        });
        server.Start();
        LogCapture log;
        Launch run(s.data.Path(), server.Url("/config"));
        ASSERT_TRUE(run.RunToEnd()) << c.name;
        // The record must be exactly the scene's, not built-in defaults and not a partly filled
        // mixture.
        EXPECT_EQ(run.manager->_ServerGameData, SceneRecord()) << c.name;
        EXPECT_EQ(static_cast<int>(log.Texts(LogChannel::Error).size()), c.managerErrorLines) << c.name;
    }
}

TEST(HalcyraDataManagerLocal, ShippedExampleDocumentApplies) {
    Servers s;
    Launch run(s.data.Path(), (::dp::test::SourceDir() / "data/remoteconfig/remote-config.json").string());
    ASSERT_TRUE(run.RunToEnd());
    // Starts from the defaults, so IsAppOpenShow_Back is expected to be on as well. Changing a
    // switch in the shipped file means changing this record too.
    ServerGameData expected;
    expected.isAdmobEnable = true;
    expected.isAppOpenAdShow = true;
    expected.isBannerAdShow = true;
    expected.isInterstialAdShow = true;
    EXPECT_EQ(run.manager->_ServerGameData, expected);
}

}  // namespace
}  // namespace dp::game
