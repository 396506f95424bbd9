// Without --settings the game reads the player's file in the usual place; a damaged one is
// reported on one line and the defaults are played with; --settings always wins.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppProcess.h"

namespace {

namespace fs = std::filesystem;

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(SettingsPlace, TheUsualPlaceIsReadAndADamagedFileFallsBackToTheDefaults) {
    dp::test::TempDir tmp("settings-place");
    const fs::path xdg = tmp.path / "config";
    const fs::path home = tmp.path / "home";
    const fs::path explicitFile = tmp.path / "explicit.toml";
    Write(explicitFile, "[window]\nwidth = 800\n");
    // A data root that does not exist shows that a file was applied: the run ends on it.
    const std::string missingRoot = "[paths]\ndata_root = \"" + (tmp.path / "no-such-root").string() + "\"\n";
    struct Case {
        std::string name;
        std::string env;          // prefixed to the command
        fs::path file;            // where the case's settings file is written
        std::string text;
        std::string extraFlags;
        int exitCode;
        std::string errMentions;  // empty: stderr must be empty
    } cases[] = {
        {"xdg applied", "XDG_CONFIG_HOME=" + xdg.string(), xdg / "dolphin-park" / "settings.toml", missingRoot, "", 2,
         "no ad data in " + (tmp.path / "no-such-root").string()},
        {"home fallback applied", "env -u XDG_CONFIG_HOME HOME=" + home.string(),
         home / ".config" / "dolphin-park" / "settings.toml", missingRoot, "", 2, "no-such-root"},
        // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say: the home's file counts.
        {"relative xdg ignored", "XDG_CONFIG_HOME=relative HOME=" + home.string(),
         home / ".config" / "dolphin-park" / "settings.toml", missingRoot, "", 2, "no-such-root"},
        {"explicit wins", "XDG_CONFIG_HOME=" + xdg.string(), xdg / "dolphin-park" / "settings.toml", missingRoot,
         "--settings " + explicitFile.string(), 0, ""},
        {"damaged toml", "XDG_CONFIG_HOME=" + xdg.string(), xdg / "dolphin-park" / "settings.toml", "[window\nwidth = ",
         "", 0, "playing with the default settings"},
        {"unknown key", "XDG_CONFIG_HOME=" + xdg.string(), xdg / "dolphin-park" / "settings.toml",
         "[window]\nwidht = 640\n", "", 0, "unknown key \"window.widht\"; playing with the default settings"},
        {"no file", "XDG_CONFIG_HOME=" + (tmp.path / "empty").string(), {}, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(xdg);
        fs::remove_all(home);
        if (!c.file.empty()) Write(c.file, c.text);
        const fs::path data = tmp.path / ("data-" + std::to_string(&c - cases));
        const dp::test::AppRun run = dp::test::RunDolphinPark(
            "--headless --frames 5 --data-dir " + data.string() + " " + c.extraFlags, tmp.path, c.env);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        if (c.errMentions.empty()) {
            EXPECT_EQ(run.err, "") << c.name;
        } else {
            EXPECT_EQ(Lines(run.err), 1) << c.name << "\n" << run.err;
            EXPECT_NE(run.err.find(c.errMentions), std::string::npos) << c.name << "\n" << run.err;
        }
        // The damaged file is the player's: it is reported, never rewritten or moved.
        if (!c.file.empty()) {
            EXPECT_EQ(dp::test::ReadText(c.file), c.text) << c.name;
        }
        if (c.exitCode == 0 && !c.errMentions.empty()) {
            const std::string log = dp::test::ReadText(data / "dolphin-park.log");
            EXPECT_NE(log.find("[warning] " + c.file.string()), std::string::npos) << c.name << "\n" << log;
        }
    }
}

}  // namespace
