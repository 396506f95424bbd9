// The sky's, the water's and a glossy surface's pixel cost: whole frames at 1280x720 drawn
// at half scale into a hidden window, each showing mostly one pass, waited for with
// glFinish. The covered frame (a matte wall in front of everything) is the cost of the
// frame without them; the glossy one is that wall with its highlight per pixel. Run with
// a display (a virtual X server) and LIBGL_ALWAYS_SOFTWARE=1 for the software rasteriser;
// the CPU column is the whole process's, the rasteriser's worker threads included.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Gl {
    ~Gl() { renderer.reset(); }   // needs the context, so before the window
    dp::GlApi api = dp::GlApi::Core33;
    std::unique_ptr<dp::GlWindow> window;
    std::unique_ptr<dp::GlRenderer> renderer;
    dp::TextureHandle ripples;
    dp::MeshHandle wall;
};

// One profile at a time: the last made context is the current one, and the one that
// goes is still current while its renderer is destroyed.
Gl* Context(dp::GlApi api) {
    static std::unique_ptr<Gl> gl;
    if (gl && gl->api == api) return gl->renderer ? gl.get() : nullptr;
    gl.reset();
    gl = std::make_unique<Gl>();
    gl->api = api;
    dp::GlWindowOptions options;
    options.api = api;
    options.hidden = true;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    auto window = dp::GlWindow::Create(options);
    if (!window) return nullptr;
    gl->window = std::move(*window);
    auto renderer = dp::GlRenderer::Create(dp::GlRendererSettings{api});
    if (!renderer) return nullptr;
    gl->renderer = std::move(*renderer);
    gl->renderer->SetRenderScale(0.5f);
    // Smooth noise for the water's detail, like caustics: both fetches vary per pixel.
    dp::ImageData noise(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float v = 0.5f + 0.25f * std::sin(x * 0.19f + std::sin(y * 0.13f) * 2.0f) +
                            0.25f * std::sin(y * 0.23f + std::sin(x * 0.07f) * 3.0f);
            const auto c = static_cast<std::uint8_t>(std::lround(v * 255.0f));
            noise.Set(x, y, {c, c, c, 255});
        }
    }
    gl->ripples = gl->renderer->CreateTexture(noise);
    dp::MeshData wall;
    wall.positions = {{-1000, -1000, 0}, {-1000, 1000, 0}, {1000, -1000, 0}, {1000, 1000, 0}};
    wall.normals.assign(4, {0, 0, -1});
    wall.indices = {0, 1, 2, 2, 1, 3};
    gl->wall = gl->renderer->CreateMesh(wall);
    return gl.get();
}

enum Scene { kCovered, kGlossy, kSkyNoSun, kSkySun, kSkyUnderwater, kWaterAbove, kWaterBelow, kWaterAtSurface };

dp::RenderFrame FrameOf(const Gl& gl, Scene scene) {
    dp::RenderFrame frame;
    frame.sky.sunDirection = {0.0f, 0.5f, -1.0f};   // behind the camera
    frame.camera.position = {0.0f, 2.0f, 0.0f};
    frame.camera.rotation = glm::angleAxis(glm::radians(-10.0f), glm::vec3(1, 0, 0));   // a little up
    switch (scene) {
        case kCovered:
        case kGlossy:
        {
            dp::Material both;
            both.doubleSided = true;
            if (scene == kGlossy) {
                both.specular = 0.6f;
                both.shininess = 36.0f;
                frame.sky.sunDirection = {0.0f, -0.3f, 1.0f};   // from behind the camera onto the wall
                frame.sun.direction = {0.0f, -0.3f, 1.0f};
            }
            frame.items.push_back({gl.wall, both, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5))});
        }
            break;
        case kSkyNoSun: break;
        case kSkySun: frame.sky.sunDirection = {0.2f, 0.25f, 1.0f}; break;
        case kSkyUnderwater:
            frame.underwater.active = true;
            frame.camera.position.y = -2.0f;
            break;
        case kWaterAbove:
        case kWaterBelow:
        case kWaterAtSurface:
            frame.water.enabled = true;
            frame.water.size = {2000.0f, 2000.0f};
            frame.water.texture = gl.ripples;
            frame.water.timeSeconds = 3.0f;
            frame.camera.rotation = glm::angleAxis(glm::radians(scene == kWaterBelow ? -25.0f : 25.0f), glm::vec3(1, 0, 0));
            frame.camera.position.y = scene == kWaterAbove ? 3.0f : scene == kWaterBelow ? -3.0f : 0.0f;
            frame.underwater.active = scene == kWaterBelow;
            break;
    }
    return frame;
}

void BM_Frame(benchmark::State& state, dp::GlApi api, Scene scene) {
    Gl* gl = Context(api);
    if (gl == nullptr) {
        state.SkipWithError("no display or no GL context");
        return;
    }
    const dp::RenderFrame frame = FrameOf(*gl, scene);
    for (auto _ : state) {
        gl->renderer->BeginFrame(kWidth, kHeight);
        gl->renderer->Draw(frame);
        gl->renderer->EndFrame();
        glFinish();
    }
}

void Register() {
    struct Named { const char* name; Scene scene; };
    const Named scenes[] = {{"covered", kCovered},         {"glossy", kGlossy},           {"sky", kSkyNoSun},
                            {"sky_sun", kSkySun},          {"sky_underwater", kSkyUnderwater},
                            {"water_above", kWaterAbove},  {"water_below", kWaterBelow},
                            {"water_at_surface", kWaterAtSurface}};
    for (const dp::GlApi api : {dp::GlApi::Core33, dp::GlApi::Es30}) {
        for (const Named& s : scenes) {
            const std::string name = std::string(api == dp::GlApi::Es30 ? "es/" : "gl/") + s.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_Frame, api, s.scene)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
}
[[maybe_unused]] const int registered = (Register(), 0);

}  // namespace
