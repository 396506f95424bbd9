// Whole runs of the game in a window against loopback servers that misbehave: a collector
// whose reply never ends must cost no memory, and a server that accepts and never finishes
// the TLS handshake must not hold up quitting.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/AppProcess.h"
#include "support/HttpTestServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dp::test::AppChild;
using dp::test::TempDir;

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

// A paced window run that keeps playing when other tests' windows take the focus.
fs::path WriteSettings(const fs::path& dir, const std::string& name, const std::string& services) {
    const fs::path file = dir / name;
    std::ofstream(file) << "[graphics]\nmsaa = 0\nmin_render_scale = 1.0\n"
                           "[window]\nvsync = false\nframe_cap = 60\npause_on_focus_loss = false\n"
                           "[audio]\nenabled = false\n"
                           "[services]\n"
                        << services << "\n";
    return file;
}

const std::vector<std::pair<std::string, std::string>> kEnv = {
    {"LIBGL_ALWAYS_SOFTWARE", "1"},
    // SDL's D-Bus library keeps one allocation to exit; leak checks belong to the unit tests.
    {"ASAN_OPTIONS", "detect_leaks=0"},
};

TEST(HostileServerRun, CollectorReplyWithoutEndLeavesMemoryAsInANormalRun) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test runs this under a virtual X server)";
    TempDir dir("endless-collector");
    dp::test::TestServer normal;
    normal.server.Post("/events", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    normal.Start();
    dp::test::EndlessBodyServer endless(dp::test::EndlessBodyServer::Framing::UntilClose);

    auto peakKb = [&](const std::string& label, const std::string& url) {
        const fs::path runDir = dir.path / label;
        fs::create_directories(runDir);
        const fs::path settings = WriteSettings(runDir, "s.toml", "analytics_collector = \"" + url + "\"");
        // About two and a half seconds of play: the first batch goes at the first event.
        AppChild run({"--frames", "150", "--settings", settings.string(), "--data-dir", (runDir / "d").string()}, runDir,
                     kEnv);
        EXPECT_EQ(run.Wait(), 0) << label << ": " << dp::test::ReadText(runDir / "stderr.txt");
        return run.PeakRssKb();
    };
    const long normalKb = peakKb("normal", normal.Url("/events"));
    const long endlessKb = peakKb("endless", endless.Url("/events"));
    ASSERT_GT(endless.Connections(), 0) << "the collector was never asked";
    ASSERT_GT(normalKb, 0);
    RecordProperty("normal_peak_rss_kb", std::to_string(normalKb));
    RecordProperty("endless_reply_peak_rss_kb", std::to_string(endlessKb));
    EXPECT_LE(endlessKb, normalKb + normalKb / 10) << "normal run " << normalKb << " KB, endless reply " << endlessKb << " KB";
}

TEST(HostileServerRun, QuitsAtOnceWhileAServerHoldsTheTlsHandshake) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test runs this under a virtual X server)";
    TempDir dir("stalled-handshake");
    struct Case {
        const char* label;
        const char* key;
        const char* path;
    };
    // The remote record is asked for two seconds in; the collector at the first event.
    const Case cases[] = {
        {"remote configuration", "remote_config", "/config"},
        {"collector", "analytics_collector", "/events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dp::test::SilentServer server;
        const fs::path runDir = dir.path / c.key;
        fs::create_directories(runDir);
        const fs::path settings =
            WriteSettings(runDir, "s.toml", std::string(c.key) + " = \"" + server.Url(c.path, "https") + "\"");
        AppChild run({"--seconds", "120", "--settings", settings.string(), "--data-dir", (runDir / "d").string()}, runDir,
                     kEnv);
        ASSERT_TRUE(run.Started());
        const auto asked = std::chrono::steady_clock::now();
        while (server.Connections() == 0 && std::chrono::steady_clock::now() - asked < 60s) std::this_thread::sleep_for(10ms);
        ASSERT_GT(server.Connections(), 0) << "the game never connected";
        std::this_thread::sleep_for(200ms);  // well into the handshake
        const auto term = std::chrono::steady_clock::now();
        run.Signal(SIGTERM);
        const int code = run.Wait();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - term);
        EXPECT_EQ(code, 0) << dp::test::ReadText(runDir / "stderr.txt");
        RecordProperty(std::string(c.key) + "_exit_ms", std::to_string(took.count()));
        EXPECT_LT(took, 500ms);
    }
}

}  // namespace
