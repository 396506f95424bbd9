#pragma once
// Command-line options of the dolphin-park executable.

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace dp::app {

struct ScreenshotRequest {
    std::filesystem::path file;  // PNG
    long frame = 0;              // taken after this frame is drawn (1 = the first frame)
};

struct Options {
    bool headless = false;
    std::optional<float> fixedDtSeconds;  // headless default 1/60
    std::optional<long> frames;           // stop after this many frames
    std::optional<double> seconds;        // stop after this much game-loop time
    std::string scene;                    // start scene; empty = the default
    std::filesystem::path dataDir;        // saves, event files and the log
    std::filesystem::path settingsFile;   // TOML; empty: the usual place's file if any (DefaultSettingsFile)
    bool gles = false;                    // OpenGL ES 3.0 context instead of GL 3.3 core
    std::filesystem::path inputFile;      // scripted input; empty: none
    std::string adsProfile;               // empty: the settings' profile
    std::filesystem::path dataRoot;       // the game's data folder; empty: the settings', else the built-in
    std::optional<std::chrono::system_clock::time_point> clockStart;  // UTC start instant
    std::vector<ScreenshotRequest> screenshots;
    std::filesystem::path dumpStateFile;  // JSON written at exit; empty: none
    std::filesystem::path recordFile;     // scripted-input recording of the run; empty: none
    bool stats = false;                   // print a JSON line of timing figures at exit
    bool autoplay = false;                // the game plays itself (Autoplay.h)
    std::optional<long> autoplayLevels;   // ... and the run ends after this many level outcomes
};

struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode`
    int exitCode = 0;
};

// Parses and validates argv. Errors print one line on stderr and give exit code 2;
// --help prints the usage and gives 0.
ParseResult ParseOptions(int argc, char** argv);

// The default data directory: $XDG_DATA_HOME/dolphin-park, else ~/.local/share/dolphin-park,
// else beside the working directory; empty when there is no home and no working directory.
std::filesystem::path DefaultDataDir();

// Creates the directory if needed and checks a file can be written there.
Result<> PrepareDataDir(const std::filesystem::path& dir);

// "2024-05-01T12:00:00Z" (also with "+hh:mm"/"-hh:mm" offsets or fractional seconds).
// Nothing for a malformed instant or one outside 1970..2199 (then *outOfRange is set).
std::optional<std::chrono::system_clock::time_point> ParseUtcInstant(const std::string& text, bool* outOfRange = nullptr);

// The longest --seconds run accepted (about 30 years of frame time).
inline constexpr double kMaxRunSeconds = 1e9;
// The most frames a run may be asked for (the --seconds bound at 1000 frames a second, or
// what a long holds where it is 32 bits wide, as in the browser build).
inline constexpr long kMaxFrames = static_cast<long>(std::min<long long>(1000000000000LL, std::numeric_limits<long>::max()));

// "shot.png@300"; the last '@' splits, so file names may hold '@'.
std::optional<ScreenshotRequest> ParseScreenshotRequest(const std::string& text);

// The start instant of headless runs without --clock, so they repeat exactly.
std::chrono::system_clock::time_point DefaultHeadlessClockStart();

}  // namespace dp::app
