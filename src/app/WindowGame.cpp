#include "app/WindowGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "app/ErrorLine.h"
#include "app/HelpOverlay.h"
#include "app/InputRecorder.h"
#include "app/RunEnd.h"
#include "app/Screenshot.h"
#include "app/WindowPause.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/ControlBindings.h"
#include "game/art/Textures.h"
#include "game/scenes/GamePlayStage.h"

namespace dp::app {

namespace {

constexpr float kMaxFrameSeconds = 0.1f;  // a stall (debugger, drag) must not fling the game ahead
constexpr const char* kNoDisplay = "no display to open a window on; run with --headless to play without one";

bool Unset(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr || *v == '\0';
}

// The key list of the F1 help: the controls on screen, then the ones that always work.
std::vector<std::string> HelpText(const ControlBindings& bindings, World& world) {
    std::vector<std::string> all = bindings.HelpLines(world);
    if (world.Find("Joystick") != nullptr) all.push_back("WASD / arrows / left stick: swim");
    all.push_back("F11 / Alt+Enter: fullscreen    F1: hide help");
    return all;
}

}  // namespace

WindowGame::WindowGame(const Options& options, const Settings& settings) : options_(options), settings_(settings) {}

WindowGame::~WindowGame() = default;

Result<std::unique_ptr<WindowGame>> WindowGame::Open(const Options& options, const Settings& settings,
                                                     std::vector<ScriptAction> script) {
    // Checked before SDL starts, whose own probing would print lines of its own.
    if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("SDL_VIDEODRIVER")) return Failure{kNoDisplay};
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Failure{std::string("no display to open a window on (") + SDL_GetError() +
                       "); run with --headless to play without one"};
    }
    // Without a display SDL falls back to its offscreen driver; only take that when asked
    // for by name (SDL_VIDEODRIVER), else a player would get a run with nothing to see.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver.empty()) && Unset("SDL_VIDEODRIVER")) {
        SDL_Quit();
        return Failure{kNoDisplay};
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    std::unique_ptr<WindowGame> game(new WindowGame(options, settings));
    if (Result<> started = game->Start(std::move(script)); !started) return Failure{started.error()};
    return game;
}

Result<> WindowGame::Start(std::vector<ScriptAction> script) {
    if (settings_.audioEnabled) sounds_ = std::jthread([this] { game::PrepareGamePlaySounds(stopSounds_); });
    // The sound device opens on a worker while the window comes up; nothing waits for it.
    std::unique_ptr<AudioBackend> audio =
        settings_.audioEnabled ? AudioSystem::OpenDeviceInBackground() : std::make_unique<SilentAudioBackend>();

    GlWindowOptions windowOptions;
    windowOptions.width = settings_.windowWidth;
    windowOptions.height = settings_.windowHeight;
    windowOptions.api = options_.gles || settings_.gles ? GlApi::Es30 : GlApi::Core33;
    windowOptions.vsync = settings_.vsync;
    // Only a scene always at full scale is drawn against the window's own depth buffer; with
    // the scale free to drop, the buffer would be memory the frames mostly leave unused.
    windowOptions.depthBuffer = settings_.minRenderScale >= 1.0f;
    Result<std::unique_ptr<GlWindow>> window = GlWindow::Create(windowOptions);
    if (!window) return Failure{"cannot open the window: " + window.error()};
    window_ = std::move(*window);
    window_->SetIcon(game::GameIcon(64));
    fullscreen_ = settings_.fullscreen;
    if (fullscreen_) window_->SetFullscreen(true);

    GlRendererSettings rendererSettings;
    rendererSettings.api = window_->Api();
    rendererSettings.fontPath = settings_.fontPath;
    rendererSettings.msaaSamples = settings_.msaaSamples;
    if (!settings_.textureFilter.empty()) rendererSettings.trilinear = settings_.textureFilter == "trilinear";
    Result<std::unique_ptr<GlRenderer>> renderer = GlRenderer::Create(rendererSettings);
    if (!renderer) return Failure{"cannot start the renderer: " + renderer.error()};
    renderer_ = renderer->get();
    RenderScaleOptions scaleOptions;
    scaleOptions.minScale = settings_.minRenderScale;
    scaleOptions.frameBudgetSeconds = 1.0 / (settings_.frameCap > 0 ? settings_.frameCap : 60);
    if (renderer_->IsSoftwareRasteriser()) scaleOptions.startScale = scaleOptions.minScale;
    renderScale_ = std::make_unique<RenderScaleController>(scaleOptions);
    renderer_->SetRenderScale(renderScale_->Scale());

    Result<AppWorld> made = MakeAppWorld(options_, settings_, std::move(script), std::move(*renderer), std::move(audio));
    if (!made) return Failure{made.error()};
    app_ = std::move(*made);
    World& world = *app_->world;
    input_ = world.GetSystem<Input>();
    render_ = world.GetSystem<RenderSystem>();
    // The one GL context lives as long as the process: shared meshes need no CPU copy once up.
    render_->SetReleaseMeshData(true);
    const ControlBindings* bindings = world.GetSystem<ControlBindings>();
    const MeasureText measure = [this](std::string_view text, float size) {
        return render_->GetRenderer().MeasureText(text, size);
    };
    render_->AddOverlay([this, bindings, measure](UiLayer& layer, int width, int height) {
        if (showHelp_ && bindings != nullptr) DrawHelp(layer, width, height, HelpText(*bindings, *app_->world), measure);
    });
    SyncSize();

    if (Result<> started = LoadStartScene(*app_); !started) return started;

    recorder_ = world.GetSystem<InputRecorder>();
    if (recorder_ != nullptr) adapter_.SetListener([this](const InputEvent& e) { recorder_->NoteInput(e); });
    shots_ = options_.screenshots;
    std::sort(shots_.begin(), shots_.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    last_ = RunStats::Clock::now();
    return {};
}

void WindowGame::SyncSize() {
    const int w = window_->DrawableWidth();
    const int h = window_->DrawableHeight();
    render_->SetTargetSize(w, h);
    input_->SetScreenSize(w, h);
}

bool WindowGame::Done() const {
    const World& world = *app_->world;
    return world.QuitRequested() || RunLimitReached(options_, frames_, world.GetTime().RealTimeSeconds());
}

float WindowGame::RenderScale() const { return renderer_->RenderScale(); }

void WindowGame::HandleEvents() {
    World& world = *app_->world;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        const WindowSignal signal = adapter_.HandleSdlEvent(*input_, event);
        if (recorder_ != nullptr) recorder_->NoteWindowSignal(signal);
        if (signal.close) world.Quit();
        if (signal.change) OnWindowChange(*signal.change);
        if (signal.toggleFullscreen) {
            fullscreen_ = !fullscreen_;
            window_->SetFullscreen(fullscreen_);
        }
        if (signal.resized || signal.toggleFullscreen) SyncSize();
        if (signal.toggleHelp) showHelp_ = !showHelp_;
    }
}

void WindowGame::OnWindowChange(WindowChange change) {
    // Each change sets only its own reason, so it leaves a scripted one alone.
    ApplyWindowChange(*app_->world, change, settings_.pauseOnFocusLoss);
    if (change == WindowChange::Minimised) minimised_ = true;
    if (change == WindowChange::Restored) minimised_ = false;
}

void WindowGame::Step() {
    const auto begin = RunStats::Clock::now();
    HandleEvents();
    const auto now = RunStats::Clock::now();
    const float measured = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    const float dt = options_.fixedDtSeconds.value_or(std::clamp(measured, 0.0f, kMaxFrameSeconds));
    render_->SetRenderingEnabled(!minimised_);
    const long renderedBefore = render_->FramesRendered();
    app_->world->RunFrame(dt);
    ++frames_;
    if (render_->FramesRendered() > renderedBefore) DrawDone(begin);
}

void WindowGame::DrawDone(RunStats::Clock::time_point begin) {
    // Read before the swap: the frame may be in the back buffer itself. The time it takes
    // is not the frame's work.
    const auto shotsBegin = RunStats::Clock::now();
    while (nextShot_ < shots_.size() && shots_[nextShot_].frame <= frames_) {
        if (Result<> written = WritePng(shots_[nextShot_].file, render_->GetRenderer().ReadPixels()); !written) {
            PrintErrorLine(written.error());
            exitCode_ = 2;
        }
        ++nextShot_;
    }
    const auto shotsTime = RunStats::Clock::now() - shotsBegin;
    window_->SwapBuffers();
    // The work of this frame, before any cap's sleep: what a lower resolution saves. A frame
    // that warmed a program spent its time in the driver's code building, which no resolution
    // saves: it would only push the next scene's resolution down.
    const int warmSteps = renderer_->WarmUpStepsDone();
    const bool warmed = warmSteps != warmStepsSeen_;
    warmStepsSeen_ = warmSteps;
    if (warmed) return;
    renderer_->SetRenderScale(renderScale_->FrameDone(
        std::chrono::duration<double>(RunStats::Clock::now() - begin - shotsTime).count()));
}

int WindowGame::Finish() {
    for (; nextShot_ < shots_.size(); ++nextShot_) {
        PrintErrorLine("the run ended before frame " + std::to_string(shots_[nextShot_].frame) + " for screenshot " +
                       OneLine(shots_[nextShot_].file.string(), kEchoedValueBytes));
        exitCode_ = 2;
    }
    const int finish = FinishRun(options_, *app_->world, app_->store.get());
    return exitCode_ != 0 ? exitCode_ : finish;
}

}  // namespace dp::app
