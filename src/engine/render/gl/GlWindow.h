#pragma once
// An SDL window with an OpenGL context for GlRenderer: GL 3.3 core by default, or
// OpenGL ES 3.0 (the phone profile) on request. Vsync is on when the driver allows it.
// The caller owns the window; SDL's video subsystem is started here and stopped with
// the last window.

#include <memory>
#include <string>

#include "base/Result.h"
#include "engine/render/ImageData.h"

struct SDL_Window;

namespace dp {

enum class GlApi { Core33, Es30 };

struct GlWindowOptions {
    std::string title = "Dolphin Park";
    int width = 1280;
    int height = 720;
    GlApi api = GlApi::Core33;
    bool hidden = false;      // offscreen rendering for tests and screenshots
    bool resizable = true;
    bool vsync = true;
    // A depth buffer at the window's size, 4 bytes a pixel whether drawn into or not: on a
    // software rasteriser a scene at full scale is drawn straight into the window against
    // it, sparing a full-size copy a frame; at a smaller scale it goes unused.
    bool depthBuffer = true;
};

class GlWindow;

// Call before any thread starts (it sets an environment variable). Mesa's software
// rasteriser starts one thread per core, and the game's own thread shares those cores:
// each time it runs, one core's share of the tiles waits, and the frame with it. A couple
// more, smaller shares even that out. A value the user set is kept; GPU drivers ignore it.
void PrepareSoftwareRasteriserThreads();

class GlWindow {
public:
    // Fails (with the reason) when there is no display or the context cannot be made.
    static Result<std::unique_ptr<GlWindow>> Create(const GlWindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    GlApi Api() const { return api_; }
    void SwapBuffers();
    void MakeCurrent();
    // The drawable size in pixels (differs from the window size on high-density screens).
    int DrawableWidth() const;
    int DrawableHeight() const;
    void SetFullscreen(bool fullscreen);
    // The picture the desktop shows for the window (title bar, task switcher).
    void SetIcon(const ImageData& icon);
    // The SDL_Window*, for event handling by the app.
    void* NativeWindow() const { return window_; }

private:
    GlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlApi api_ = GlApi::Core33;
};

}  // namespace dp
