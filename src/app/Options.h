#pragma once
// Command-line options of the dolphin-park executable.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dp::app {

struct Options {
    bool headless = false;
    std::optional<float> fixedDtSeconds;  // headless default 1/60
    std::optional<long> frames;           // stop after this many frames
    std::optional<double> seconds;        // stop after this much game-loop time
    std::string scene;                    // start scene; empty = the default
    std::filesystem::path dataDir;        // saves, event files and the log
    std::filesystem::path settingsFile;   // TOML
};

struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode`
    int exitCode = 0;
};

// Parses and validates argv. Errors print one line on stderr and give exit code 2;
// --help prints the usage and gives 0.
ParseResult ParseOptions(int argc, char** argv);

// The default data directory: $XDG_DATA_HOME/dolphin-park, else ~/.local/share/dolphin-park.
std::filesystem::path DefaultDataDir();

// Creates the directory if needed and checks a file can be written there.
bool PrepareDataDir(const std::filesystem::path& dir, std::string* error);

}  // namespace dp::app
