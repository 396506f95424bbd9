#include "engine/render/gl/GlWindow.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#endif

namespace dp {

void PrepareSoftwareRasteriserThreads() {
#ifdef __EMSCRIPTEN__
    // The browser's GL is its own, however it draws.
    return;
#else
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set != nullptr && *set != '\0') return;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return;
    // Measured on two cores: 99th-percentile frame 20 ms with two threads, 16 with four.
    const int threads = std::clamp(CPU_COUNT(&cpus) + 2, 2, 16);
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
#endif
}

namespace {

// SDL's video subsystem is reference-counted by SDL itself; each window holds one count.
Result<> StartVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Failure{std::string("cannot start video: ") + SDL_GetError()};
    return {};
}

}  // namespace

Result<std::unique_ptr<GlWindow>> GlWindow::Create(const GlWindowOptions& options) {
    if (Result<> video = StartVideo(); !video) return Failure{video.error()};

    SDL_GL_ResetAttributes();
    if (options.api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
    // The renderer draws into its own targets and only copies colour here: a depth buffer
    // at the canvas's size would be memory nothing reads.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBuffer ? 24 : 0);
#endif

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) {
        Failure failure{std::string("cannot create window: ") + SDL_GetError()};
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return failure;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Failure failure{std::string("cannot create ") + (options.api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                       " context: " + SDL_GetError()};
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return failure;
    }
    SDL_GL_MakeCurrent(window, context);
    // Adaptive vsync first, plain vsync next; without either the app's frame cap applies.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    std::unique_ptr<GlWindow> made(new GlWindow());
    made->window_ = window;
    made->context_ = context;
    made->api_ = options.api;
    return made;
}

GlWindow::~GlWindow() {
    // The context goes before its window, and the video count taken in Create goes last.
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::SwapBuffers() {
#ifdef __EMSCRIPTEN__
    // The page shows the canvas by itself once the frame's callback returns, and its GL runs
    // in another process: without waiting for it here, a frame would look free of the
    // drawing's cost and the render scale would never come down. WebGL's finish does not
    // wait; reading back one pixel does.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#endif
    SDL_GL_SwapWindow(window_);
}

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

int GlWindow::DrawableWidth() const {
    int w = 0;
    int h = 0;
    // Asked afresh on each call, so the result follows resizing and fullscreen changes.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::DrawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlWindow::SetFullscreen(bool fullscreen) {
    // The desktop variant keeps the display's current mode instead of switching resolution; 0
    // returns to a window.
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::SetIcon(const ImageData& icon) {
    if (!CheckImage(icon).empty()) return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

}  // namespace dp
