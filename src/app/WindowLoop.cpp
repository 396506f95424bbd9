#include "app/WindowLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <atomic>
#include <thread>

#include <SDL.h>

#include "app/AppWorld.h"
#include "app/HelpOverlay.h"
#include "app/InputRecorder.h"
#include "app/RunEnd.h"
#include "app/Screenshot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInputAdapter.h"
#include "engine/render/RenderScale.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/ControlBindings.h"
#include "game/art/Textures.h"
#include "game/scenes/GamePlayStage.h"

namespace dp::app {

namespace {

constexpr float kMaxFrameSeconds = 0.1f;  // a stall (debugger, drag) must not fling the game ahead

int Fail(const std::string& message) {
    std::fprintf(stderr, "dolphin-park: %s\n", message.c_str());
    return 2;
}

// The key list of the F1 help: the controls on screen, then the ones that always work.
std::vector<std::string> HelpText(const ControlBindings& bindings, World& world) {
    std::vector<std::string> all = bindings.HelpLines(world);
    if (world.Find("Joystick") != nullptr) all.push_back("WASD / arrows / left stick: swim");
    all.push_back("F11 / Alt+Enter: fullscreen    F1: hide help");
    return all;
}

}  // namespace

int RunWindow(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
              RunStats::Clock::time_point processStart) {
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    // Checked before SDL starts, whose own probing would print lines of its own.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER"))
        return Fail("no display to open a window on; run with --headless to play without one");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(std::string("no display to open a window on (") + SDL_GetError() +
                    "); run with --headless to play without one");
    // Without a display SDL falls back to its offscreen driver; only take that when asked
    // for by name (SDL_VIDEODRIVER), else a player would get a run with nothing to see.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver.empty()) && unset("SDL_VIDEODRIVER")) {
        SDL_Quit();
        return Fail("no display to open a window on; run with --headless to play without one");
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    // The sounds are made on a worker while the window, the context and the renderer come
    // up; a clip asked for before the worker got to it is made by whoever asks first.
    std::atomic<bool> stopSounds{false};
    std::jthread sounds;
    if (settings.audioEnabled) sounds = std::jthread([&stopSounds] { game::PrepareGamePlaySounds(stopSounds); });
    struct StopSounds {
        std::atomic<bool>& stop;
        ~StopSounds() { stop = true; }
    } stopOnReturn{stopSounds};

    // The sound device opens on a worker while the window comes up; nothing waits for it.
    std::unique_ptr<AudioBackend> audio =
        settings.audioEnabled ? AudioSystem::OpenDeviceInBackground() : std::make_unique<SilentAudioBackend>();

    GlWindowOptions windowOptions;
    windowOptions.width = settings.windowWidth;
    windowOptions.height = settings.windowHeight;
    windowOptions.api = options.gles || settings.gles ? GlApi::Es30 : GlApi::Core33;
    windowOptions.vsync = settings.vsync;
    GlWindowResult window = GlWindow::Create(windowOptions);
    if (!window.window) return Fail("cannot open the window: " + window.error);
    GlWindow& glWindow = *window.window;
    glWindow.SetIcon(game::GameIcon(64));
    bool fullscreen = settings.fullscreen;
    if (fullscreen) glWindow.SetFullscreen(true);

    GlRendererSettings rendererSettings;
    rendererSettings.api = glWindow.Api();
    rendererSettings.fontPath = settings.fontPath;
    rendererSettings.msaaSamples = settings.msaaSamples;
    if (!settings.textureFilter.empty()) rendererSettings.trilinear = settings.textureFilter == "trilinear";
    GlRendererResult renderer = GlRenderer::Create(rendererSettings);
    if (!renderer.renderer) return Fail("cannot start the renderer: " + renderer.error);
    GlRenderer& glRenderer = *renderer.renderer;
    RenderScaleOptions scaleOptions;
    scaleOptions.minScale = settings.minRenderScale;
    scaleOptions.frameBudgetSeconds = 1.0 / (settings.frameCap > 0 ? settings.frameCap : 60);
    if (glRenderer.IsSoftwareRasteriser()) scaleOptions.startScale = scaleOptions.minScale;
    RenderScaleController renderScale(scaleOptions);
    glRenderer.SetRenderScale(renderScale.Scale());

    AppWorldResult made = MakeAppWorld(options, settings, std::move(script), std::move(renderer.renderer), std::move(audio));
    if (!made.app) return Fail(made.error);
    AppWorld& app = *made.app;
    World& world = *app.world;
    Input& input = *world.GetSystem<Input>();
    RenderSystem& render = *world.GetSystem<RenderSystem>();
    // The one GL context lives as long as the process: shared meshes need no CPU copy once up.
    render.SetReleaseMeshData(true);
    const ControlBindings* bindings = world.GetSystem<ControlBindings>();
    // Hidden until asked for with F1: it would cover the play and menus.
    bool showHelp = false;
    const MeasureText measure = [&render](std::string_view text, float size) {
        return render.GetRenderer().MeasureText(text, size);
    };
    render.AddOverlay([&](UiLayer& layer, int width, int height) {
        if (showHelp && bindings != nullptr) DrawHelp(layer, width, height, HelpText(*bindings, world), measure);
    });

    auto syncSize = [&] {
        const int w = glWindow.DrawableWidth();
        const int h = glWindow.DrawableHeight();
        render.SetTargetSize(w, h);
        input.SetScreenSize(w, h);
    };
    syncSize();

    std::string error;
    if (!LoadStartScene(app, &error)) return Fail(error);

    SdlInputAdapter adapter;
    InputRecorder* recorder = world.GetSystem<InputRecorder>();
    if (recorder != nullptr) adapter.SetListener([recorder](const InputEvent& e) { recorder->NoteInput(e); });
    RunStats stats(processStart);
    std::vector<ScreenshotRequest> shots = options.screenshots;
    std::sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    std::size_t nextShot = 0;
    int exitCode = 0;
    long frames = 0;
    bool minimised = false;
    bool focused = true;
    auto last = RunStats::Clock::now();
    const auto frameBudget = settings.frameCap > 0 ? std::chrono::duration<double>(1.0 / settings.frameCap)
                                                   : std::chrono::duration<double>(0.0);

    // Separate reasons: focus coming back while an ad is up, or while minimised, resumes nothing.
    // Each window event sets only its own reason, so it leaves a scripted one alone.
    auto updateFocus = [&] { world.SetPaused(PauseReason::FocusLost, !focused && settings.pauseOnFocusLoss); };
    auto updateMinimised = [&] { world.SetPaused(PauseReason::Minimised, minimised); };

    while (!world.QuitRequested() && !RunLimitReached(options, frames, world.GetTime().RealTimeSeconds())) {
        const auto begin = RunStats::Clock::now();
        SDL_Event event;
        // Minimised: wait for events instead of spinning, the world keeps its slow pace.
        if (minimised && SDL_WaitEventTimeout(&event, 100) != 0) SDL_PushEvent(&event);
        while (SDL_PollEvent(&event) != 0) {
            if (recorder != nullptr) recorder->NoteWindowEvent(event);
            if (event.type == SDL_QUIT) world.Quit();
            if (event.type == SDL_WINDOWEVENT) {
                switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; updateFocus(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; updateFocus(); break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised = true; updateMinimised(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; updateMinimised(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: syncSize(); break;
                default: break;
                }
            }
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool altEnter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_F11 || altEnter) {
                    fullscreen = !fullscreen;
                    glWindow.SetFullscreen(fullscreen);
                    syncSize();
                    continue;  // Alt+Enter must not also press the Enter binding
                }
                if (key == SDLK_F1) showHelp = !showHelp;
            }
            adapter.HandleSdlEvent(input, event);
        }

        const auto now = RunStats::Clock::now();
        const float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        const float dt = options.fixedDtSeconds.value_or(std::clamp(measured, 0.0f, kMaxFrameSeconds));
        render.SetRenderingEnabled(!minimised);
        const long renderedBefore = render.FramesRendered();
        world.RunFrame(dt);
        ++frames;
        if (render.FramesRendered() > renderedBefore) {
            // Read before the swap: the frame may be in the back buffer itself. The time it
            // takes is not the frame's work.
            const auto shotsBegin = RunStats::Clock::now();
            while (nextShot < shots.size() && shots[nextShot].frame <= frames) {
                if (!WritePng(shots[nextShot].file, render.GetRenderer().ReadPixels(), &error)) {
                    std::fprintf(stderr, "dolphin-park: %s\n", error.c_str());
                    exitCode = 2;
                }
                ++nextShot;
            }
            const auto shotsTime = RunStats::Clock::now() - shotsBegin;
            glWindow.SwapBuffers();
            // The work of this frame, before any cap's sleep: what a lower resolution saves.
            glRenderer.SetRenderScale(
                renderScale.FrameDone(std::chrono::duration<double>(RunStats::Clock::now() - begin - shotsTime).count()));
        }
        if (frameBudget.count() > 0.0) {
            const auto spent = RunStats::Clock::now() - begin;
            if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
        }
        stats.FrameDone(begin, RunStats::Clock::now());
    }
    for (; nextShot < shots.size(); ++nextShot) {
        std::fprintf(stderr, "dolphin-park: the run ended before frame %ld for screenshot %s\n", shots[nextShot].frame,
                     shots[nextShot].file.string().c_str());
        exitCode = 2;
    }
    stats.SetRenderScale(glRenderer.RenderScale());
    const int finish = FinishRun(options, world, app.store.get());
    if (options.stats) std::printf("%s\n", stats.Json().c_str());
    return exitCode != 0 ? exitCode : finish;
}

}  // namespace dp::app
