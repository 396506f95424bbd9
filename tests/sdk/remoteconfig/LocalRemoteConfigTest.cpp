/*
 * Runs LocalRemoteConfig against loopback servers and files, and checks what a fetch stores, what
 * an activation makes visible and how both end on failure or shutdown. A fetched document goes to
 * one stored file, and GetString keeps answering from the active values until Activate takes the
 * fetched ones over. Each fixture test has one temporary folder, so destroying a config and making
 * another there acts as the next run of the game. Continuations come through a queue that the test
 * thread has to pump, which Await does for one operation at a time.
 */
#include "sdk/remoteconfig/LocalRemoteConfig.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "sdk/remoteconfig/TestSupport.h"
#include "support/SourceDir.h"

namespace dp::sdk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;
using test::TestQueue;
using test::TestServer;

// AdsData is JSON text inside a JSON string, since the values of a document must be strings.
// GetString returns the inner text with its escapes removed: {"isInterstialAdShow":true}.
const std::string kDocA = R"({"AdsData":"{\"isInterstialAdShow\":true}"})";
const std::string kDocB = R"({"AdsData":"{\"isBannerAdShow\":true}","Extra":"b"})";

// The configs are locals of the tests, so they are destroyed before these members. The folder, the
// queue and the log that their callbacks refer to therefore outlive them.
class LocalRemoteConfigTest : public ::testing::Test {
protected:
    // Makes a config on the test's folder, which also loads whatever an earlier config stored
    // there. If creation fails, it records a test failure and returns null.
    std::shared_ptr<LocalRemoteConfig> Make(const std::string& source, std::shared_ptr<HttpClient> http = nullptr) {
        LocalRemoteConfigOptions options;
        options.dataDirectory = dir.Path();
        options.source = source;
        options.http = std::move(http);
        options.dispatcher = queue.Dispatcher();
        options.log = [this](SdkLogLevel level, std::string_view line) {
            // Tests take the same mutex to read logLines, so they must not hold it while a config
            // may log. A line at a level other than Warning fails the test that caused it.
            std::lock_guard lock(logMutex);
            EXPECT_EQ(level, SdkLogLevel::Warning) << line;
            logLines.emplace_back(line);
        };
        // Short, so that a fetch without its own time-out cannot hold a test up for long. A
        // time-out setting of zero falls back to this value.
        options.defaultFetchTimeout = 2s;
        auto created = LocalRemoteConfig::Create(options);
        EXPECT_TRUE(created) << created.error();
        return std::move(created).value_or(nullptr);
    }

    // Runs op to completion the way the game does: polls once per "frame" on this thread.
    RemoteConfigTask Await(RemoteConfigTask task) {
        EXPECT_TRUE(queue.PumpUntil([&] { return task->IsCompleted(); }));
        // Runs what is still queued once the task is complete, so that nothing from this operation
        // turns up during the next one.
        queue.Drain();
        return task;
    }

    // Returns the bytes as stored, for exact comparison. A missing file reads as an empty string,
    // so a caller that needs the file to exist must check for that.
    std::string ReadFileText(const char* name) {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir;
    TestQueue queue;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

TEST_F(LocalRemoteConfigTest, FetchedValuesBecomeActiveOnlyThroughActivate) {
    TestServer server;
    server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kDocA, "application/json");
    });
    server.Start();
    auto config = Make(server.Url("/config"));

    // The argument is the age up to which an earlier fetch may be reused; zero asks the source
    // each time.
    auto fetch = Await(config->Fetch(0ms));
    ASSERT_TRUE(fetch->Succeeded()) << fetch->Error();
    EXPECT_EQ(config->GetString("AdsData"), "");

    bool continued = false;
    std::thread::id continuedOn;
    auto activate = config->Activate([&](const RemoteConfigOperation& op) {
        continued = op.Succeeded();
        continuedOn = std::this_thread::get_id();
    });
    // Waits for the callback, not for the task, since a completed task may still have its
    // continuation in the queue. A plain bool is enough because the callback runs on this thread
    // while it pumps.
    ASSERT_TRUE(queue.PumpUntil([&] { return continued; }));
    EXPECT_TRUE(activate->Changed());
    EXPECT_EQ(continuedOn, std::this_thread::get_id());  // continued through the dispatcher
    EXPECT_EQ(config->GetString("AdsData"), R"({"isInterstialAdShow":true})");
    // An unknown key and a value not yet activated both read as an empty string, so GetString
    // alone cannot tell them apart.
    EXPECT_EQ(config->GetString("Missing"), "");

    // Nothing new fetched: a second activation succeeds without change.
    auto again = Await(config->Activate());
    EXPECT_TRUE(again->Succeeded());
    EXPECT_FALSE(again->Changed());
}

TEST_F(LocalRemoteConfigTest, BadFetchesFailAndChangeNothingStored) {
    TestServer server;
    server.server.Get("/good", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kDocA, "application/json");
    });
    server.server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>oops</html>", "text/html");
    });
    server.server.Get("/array", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"(["AdsData"])", "application/json");
    });
    server.server.Get("/notext", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"AdsData":{"isAdmobEnable":true}})", "application/json");
    });
    server.server.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
        // A hundred nested arrays, all closed: valid JSON that is refused for its depth alone.
        res.set_content(std::string(100, '[') + std::string(100, ']'), "application/json");
    });
    server.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        // The text around the value adds 12 bytes in front and 2 behind, so the body is 1,048,576
        // + 14 = 1,048,590 bytes.
        res.set_content("{\"AdsData\":\"" + std::string(1024 * 1024, 'x') + "\"}", "application/json");
    });
    server.server.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
        // No Content-Length: the cap must hold while the body streams in.
        res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
            // 12 is the length of the opening text. The same call goes on to send the first chunk
            // after it.
            if (offset == 0) sink.write("{\"AdsData\":\"", 12);
            // Ends the reply if the client does not: after 48 chunks the offset is 12 + 48 x
            // 65,536 = 3,145,740, just past 3 MiB. Without a working cap the test then fails
            // instead of streaming on.
            if (offset > 3 * 1024 * 1024) {
                sink.done();
                return true;
            }
            std::string chunk(64 * 1024, 'x');
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Start();

    {  // A good fetch and activation first, so there is something to keep.
        // Activated as well as fetched, so that both stored files exist and agree. An activation
        // after a failed fetch then has nothing to change.
        auto config = Make(server.Url("/good"));
        ASSERT_TRUE(Await(config->Fetch(0ms))->Succeeded());
        ASSERT_TRUE(Await(config->Activate())->Succeeded());
    }
    const std::string fetchedBefore = ReadFileText(RemoteConfigStore::kFetchedFileName);
    const std::string activeBefore = ReadFileText(RemoteConfigStore::kActiveFileName);
    ASSERT_FALSE(fetchedBefore.empty());

    const std::filesystem::path fifo = dir.Path() / "config.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* label;
        std::string source;
        const char* errorPart;
        std::shared_ptr<HttpClient> http = nullptr;
    };
    // The first case uses an address that works, so its failure comes from the client without a
    // module. "onnect" matches the word with a capital or a small c.
    const std::vector<Case> cases = {
        {"no HTTP module", server.Url("/good"), "HTTP module", MakeModuleHttpClient({(dir.Path() / "none.so").string()})},
        {"server down", "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/config", "onnect"},
        {"garbage body", server.Url("/garbage"), "not valid JSON"},
        {"array document", server.Url("/array"), "not a JSON object"},
        {"value not text", server.Url("/notext"), "not a string"},
        {"too deep", server.Url("/deep"), "deeper"},
        {"too large", server.Url("/huge"), "larger than"},
        {"too large, streamed", server.Url("/huge-chunked"), "larger than"},
        {"http 404", server.Url("/missing"), "HTTP 404"},
        {"missing file", (dir.Path() / "no-such-file.json").string(), "cannot open"},
        // Not "not valid JSON": a folder reads as no bytes, and a FIFO would wait for a writer.
        {"a folder", dir.Path().string(), "is a directory, not a file"},
        {"a FIFO", fifo.string(), "is not a regular file"},
        {"unknown scheme", "ftp://127.0.0.1/config", "unsupported"},
        {"no source", "", "no source configured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case is a new run on the same folder and starts with the values that the good fetch
        // left active.
        auto config = Make(c.source, c.http);
        auto fetch = Await(config->Fetch(0ms));
        EXPECT_EQ(fetch->Outcome(), OperationOutcome::Failed);
        EXPECT_NE(fetch->Error().find(c.errorPart), std::string::npos) << fetch->Error();
        // The earlier run's values are still what an activation finds.
        auto activate = Await(config->Activate());
        EXPECT_TRUE(activate->Succeeded());
        EXPECT_FALSE(activate->Changed());
        EXPECT_EQ(config->GetString("AdsData"), R"({"isInterstialAdShow":true})");
        EXPECT_EQ(ReadFileText(RemoteConfigStore::kFetchedFileName), fetchedBefore);
        EXPECT_EQ(ReadFileText(RemoteConfigStore::kActiveFileName), activeBefore);
    }
    // A failure is reported through the log callback, and says why.
    std::lock_guard lock(logMutex);
    ASSERT_FALSE(logLines.empty());
    // The last line belongs to the last case, the one without a source. A case added after it
    // would change what is expected here.
    EXPECT_NE(logLines.back().find("no source configured"), std::string::npos);
}

TEST_F(LocalRemoteConfigTest, SlowServerTimesOut) {
    std::atomic<bool> release{false};
    TestServer server;
    server.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the reply back for up to 200 x 5 ms = 1 s. The fetch gives up at 200 ms, and the
        // 900 ms limit below lies between the two.
        for (int i = 0; i < 200 && !release.load(); ++i) std::this_thread::sleep_for(5ms);
        res.set_content(kDocA, "application/json");
    });
    server.Start();
    auto config = Make(server.Url("/slow"));
    // The first setting is the fetch time-out, the second the age limit that Fetch uses when it is
    // called without an argument.
    config->SetConfigSettings({200ms, 0ms});

    const auto start = std::chrono::steady_clock::now();
    auto fetch = Await(config->Fetch(0ms));
    const auto took = std::chrono::steady_clock::now() - start;
    // Lets the handler return at once, so that stopping the server does not wait for the rest of
    // its delay.
    release.store(true);
    EXPECT_EQ(fetch->Outcome(), OperationOutcome::Failed);
    EXPECT_LT(took, 900ms);  // gave up long before the server answered
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / RemoteConfigStore::kFetchedFileName));
}

TEST_F(LocalRemoteConfigTest, ServerTricklingItsHeadersCannotOutlastTheFetchTimeOut) {
    // A byte every 100 ms never trips a 300 ms read time-out; the fetch must still end.
    ::dp::test::TrickleServer server(100ms);
    auto config = Make(server.Url("/config"));
    config->SetConfigSettings({300ms, 0ms});
    const auto start = std::chrono::steady_clock::now();
    auto fetch = Await(config->Fetch(0ms));
    EXPECT_EQ(fetch->Outcome(), OperationOutcome::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "ended near its time-out, not when the server stopped";

    // Shutting down in the middle of such a fetch does not wait for the server either.
    config->SetConfigSettings({60s, 0ms});
    auto stuck = config->Fetch(0ms);
    while (server.Connections() < 2) std::this_thread::sleep_for(5ms);
    const auto stopAt = std::chrono::steady_clock::now();
    // The first fetch made connection one, so the wait for two means that this fetch has reached
    // the server. The task outlives the config, and its outcome is settled by the time the config
    // is gone, without pumping the queue.
    config.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 3s);
    EXPECT_EQ(stuck->Outcome(), OperationOutcome::Cancelled);
}

TEST_F(LocalRemoteConfigTest, ZeroTimeoutSettingMeansDefaultNotInstantFailure) {
    TestServer server;
    server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        // Long enough that a time-out of literally zero would fail, and far below the 2 s default
        // that applies instead.
        std::this_thread::sleep_for(50ms);
        res.set_content(kDocA, "application/json");
    });
    server.Start();
    auto config = Make(server.Url("/config"));
    config->SetConfigSettings({0ms, 0ms});  // what the game passes
    EXPECT_TRUE(Await(config->Fetch(0ms))->Succeeded());
}

TEST_F(LocalRemoteConfigTest, ReadsFileSources) {
    const auto path = dir.Path() / "remote.json";
    std::ofstream(path) << kDocB;
    for (const std::string& source : {path.string(), "file://" + path.string()}) {
        SCOPED_TRACE(source);
        auto config = Make(source);
        ASSERT_TRUE(Await(config->Fetch(0ms))->Succeeded());
        // The result is not checked for a change: the second source brings the same values that
        // the first round already made active in this folder.
        Await(config->Activate());
        EXPECT_EQ(config->GetString("Extra"), "b");
    }
}

TEST_F(LocalRemoteConfigTest, ActivationAtStartOfRunUsesEarlierRunsFetch) {
    std::mutex docMutex;
    std::string served = kDocA;
    std::atomic<int> hits{0};
    TestServer server;
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        std::lock_guard lock(docMutex);
        res.set_content(served, "application/json");
    });
    server.Start();
    const std::string url = server.Url("/config");
    // Nothing listens on this port, so runs 2 and 4 can show only what is stored and add nothing
    // to hits.
    const std::string down = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/config";

    {  // Run 1, first install: nothing stored; fetches A but quits before activating it.
        auto config = Make(url);
        EXPECT_FALSE(Await(config->Activate())->Changed());
        EXPECT_EQ(config->GetString("AdsData"), "");
        ASSERT_TRUE(Await(config->Fetch(0ms))->Succeeded());
    }
    {  // Run 2: A is not active yet; the first activation makes run 1's fetch active.
        // The lock is held just for the change, since the handler needs the same mutex to answer
        // run 3.
        std::lock_guard lock(docMutex);
        served = kDocB;
    }
    {
        auto config = Make(down);
        EXPECT_EQ(config->GetString("AdsData"), "");
        EXPECT_TRUE(Await(config->Activate())->Changed());
        EXPECT_EQ(config->GetString("AdsData"), R"({"isInterstialAdShow":true})");
        // This run's fetch fails: the second activation still finds run 1's value.
        EXPECT_FALSE(Await(config->Fetch(0ms))->Succeeded());
        EXPECT_FALSE(Await(config->Activate())->Changed());
        EXPECT_EQ(config->GetString("AdsData"), R"({"isInterstialAdShow":true})");
    }
    {  // Run 3: starts with A active; fetches B and activates it within the run.
        auto config = Make(url);
        EXPECT_EQ(config->GetString("AdsData"), R"({"isInterstialAdShow":true})");
        EXPECT_FALSE(Await(config->Activate())->Changed());
        ASSERT_TRUE(Await(config->Fetch(0ms))->Succeeded());
        EXPECT_TRUE(Await(config->Activate())->Changed());
        EXPECT_EQ(config->GetString("AdsData"), R"({"isBannerAdShow":true})");
        EXPECT_EQ(config->GetString("Extra"), "b");
    }
    {  // Run 4: B is what it starts with.
        auto config = Make(down);
        // Document B has two entries, AdsData and Extra, where A had one.
        EXPECT_EQ(config->ActiveValues().size(), 2u);
        EXPECT_EQ(config->GetString("Extra"), "b");
    }
    // Only runs 1 and 3 fetched from the live address, once each.
    EXPECT_EQ(hits.load(), 2);
}

TEST_F(LocalRemoteConfigTest, CacheExpirationReusesRecentFetch) {
    std::atomic<int> hits{0};
    TestServer server;
    server.server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content(kDocA, "application/json");
    });
    server.Start();
    auto config = Make(server.Url("/config"));
    ASSERT_TRUE(Await(config->Fetch(0ms))->Succeeded());
    // The fetch above is younger than an hour, so this one succeeds without a request and hits
    // stays at 1. The next does the same with the hour taken from the settings.
    EXPECT_TRUE(Await(config->Fetch(1h))->Succeeded());
    config->SetConfigSettings({0ms, 1h});
    EXPECT_TRUE(Await(config->Fetch())->Succeeded());
    EXPECT_EQ(hits.load(), 1);
    EXPECT_TRUE(Await(config->Fetch(0ms))->Succeeded());  // zero always asks
    EXPECT_EQ(hits.load(), 2);
}

TEST_F(LocalRemoteConfigTest, DamagedStoredFileIsSetAsideAndReported) {
    // Only the first text is broken JSON. The others parse but have the wrong shape: not an
    // object, values that is not an object, and an entry that is a number or null instead of a
    // string.
    const std::vector<std::string> damaged{"{\"values\": {\"AdsData\": ", "[]", "{\"values\": 3}",
                                           "{\"values\": {\"AdsData\": 1}}", "{\"values\": {\"AdsData\": null}}"};
    for (const char* name : {RemoteConfigStore::kActiveFileName, RemoteConfigStore::kFetchedFileName}) {
        for (const std::string& text : damaged) {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before Make reads it.
            std::ofstream(dir.Path() / name) << text;
            {
                // Loading happens when the config is made, so no source or fetch is needed. The
                // inner block destroys the config before the log is locked and read.
                auto config = Make("");
                EXPECT_EQ(config->GetString("AdsData"), "") << text;
            }
            std::lock_guard lock(logMutex);
            ASSERT_EQ(logLines.size(), 1u) << text;
            EXPECT_NE(logLines[0].find(std::string(name) + " is damaged"), std::string::npos) << logLines[0];
            EXPECT_NE(logLines[0].find("set aside as " + std::string(name) + ".damaged"), std::string::npos) << logLines[0];
            EXPECT_FALSE(fs::exists(dir.Path() / name));
            // From the second text on, a file set aside in the previous round is already there, so
            // this also checks that the newer one replaces it.
            std::ifstream aside(dir.Path() / (std::string(name) + ".damaged"));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
            // Each round expects exactly one line, so the log must start empty again.
            logLines.clear();
        }
    }
}

TEST_F(LocalRemoteConfigTest, ShutdownDuringFetchJoinsAndCancels) {
    std::atomic<bool> release{false};
    TestServer server;
    server.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 400 && !release.load(); ++i) std::this_thread::sleep_for(5ms);
        res.set_content(kDocA, "application/json");
    });
    server.Start();
    // Declared outside the block so that both tasks can still be read after the config is
    // destroyed.
    RemoteConfigTask inFlight;
    RemoteConfigTask queued;
    bool continued = false;
    {
        auto config = Make(server.Url("/slow"));
        inFlight = config->Fetch(0ms);
        // Waits behind the fetch, which the server is holding, so the shutdown finds it not yet
        // started.
        queued = config->Activate([&](const RemoteConfigOperation&) { continued = true; });
        std::this_thread::sleep_for(50ms);
        release.store(true);
    }
    // Only completion is checked: the released reply and the shutdown race, so the outcome of the
    // fetch is left open.
    EXPECT_TRUE(inFlight->IsCompleted());
    EXPECT_EQ(queued->Outcome(), OperationOutcome::Cancelled);
    // Gives a continuation that was posted after all the chance to run; without this the check
    // below would prove nothing.
    queue.Drain();
    EXPECT_FALSE(continued);  // no continuation reaches a host that is shutting down
}

TEST(RemoteConfigDefaultInstance, HoldsWhatTheHostInstalled) {
    EXPECT_EQ(RemoteConfig::DefaultInstance(), nullptr);
    TempDir dir;
    LocalRemoteConfigOptions options;
    options.dataDirectory = dir.Path();
    auto config = LocalRemoteConfig::Create(options).value_or(nullptr);
    RemoteConfig::SetDefaultInstance(config);
    EXPECT_EQ(RemoteConfig::DefaultInstance(), config);
    // The instance is shared by the whole process. Clearing it keeps this config from reaching
    // later tests, and the null check at the top needs it when the test is repeated in one
    // process.
    RemoteConfig::SetDefaultInstance(nullptr);
}

TEST(LocalRemoteConfigCreate, FailsWhenDataDirectoryCannotBeMade) {
    TempDir dir;
    // A regular file where a parent folder is needed: no folder can be made below it, whatever
    // rights the user running the test has.
    const auto blocker = dir.Path() / "file";
    std::ofstream(blocker) << "x";
    LocalRemoteConfigOptions options;
    options.dataDirectory = blocker / "sub";
    auto created = LocalRemoteConfig::Create(options);
    EXPECT_FALSE(created.ok());
    EXPECT_NE(created.error().find("data directory"), std::string::npos);
}

}  // namespace
}  // namespace dp::sdk

namespace dp::sdk {
namespace {

// The example document in the repository is what a local run serves from a file: it must
// pass the same checks as a download and carry a switch record the game can parse.
TEST(RemoteConfigExampleDocument, IsAValidDocumentWithAnAdsDataRecord) {
    const std::filesystem::path sourceDir = ::dp::test::SourceDir();
    test::TempDir dir;
    test::TestQueue queue;
    LocalRemoteConfigOptions options;
    options.dataDirectory = dir.Path();
    options.source = (std::filesystem::path(sourceDir) / "data/remoteconfig/remote-config.json").string();
    options.dispatcher = queue.Dispatcher();
    auto config = LocalRemoteConfig::Create(options).value_or(nullptr);
    auto fetch = config->Fetch(std::chrono::milliseconds(0));
    // Fatal on purpose: the outcome and error below mean something only once the operation has
    // completed.
    ASSERT_TRUE(queue.PumpUntil([&] { return fetch->IsCompleted(); }));
    ASSERT_TRUE(fetch->Succeeded()) << fetch->Error();
    auto activate = config->Activate();
    ASSERT_TRUE(queue.PumpUntil([&] { return activate->IsCompleted(); }));
    // A second parse: the document gave AdsData as text, and that text must itself be a JSON
    // object.
    Result<nlohmann::json> record = ReadRemoteJson(config->GetString("AdsData"));
    ASSERT_TRUE(record.ok()) << record.error();
    ASSERT_TRUE(record->is_object());
    // The example carries eight switches, so adding or removing one there means changing this
    // number too.
    EXPECT_EQ(record->size(), 8u);
    for (const auto& [key, value] : record->items()) EXPECT_TRUE(value.is_boolean()) << key;
}

}  // namespace
}  // namespace dp::sdk
