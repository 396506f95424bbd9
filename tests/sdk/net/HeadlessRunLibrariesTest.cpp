// A whole run of the game: with no network address in the settings it never loads the TLS
// and HTTP libraries; with one, it loads them when the first request is made. The dynamic
// loader's own log lists every object a process maps, linked or opened later, so this
// also catches a module opened eagerly at start-up or at exit.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/AppProcess.h"
#include "support/HttpTestServer.h"

namespace {

namespace fs = std::filesystem;
using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

// Every file the dynamic loader opened in the processes that logged into `dir`.
std::string LoaderLog(const fs::path& dir) {
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir)) all += ReadText(entry.path());
    return all;
}

bool Loaded(const std::string& log, const std::string& library) {
    return log.find("file=" + library) != std::string::npos || log.find("/" + library) != std::string::npos;
}

TEST(HeadlessRunLibraries, TlsAndHttpAreMappedOnlyWhenAnAddressIsUsed) {
    TempDir dir("http-libraries");
    dp::test::TestServer server;
    server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ProbeKey":"probe-value"})", "application/json");
    });
    server.Start();
    std::ofstream(dir.path / "remote.toml") << "[services]\nremote_config = \"" << server.Url("/config") << "\"\n";

    struct Case {
        const char* label;
        std::string settings;
        bool network;
    };
    const Case cases[] = {
        {"default settings", "", false},
        {"remote config from a URL", "--settings " + (dir.path / "remote.toml").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path data = dir.path / (std::string(c.network ? "net" : "plain") + "-data");
        const fs::path logs = dir.path / (std::string(c.network ? "net" : "plain") + "-ld");
        fs::create_directories(logs);
        // The manager asks for the remote record two seconds in; five seconds of frames cover it.
        const auto run = RunDolphinPark("--headless --frames 300 " + c.settings + " --data-dir " + data.string(),
                                        dir.path, "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (logs / "ld").string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = LoaderLog(logs);
        ASSERT_TRUE(Loaded(log, "libstdc++.so")) << "the loader log is empty or unreadable";
        if (c.network) {
            // The request was made: the record it brought back is stored.
            std::string stored;
            for (const auto& entry : fs::directory_iterator(data / "remote-config")) stored += ReadText(entry.path());
            ASSERT_NE(stored.find("probe-value"), std::string::npos);
        }
        for (const char* library : {"dolphin-park-http.so", "libcpp-httplib.so", "libssl.so", "libcrypto.so"}) {
            EXPECT_EQ(Loaded(log, library), c.network) << library;
        }
    }
}

}  // namespace
