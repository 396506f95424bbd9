/*
 * Drives local analytics from the caller's side down to the file and out to a collector. Calls
 * become JSON lines in a data directory, and when a collector URL is set the lines are also posted
 * to it, with progress kept in a ".sent" file beside them. The first tests fix the text of a line
 * and how the file recovers from a half-written one. The upload tests then make the collector
 * absent, slow, endless or failing, and check that events stay queued until they are acknowledged.
 * Waits are bounded or poll a condition, because uploads finish in the background.
 */
#include "sdk/analytics/LocalAnalytics.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/analytics/EventFile.h"

#include "sdk/analytics/TestSupport.h"

namespace dp::sdk {
namespace {

// What an analytics instance logs, from whichever thread logs it.
struct CapturedLog {
    // Guards lines, since the sink can be called from an uploading thread while the test thread
    // reads.
    std::mutex mutex;
    std::vector<std::string> lines;
    // The returned function keeps a bare pointer to this object, so a CapturedLog has to be
    // declared before the analytics instance that logs to it and so be destroyed after it.
    SdkLogFunction Sink() {
        return [this](SdkLogLevel, std::string_view line) {
            std::lock_guard lock(mutex);
            // Copies the text, because the view need not stay valid once the call returns.
            lines.emplace_back(line);
        };
    }
    // Returns a copy taken under the lock, so a test can walk it while more lines arrive.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
};


using namespace std::chrono_literals;

TEST(LocalAnalytics, WritesEachCallAsOneTypedOrderedLine) {
    test::TempDir dir;
    LocalAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.gameId = "dolphin-game";
    options.gameKey = "secret-game-key-123";
    // A fixed clock makes the timestamp comparable: 1714564800123 ms after the epoch is the
    // 2024-05-01T12:00:00.123Z expected below.
    options.clock = [] { return std::chrono::system_clock::time_point(1714564800123ms); };
    // A failed Create becomes a null pointer here, so the assertion ends the test before anything
    // is dereferenced.
    auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
    ASSERT_TRUE(analytics);
    EXPECT_FALSE(analytics->IsInitialized());
    analytics->Initialize();
    EXPECT_TRUE(analytics->IsInitialized());
    // Checked straight after Initialize with no wait, so the local implementation has to finish
    // initialising within the call.
    EXPECT_TRUE(analytics->HasFinishedInitializing());

    analytics->NewCustomEvent("InterAd");
    analytics->NewCustomEvent("level_ad", {{"level_ID", "100"}, {"total_ads", "3"}, {"a_first", "x"}});
    analytics->NewProgressionEvent(ProgressionStatus::Failed, "Levels", "107");
    // 1234567 fits a float exactly, but the division rounds to the nearest float, which widens to
    // 1.2345670461654663. Going through float matters: dividing as doubles would give 1.234567 and
    // hide any loss of digits.
    const double micros = static_cast<double>(static_cast<float>(1234567) / 1000000.0f);
    analytics->TrackAdEvent(AdType::Reward, "Admob", "unit-1", micros);

    // Read with no flush or wait, so each call has to have put its line in the file before
    // returning.
    const auto lines = test::ReadLines(dir.Path() / LocalAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 4u);
    // The key is a credential and must not end up in a plain file on the device.
    for (const auto& line : lines) EXPECT_EQ(line.find("secret-game-key-123"), std::string::npos);
    // The revenue keeps every digit of the widened float.
    EXPECT_NE(lines[3].find("\"value\":1.2345670461654663"), std::string::npos) << lines[3];

    auto events = test::ReadEvents(dir.Path() / LocalAnalytics::kFileName);
    // Every event leads with an id of its own, for the collector to drop a batch sent twice.
    std::set<std::string> ids;
    for (auto& event : events) {
        // Works because ReadEvents parses into ordered_json, which keeps the keys in file order; a
        // plain json object would sort them.
        ASSERT_EQ(event.begin().key(), "id");
        EXPECT_THAT(event["id"].get<std::string>(), ::testing::MatchesRegex("[0-9a-f]{16}"));
        ids.insert(event["id"].get<std::string>());
        // The ids differ from run to run, so they are removed before the exact text comparisons
        // below.
        event.erase("id");
    }
    // The set drops repeats, so equal sizes mean that no two events share an id.
    EXPECT_EQ(ids.size(), events.size());
    EXPECT_EQ(events[0].dump(),
              R"({"service":"analytics","kind":"custom","name":"InterAd","parameters":[],)"
              R"("time":"2024-05-01T12:00:00.123Z"})");
    // Insertion order, not sorted order.
    EXPECT_EQ(events[1]["parameters"].dump(),
              R"([{"name":"level_ID","type":"string","value":"100"},)"
              R"({"name":"total_ads","type":"string","value":"3"},)"
              R"({"name":"a_first","type":"string","value":"x"}])");
    EXPECT_EQ(events[2]["kind"], "progression");
    EXPECT_EQ(events[2]["parameters"].dump(),
              R"([{"name":"status","type":"string","value":"Failed"},)"
              R"({"name":"environment","type":"string","value":"Levels"},)"
              R"({"name":"stage","type":"string","value":"107"}])");
    EXPECT_EQ(events[3]["kind"], "ad_tracking");
    EXPECT_EQ(events[3]["parameters"][0]["value"], "Reward");
    EXPECT_EQ(events[3]["parameters"][3]["type"], "double");
    // Exact comparison is intended: the written digits must parse back to the very same double.
    EXPECT_EQ(events[3]["parameters"][3]["value"].get<double>(), micros);
}

// Checks the number text in the raw line as well as the parsed value, since a parser would hide a
// longer or shorter spelling of the same double.
TEST(EventRecordFormat, DoublesRoundTripAndOddValuesStillWrite) {
    const auto at = std::chrono::system_clock::time_point(0ms);
    struct Case {
        double value;
        const char* text;
    };
    // The float cases show the widened value, not the literal: 0.4f is written as
    // 0.4000000059604645, while the double 0.1 stays 0.1. JSON has no NaN, so that one is written
    // as the string "NaN".
    const std::vector<Case> cases = {
        {static_cast<double>(0.4f), "0.4000000059604645"},
        {static_cast<double>(3.14f), "3.140000104904175"},
        {1.2345670461654663, "1.2345670461654663"},
        {0.1, "0.1"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string line = FormatEventLine({"s", "k", "n", {{"v", c.value}}, std::nullopt}, at);
        EXPECT_NE(line.find(std::string("\"value\":") + c.text), std::string::npos) << line;
        auto parsed = nlohmann::json::parse(line);
        // Skips NaN, which arrives as a string and would not compare equal to itself anyway.
        if (parsed["parameters"][0]["value"].is_number()) {
            EXPECT_EQ(parsed["parameters"][0]["value"].get<double>(), c.value);
        }
    }
    // Invalid UTF-8 from an ad network must not lose the event or throw.
    const std::string line = FormatEventLine({"s", "k", std::string("bad\xff"), {}, std::nullopt}, at);
    EXPECT_TRUE(nlohmann::json::accept(line));
    // One millisecond before the epoch must round down to the previous second and keep 999 ms.
    // Cutting towards zero would give second 0 with a negative remainder.
    EXPECT_EQ(FormatUtcTime(std::chrono::system_clock::time_point(-1ms)), "1969-12-31T23:59:59.999Z");
}

TEST(EventFile, ClosesOffALineLeftHalfWrittenByACrash) {
    test::TempDir dir;
    const auto path = dir.Path() / "events.jsonl";
    // The second line has no closing newline, as after a crash in the middle of a write. The
    // temporary stream closes at the end of the statement, so both lines are on disk before the
    // log opens the file.
    std::ofstream(path) << R"({"service":"a","kind":"custom","name":"ok"})" << "\n" << R"({"service":"a","na)";
    auto log = JsonLinesEventLog::Create({dir.Path(), "events.jsonl", {}, {}, {}, {}}).value_or(nullptr);
    ASSERT_TRUE(log);
    ASSERT_TRUE(log->Append({"a", "custom", "after", {}, std::nullopt}));
    const auto lines = test::ReadLines(path);
    // One whole line, the fragment and the new event. Without a newline put after the fragment,
    // "after" would be glued to it and be lost too, leaving two lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(nlohmann::json::accept(lines[1]));  // the damaged one spoils only itself
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "after");
}

TEST(EventFile, AppendCutShortByAFullDiskIsRolledBackToTheLastWholeLine) {
    test::TempDir dir;
    const auto path = dir.Path() / "events.jsonl";
    const std::string first = R"({"name":"kept"})";
    const std::string after = R"({"name":"after"})";
    // A child process with a file size limit stands in for a full disk: the write past the
    // limit is cut short, exactly as on a device that runs out of space mid-line.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
        // fails with an error that AppendLine can report.
        signal(SIGXFSZ, SIG_IGN);
        auto opened = EventFile::Open(path);
        // The child reports by exit code, a different one for each step, because a failed gtest
        // assertion here would not reach the parent. It uses _exit so that buffers and exit
        // handlers copied by the fork do not run twice.
        if (!opened || !(*opened)->AppendLine(first)) _exit(10);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // first is 15 bytes, 16 with its newline, so the limit is 36 and only 20 bytes of the next
        // line fit. The hard limit is left as it was, which is what lets the child raise the soft
        // one again later.
        const rlimit full{static_cast<rlim_t>(first.size() + 1 + 20), limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        const Result<> cut = (*opened)->AppendLine(std::string(200, 'x'));
        if (cut) _exit(11);
        if (cut.error().find("write failed") == std::string::npos) _exit(12);
        // The 20 bytes that did get through must be gone again, leaving the size at 16.
        if ((*opened)->Size() != first.size() + 1) _exit(13);
        setrlimit(RLIMIT_FSIZE, &limit);   // space again
        if (!(*opened)->AppendLine(after)) _exit(14);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False if a signal killed the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadLines(path), (std::vector<std::string>{first, after})) << "no fragment between whole lines";
}

TEST(EventUpload, CollectorDownThenUpLosesAndDuplicatesNothing) {
    test::TempDir dir;
    // The collector only binds its port in Start, so until then nothing listens at its URL and
    // connections fail.
    const int port = test::FreeLoopbackPort();
    test::Collector collector(port);
    // A damaged line from an earlier crash sits in the file; it is skipped, not sent.
    std::ofstream(dir.Path() / LocalAnalytics::kFileName) << "{\"broken";

    LocalAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.gameKey = "k-999";
    options.collectorUrl = collector.Url();
    options.upload.retryInterval = 20ms;
    options.upload.requestTimeout = 500ms;
    options.upload.maxBatchEvents = 3;  // several batches
    CapturedLog captured;
    options.log = captured.Sink();
    {
        auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
        ASSERT_TRUE(analytics);
        for (int i = 0; i < 4; ++i) analytics->NewCustomEvent("down_" + std::to_string(i));
        // Only a time limit can end this wait, since no event can be delivered yet.
        EXPECT_FALSE(analytics->WaitUntilUploaded(100ms));
    }  // quits while the collector is still down
    {
        const std::vector<std::string> logLines = captured.Lines();
        ASSERT_FALSE(logLines.empty());
        // The log now holds at least one line about the failing upload, and none may carry the
        // key.
        for (const auto& line : logLines) EXPECT_EQ(line.find("k-999"), std::string::npos);
    }

    auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
    // Added by the second run to the four events the first one left, so five are waiting when the
    // collector starts. At three per batch they need at least two requests.
    analytics->NewCustomEvent("down_4");
    ASSERT_TRUE(collector.Start());
    ASSERT_TRUE(analytics->WaitUntilUploaded(5s));
    for (int i = 0; i < 3; ++i) analytics->NewCustomEvent("up_" + std::to_string(i));
    ASSERT_TRUE(analytics->WaitUntilUploaded(5s));

    auto fileLines = test::ReadLines(dir.Path() / LocalAnalytics::kFileName);
    fileLines.erase(fileLines.begin());  // the damaged line
    // Compares content and order with the file, so a lost, repeated or reordered event would show.
    EXPECT_EQ(collector.Lines(), fileLines);
    ASSERT_EQ(fileLines.size(), 8u);
    const auto headers = collector.Headers();
    ASSERT_FALSE(headers.empty());
    // The key travels in a request header, not in the posted lines.
    EXPECT_EQ(headers[0].find("X-Game-Key")->second, "k-999");

    // A later run sends only what is new.
    analytics.reset();
    analytics = LocalAnalytics::Create(options).value_or(nullptr);
    analytics->NewCustomEvent("next_run");
    ASSERT_TRUE(analytics->WaitUntilUploaded(5s));
    // Eight from before and one new. A run that forgot its offset and started over would bring the
    // total to 17.
    ASSERT_EQ(collector.Lines().size(), 9u);
    EXPECT_EQ(nlohmann::json::parse(collector.Lines().back())["name"], "next_run");
}

TEST(EventUpload, DamagedSentOffsetIsSetAsideAndTheFileSentAgain) {
    const std::string first = R"({"service":"a","kind":"custom","name":"one"})";
    const std::string second = R"({"service":"a","kind":"custom","name":"two"})";
    // Not a number, empty, trailing junk, and a number that points into the first event.
    for (const std::string offset : {"abc\n", "", "12x\n", "5\n", "-1\n"}) {
        test::TempDir dir;
        std::ofstream(dir.Path() / LocalAnalytics::kFileName) << first << "\n" << second << "\n";
        const auto offsetFile = dir.Path() / (std::string(LocalAnalytics::kFileName) + ".sent");
        std::ofstream(offsetFile) << offset;
        test::Collector collector(test::FreeLoopbackPort());
        ASSERT_TRUE(collector.Start());
        LocalAnalyticsOptions options;
        options.dataDirectory = dir.Path();
        options.collectorUrl = collector.Url();
        options.upload.retryInterval = 20ms;
        CapturedLog captured;
        options.log = captured.Sink();
        {
            auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
            ASSERT_TRUE(analytics);
            ASSERT_TRUE(analytics->WaitUntilUploaded(5s)) << offset;
        }
        EXPECT_EQ(collector.Lines(), (std::vector<std::string>{first, second})) << "nothing skipped for \"" << offset << "\"";
        const std::vector<std::string> logLines = captured.Lines();
        // The collector is up from the start, so the one expected line is about the offset and not
        // about a failed upload.
        ASSERT_EQ(logLines.size(), 1u) << offset;
        EXPECT_NE(logLines[0].find("set aside as " + offsetFile.filename().string() + ".damaged"), std::string::npos) << logLines[0];
    }
}

TEST(EventUpload, CollectorTricklingItsAnswerNeitherHoldsARequestNorTheShutdown) {
    test::TempDir dir;
    ::dp::test::TrickleServer collector(100ms);
    LocalAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.collectorUrl = collector.Url("/events");
    options.upload.retryInterval = 10ms;
    // The server keeps sending a little at a time, so a limit on each read would never expire.
    // Only a deadline for the whole request can end it.
    options.upload.requestTimeout = 300ms;   // well past every single read
    auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
    ASSERT_TRUE(analytics);
    analytics->NewCustomEvent("one");
    EXPECT_FALSE(analytics->WaitUntilUploaded(200ms));
    // Each request ends at its deadline, so the uploader tries again.
    const auto start = std::chrono::steady_clock::now();
    while (collector.Connections() < 3 && std::chrono::steady_clock::now() - start < 10s) std::this_thread::sleep_for(10ms);
    EXPECT_GE(collector.Connections(), 3);

    // A request far from its deadline is cut when the game quits.
    options.upload.requestTimeout = 60s;
    analytics.reset();
    // Taken between the two runs, so a higher count shows that the new run has a request open
    // before it is stopped.
    const int before = collector.Connections();
    analytics = LocalAnalytics::Create(options).value_or(nullptr);
    while (collector.Connections() == before) std::this_thread::sleep_for(5ms);
    const auto stopAt = std::chrono::steady_clock::now();
    analytics.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 3s);
    // Nothing was acknowledged: the next run sends the event again from the kept offset.
    std::ifstream offset(dir.Path() / (std::string(LocalAnalytics::kFileName) + ".sent"));
    // The stream fails to open because no offset file was ever written.
    EXPECT_FALSE(offset.good());
}

TEST(EventUpload, CollectorReplyWithoutEndIsABrokenAnswerThatKeepsTheEvents) {
    test::TempDir dir;
    ::dp::test::EndlessBodyServer collector(::dp::test::EndlessBodyServer::Framing::UntilClose);
    LocalAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.collectorUrl = collector.Url("/events");
    options.upload.retryInterval = 10ms;
    options.upload.requestTimeout = 60s;  // the cap ends each request, not its deadline
    CapturedLog captured;
    options.log = captured.Sink();
    auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
    ASSERT_TRUE(analytics);
    analytics->NewCustomEvent("one");
    const auto start = std::chrono::steady_clock::now();
    while (collector.Connections() < 3 && std::chrono::steady_clock::now() - start < 20s) std::this_thread::sleep_for(10ms);
    EXPECT_GE(collector.Connections(), 3) << "each reply is cut at the cap and the batch tried again";
    // A zero wait just asks whether anything is still unsent.
    EXPECT_FALSE(analytics->WaitUntilUploaded(0ms));
    analytics.reset();
    std::ifstream offset(dir.Path() / (std::string(LocalAnalytics::kFileName) + ".sent"));
    EXPECT_FALSE(offset.good()) << "nothing counts as sent";
    const std::vector<std::string> lines = captured.Lines();
    // At least three requests failed, yet the log has one line: repeated failures of the same kind
    // are not logged again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("reply is larger than"), std::string::npos) << lines[0];
}

TEST(EventUpload, MissingHttpModuleKeepsEveryEventForTheNextRun) {
    test::TempDir dir;
    test::Collector collector(test::FreeLoopbackPort());
    ASSERT_TRUE(collector.Start());  // up all along: only the module is missing
    LocalAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.collectorUrl = collector.Url();
    options.upload.retryInterval = 5ms;
    // The "gone" directory is never created, so loading the module fails on every attempt.
    options.upload.http = MakeModuleHttpClient({(dir.Path() / "gone" / "module.so").string()});
    CapturedLog captured;
    options.log = captured.Sink();
    {
        auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
        ASSERT_TRUE(analytics);
        for (int i = 0; i < 3; ++i) analytics->NewCustomEvent("kept_" + std::to_string(i));
        EXPECT_FALSE(analytics->WaitUntilUploaded(200ms));  // some forty retries
    }
    EXPECT_TRUE(collector.Lines().empty());
    {
        const std::vector<std::string> logLines = captured.Lines();
        ASSERT_EQ(logLines.size(), 1u) << "one line for the outage, not one per retry";
        EXPECT_NE(logLines[0].find("event upload failed"), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find("HTTP module"), std::string::npos) << logLines[0];
    }

    // A run that has the module sends all of them.
    options.upload.http = nullptr;
    auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
    // No event is logged in this run; the three it sends come from the file.
    ASSERT_TRUE(analytics->WaitUntilUploaded(5s));
    EXPECT_EQ(collector.Lines(), test::ReadLines(dir.Path() / LocalAnalytics::kFileName));
    EXPECT_EQ(collector.Lines().size(), 3u);
}

TEST(EventUpload, ServerErrorIsRetriedNotCountedAsSent) {
    test::TempDir dir;
    std::atomic<int> attempts{0};
    httplib::Server server;
    server.Post("/events", [&](const httplib::Request&, httplib::Response& res) {
        // Runs on a server thread, hence the atomic. Attempts 1 and 2 get 503 and attempt 3 gets
        // 200.
        res.status = ++attempts < 3 ? 503 : 200;
    });
    // Binding before the thread starts makes the port known for the URL below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    LocalAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.collectorUrl = "http://127.0.0.1:" + std::to_string(port) + "/events";
    options.upload.retryInterval = 10ms;
    auto analytics = LocalAnalytics::Create(options).value_or(nullptr);
    analytics->NewCustomEvent("one");
    // An EXPECT, since leaving the test here would skip stop and join, and destroying a joinable
    // std::thread terminates the process.
    EXPECT_TRUE(analytics->WaitUntilUploaded(5s));
    // Fewer would mean a 503 was taken as success; more would mean the event was sent again after
    // the 200.
    EXPECT_EQ(attempts.load(), 3);
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace dp::sdk
