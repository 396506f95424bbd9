#pragma once

// A hidden window for the tests that draw. Where the machine has no display, or SDL cannot
// start its video there, `skip` says so and the test skips instead of failing.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/gl/GlWindow.h"

namespace dp::test {

struct TestGlWindow {
    std::unique_ptr<GlWindow> window;
    std::string skip;    // set: nothing to draw on here
    std::string error;   // set: a display, but the window failed
};

inline TestGlWindow OpenTestGlWindow(int width, int height, GlApi api = GlApi::Core33) {
    TestGlWindow opened;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        opened.skip = "no display";
        return opened;
    }
    GlWindowOptions options;
    options.api = api;
    options.hidden = true;
    options.width = width;
    options.height = height;
    options.vsync = false;
    Result<std::unique_ptr<GlWindow>> made = GlWindow::Create(options);
    if (made) {
        opened.window = std::move(*made);
    } else if (made.error().rfind("cannot start video", 0) == 0) {
        opened.skip = made.error();
    } else {
        opened.error = made.error();
    }
    return opened;
}

}  // namespace dp::test
