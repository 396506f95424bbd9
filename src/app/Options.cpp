#include "app/Options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <CLI/CLI.hpp>

namespace dp::app {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "dolphin-park";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "dolphin-park";
    return std::filesystem::current_path() / "dolphin-park-data";
}

bool PrepareDataDir(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        *error = "cannot create data directory " + dir.string() + ": " + ec.message();
        return false;
    }
    const auto probe = dir / ".write-test";
    {
        std::ofstream out(probe);
        if (!out || !(out << "ok") || !out.flush()) {
            *error = "data directory " + dir.string() + " is not writable";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "dolphin-park: %s (see --help)\n", message.c_str());
    return 2;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
    Options o;
    CLI::App cli{"Dolphin Park: a casual 3D game in a marine park", "dolphin-park"};
    float fixedDt = 0.0f;
    long frames = 0;
    double seconds = 0.0;
    std::string dataDir;
    std::string settings;
    cli.add_flag("--headless", o.headless, "Run without a window or audio device");
    auto* dtOpt = cli.add_option("--fixed-dt", fixedDt, "Fixed frame time in seconds (headless default 1/60)");
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after this many frames");
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many seconds of frame time");
    cli.add_option("--scene", o.scene, "Scene to start in");
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "Where saves, event files and the log go");
    auto* settingsOpt = cli.add_option("--settings", settings, "Settings file (TOML)");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, Fail(e.what())};
    }

    if (dtOpt->count() > 0) {
        if (!(fixedDt > 0.0f && fixedDt <= 1.0f)) return {std::nullopt, Fail("--fixed-dt must be in (0, 1] seconds")};
        o.fixedDtSeconds = fixedDt;
    }
    if (framesOpt->count() > 0) {
        if (frames < 0) return {std::nullopt, Fail("--frames must not be negative")};
        o.frames = frames;
    }
    if (secondsOpt->count() > 0) {
        if (!(seconds >= 0.0)) return {std::nullopt, Fail("--seconds must not be negative")};
        o.seconds = seconds;
    }
    o.dataDir = dataOpt->count() > 0 ? std::filesystem::path(dataDir) : DefaultDataDir();
    if (settingsOpt->count() > 0) o.settingsFile = settings;

    std::string error;
    if (!PrepareDataDir(o.dataDir, &error)) return {std::nullopt, Fail(error)};
    return {o, 0};
}

}  // namespace dp::app
