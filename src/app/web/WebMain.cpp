// dolphin-park in a browser page: the same game in a window (WindowGame.h), one Step per
// animation frame of the page. The page's shell (web/shell.html) has mounted the save folder
// on IndexedDB and loaded its files before main runs; it writes them back after each change.
// The page going hidden is the app going to the background: the game pauses as when the
// window is minimised, and no frame runs until the page is shown again.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RunStats.h"
#include "app/Settings.h"
#include "app/StateDump.h"
#include "app/WindowGame.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The page's shell (web/shell.html) listens for these.
EM_JS(void, dp_page_frame, (int frame, double ms), { if (Module.onGameFrame) Module.onGameFrame(frame, ms); });
EM_JS(void, dp_page_end, (int code), { if (Module.onGameEnd) Module.onGameEnd(code); });
EM_JS(void, dp_page_error, (const char* text), { if (Module.onGameError) Module.onGameError(UTF8ToString(text)); });
EM_JS(int, dp_page_width, (), { return Math.max(1, window.innerWidth | 0); });
EM_JS(int, dp_page_height, (), { return Math.max(1, window.innerHeight | 0); });

namespace {

struct WebRun {
    dp::app::Options options;
    dp::app::Settings settings;
    std::unique_ptr<dp::app::WindowGame> game;
    long frames = 0;
    bool finished = false;
    std::string lastState;  // what dp_state last handed out
};

// Lives as long as the page: the main loop outlives main's own stack.
WebRun* run = nullptr;

void Finish() {
    if (run->finished) return;
    run->finished = true;
    emscripten_cancel_main_loop();
    const int code = run->game->Finish();
    dp::Log::CloseFile();
    dp_page_end(code);
}

void Frame() {
    if (run->finished) return;
    if (run->game->Done()) {
        Finish();
        return;
    }
    const auto begin = dp::app::RunStats::Clock::now();
    run->game->Step();
    ++run->frames;
    const double ms = std::chrono::duration<double, std::milli>(dp::app::RunStats::Clock::now() - begin).count();
    dp_page_frame(static_cast<int>(run->frames), ms);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (run == nullptr || !run->game || run->finished) return EM_FALSE;
    run->game->OnWindowChange(event->hidden != 0 ? dp::WindowChange::Minimised : dp::WindowChange::Restored);
    return EM_FALSE;
}

}  // namespace

// For the page and its tests: the game's state as --dump-state writes it, and where a
// control is on the canvas, in canvas pixels from its bottom-left corner as the game lays out ("x y w h", empty
// when it is not there), and
// what a shown text says.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dp_state() {
    if (run == nullptr || !run->game) return "";
    run->lastState = dp::app::DumpState(run->game->GetWorld(), run->game->Store());
    return run->lastState.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* dp_control_rect(const char* name) {
    static std::string text;
    text.clear();
    if (run == nullptr || !run->game) return "";
    const dp::SceneObject* object = run->game->GetWorld().Find(name);
    const auto* rect = object != nullptr && object->ActiveInHierarchy() ? object->GetComponent<dp::RectTransform>() : nullptr;
    if (rect == nullptr) return "";
    const dp::UiRect r = rect->ScreenRect();
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.1f %.1f %.1f %.1f", r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y);
    text = buffer;
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* dp_control_text(const char* name) {
    static std::string text;
    text.clear();
    if (run == nullptr || !run->game) return "";
    const dp::SceneObject* object = run->game->GetWorld().Find(name);
    const auto* label = object != nullptr && object->ActiveInHierarchy() ? object->GetComponent<dp::Text>() : nullptr;
    if (label != nullptr) text = label->text;
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE float dp_render_scale() {
    return run != nullptr && run->game ? run->game->RenderScale() : 0.0f;
}

int main(int argc, char** argv) {
    const auto processStart = dp::app::RunStats::Clock::now();
    // The page's own arguments (the shell passes them from the address), then where the
    // browser keeps the game's files: its data in the package, its saves on IndexedDB.
    std::vector<std::string> args(argv, argv + argc);
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    for (const char* fixed : {"--data-root", "/game/data", "--data-dir", "/saves", "--gles"}) args.emplace_back(fixed);
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    auto parsed = dp::app::ParseOptions(static_cast<int>(pointers.size()), pointers.data());
    if (!parsed.options) return parsed.exitCode;

    run = new WebRun();
    run->options = *parsed.options;
    // The canvas fills the page: the window starts at the page's size, and SDL follows the
    // page's size from then on.
    if (!run->options.settingsFile.empty()) {
        auto loaded = dp::app::LoadSettings(run->options.settingsFile);
        if (!loaded) {
            std::fprintf(stderr, "dolphin-park: %s\n", loaded.error().c_str());
            dp_page_error(loaded.error().c_str());
            return 2;
        }
        run->settings = *loaded;
    }
    run->settings.windowWidth = dp_page_width();
    run->settings.windowHeight = dp_page_height();
    if (!run->options.adsProfile.empty()) run->settings.adsProfile = run->options.adsProfile;

    if (!dp::Log::SetFile((run->options.dataDir / "dolphin-park.log").string())) {
        std::fprintf(stderr, "dolphin-park: cannot write the log in %s\n", run->options.dataDir.string().c_str());
        return 2;
    }
    dp::Result<std::unique_ptr<dp::app::WindowGame>> opened = dp::app::WindowGame::Open(run->options, run->settings, {});
    if (!opened) {
        std::fprintf(stderr, "dolphin-park: %s\n", opened.error().c_str());
        dp_page_error(opened.error().c_str());
        return 2;
    }
    run->game = std::move(*opened);
    (void)processStart;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // 0: the page's animation frame paces the steps, whatever the display's rate.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
