// dolphin-park: init, run the loop, close.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <malloc.h>

#include "app/ErrorLine.h"
#include "app/HeadlessLoop.h"
#include "app/Options.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"
#include "app/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlWindow.h"

namespace {

// Big buffers (render targets, textures, meshes on their way to the driver) get pages of
// their own, which go back to the system when freed. By default glibc raises this
// threshold each time such a buffer is freed, so the next ones land in the heap; after a
// few render-scale changes the old targets' pages stayed resident behind newer
// allocations (measured: 4 to 8 MB more by the time the scale had moved a few steps).
void KeepBigBuffersOutOfTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A fixed threshold also fixes the trim threshold at its small default, and the heap's
    // top was then given back and faulted in again several times a frame.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = dp::app::RunStats::Clock::now();
    KeepBigBuffersOutOfTheHeap();
    auto parsed = dp::app::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const dp::app::Options& options = *parsed.options;

    dp::app::Settings settings;
    if (!options.settingsFile.empty()) {
        auto loaded = dp::app::LoadSettings(options.settingsFile);
        if (!loaded) {
            dp::app::PrintErrorLine(loaded.error());
            return 2;
        }
        settings = *loaded;
    }
    // The player's own file in the usual place: a damaged one must not keep the game from
    // starting, so it is reported on one line and the defaults are played with.
    std::string settingsWarning;
    if (options.settingsFile.empty()) {
        const std::filesystem::path file = dp::app::DefaultSettingsFile();
        std::error_code ec;
        if (!file.empty() && std::filesystem::exists(file, ec)) {
            auto loaded = dp::app::LoadSettings(file);
            if (loaded) {
                settings = *loaded;
            } else {
                settingsWarning = loaded.error() + "; playing with the default settings";  // logged below
            }
        }
    }
    if (!options.adsProfile.empty()) settings.adsProfile = options.adsProfile;

    std::vector<dp::app::ScriptAction> script;
    if (!options.inputFile.empty()) {
        auto loaded = dp::app::LoadInputScript(options.inputFile);
        if (!loaded) {
            dp::app::PrintErrorLine(loaded.error());
            return 2;
        }
        script = std::move(*loaded);
    }

    if (!dp::Log::SetFile((options.dataDir / "dolphin-park.log").string())) {
        dp::app::PrintErrorLine("cannot write the log in " + dp::OneLine(options.dataDir.string(), dp::kEchoedValueBytes));
        return 2;
    }
    if (!settingsWarning.empty()) dp::Log::Warning(settingsWarning);
    if (!options.headless) dp::PrepareSoftwareRasteriserThreads();
    const int code = options.headless ? dp::app::RunHeadless(options, settings, std::move(script), processStart)
                                      : dp::app::RunWindow(options, settings, std::move(script), processStart);
    dp::Log::CloseFile();
    return code;
}
