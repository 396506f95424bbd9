#pragma once
// The game in a window, one frame at a time, for whichever driver paces it (the desktop
// loop in WindowLoop.h; a browser's main-loop callback). Open does the set-up: SDL, GL 3.3
// core (or ES 3.0 with --gles) at the settings' size, resizable, the renderer, the world and
// its start scene. Step runs exactly one frame: the window's events in (SdlInputAdapter.h
// translates them), one world frame with the measured frame time clamped at 0.1 s (or
// --fixed-dt), the draw, the screenshots due, the swap. It never sleeps: the frame cap and
// the idle wait while minimised are the driver's (only the swap waits, for vsync where the
// window has it; a browser presents the frame itself). Losing focus and being
// minimised are two reasons to pause (WindowPause.h); nothing is drawn while minimised.
// F11 or Alt+Enter toggles fullscreen, F1 the help overlay.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppWorld.h"
#include "app/Options.h"
#include "app/RunStats.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"
#include "base/Result.h"
#include "engine/input/sdl/SdlInputAdapter.h"
#include "engine/render/RenderScale.h"

namespace dp {
class GlWindow;
class GlRenderer;
class Input;
class RenderSystem;
}  // namespace dp

namespace dp::app {

class InputRecorder;

class WindowGame {
public:
    // Fails, with one line saying why, when there is no display or the window, the
    // renderer, the world or the start scene cannot be made.
    static Result<std::unique_ptr<WindowGame>> Open(const Options& options, const Settings& settings,
                                                    std::vector<ScriptAction> script);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    void Step();
    // The game quit, the window was closed or --frames/--seconds is reached.
    bool Done() const;
    // Nothing is drawn: a driver may wait for the window's events instead of stepping at pace.
    bool Minimised() const { return minimised_; }
    float RenderScale() const;
    World& GetWorld() { return *app_->world; }
    const KeyValueStore* Store() const { return app_->store.get(); }
    // A change the platform reports outside the window's own events (a browser page going
    // hidden and shown again), taken as the window's own.
    void OnWindowChange(WindowChange change);
    // After the last step: reports screenshots the run never reached and writes what the
    // run leaves behind (RunEnd.h). The process exit code.
    int Finish();

private:
    struct StopFlag {
        std::atomic<bool>& stop;
        ~StopFlag() { stop = true; }
    };

    WindowGame(const Options& options, const Settings& settings);
    Result<> Start(std::vector<ScriptAction> script);
    void HandleEvents();
    void SyncSize();
    void DrawDone(RunStats::Clock::time_point begin);

    const Options& options_;
    const Settings& settings_;
    // The sounds are made on a worker while the window, the context and the renderer come
    // up; it is told to stop once everything else is gone.
    std::atomic<bool> stopSounds_{false};
    std::jthread sounds_;
    StopFlag stopOnClose_{stopSounds_};
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<RenderScaleController> renderScale_;
    std::optional<AppWorld> app_;
    GlRenderer* renderer_ = nullptr;  // owned by the world's render system
    int warmStepsSeen_ = 0;           // the renderer's warm-up steps done as of the last frame
    RenderSystem* render_ = nullptr;
    Input* input_ = nullptr;
    InputRecorder* recorder_ = nullptr;
    SdlInputAdapter adapter_;

    std::vector<ScreenshotRequest> shots_;  // by frame
    std::size_t nextShot_ = 0;
    int exitCode_ = 0;
    long frames_ = 0;
    bool fullscreen_ = false;
    bool showHelp_ = false;  // hidden until asked for with F1: it would cover the play and menus
    bool minimised_ = false;
    RunStats::Clock::time_point last_;
};

}  // namespace dp::app
