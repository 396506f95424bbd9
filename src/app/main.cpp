// dolphin-park: init, run the loop, close.
#include <cstdio>

#include "app/HeadlessLoop.h"
#include "app/Options.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"
#include "app/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlWindow.h"

int main(int argc, char** argv) {
    // Taken before anything else, so that run statistics measured from it include parsing and
    // loading.
    const auto processStart = dp::app::RunStats::Clock::now();
    auto parsed = dp::app::ParseOptions(argc, argv);
    // Without options the run ends here with the exit code the parser chose; the later setup
    // failures in this function return 2.
    if (!parsed.options) return parsed.exitCode;
    const dp::app::Options& options = *parsed.options;

    dp::app::Settings settings;
    if (!options.settingsFile.empty()) {
        auto loaded = dp::app::LoadSettings(options.settingsFile);
        if (!loaded.settings) {
            std::fprintf(stderr, "dolphin-park: %s\n", loaded.error.c_str());
            return 2;
        }
        settings = *loaded.settings;
    }
    // Applied after the settings file has replaced the whole struct, so the command line wins over
    // the file. An empty option leaves the file's value.
    if (!options.adsProfile.empty()) settings.adsProfile = options.adsProfile;

    std::vector<dp::app::ScriptAction> script;
    if (!options.inputFile.empty()) {
        auto loaded = dp::app::LoadInputScript(options.inputFile);
        if (!loaded.actions) {
            std::fprintf(stderr, "dolphin-park: %s\n", loaded.error.c_str());
            return 2;
        }
        script = std::move(*loaded.actions);
    }

    // The log is opened before either loop starts, and a data directory that cannot be written
    // ends the run.
    if (!dp::Log::SetFile((options.dataDir / "dolphin-park.log").string())) {
        std::fprintf(stderr, "dolphin-park: cannot write the log in %s\n", options.dataDir.string().c_str());
        return 2;
    }
    // Done before RunWindow, which creates the GL window and renderer.
    if (!options.headless) dp::PrepareSoftwareRasteriserThreads();
    const int code = options.headless ? dp::app::RunHeadless(options, settings, std::move(script), processStart)
                                      : dp::app::RunWindow(options, settings, std::move(script), processStart);
    dp::Log::CloseFile();
    return code;
}
