// Renders known frames into a hidden window on both GL profiles and checks the pixels.
// Skips when there is no display (run under a virtual X server for these).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/TestMeshes.h"
#include "support/TestGlWindow.h"

namespace dp {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class GlRendererTest : public ::testing::TestWithParam<GlApi> {
protected:
    void SetUp() override {
        test::TestGlWindow opened = test::OpenTestGlWindow(kWidth, kHeight, GetParam());
        if (!opened.skip.empty()) GTEST_SKIP() << opened.skip;
        ASSERT_TRUE(opened.window) << opened.error;
        window_ = std::move(opened.window);
        Result<std::unique_ptr<GlRenderer>> renderer = GlRenderer::Create(GlRendererSettings{GetParam()});
        ASSERT_TRUE(renderer) << renderer.error();
        renderer_ = std::move(*renderer);
    }

    void TearDown() override {
        renderer_.reset();   // needs the context, so before the window
        window_.reset();
    }

    // Camera at z = -5 looking down +z; a plain sky whose top and horizon differ.
    static RenderFrame BasicFrame() {
        RenderFrame frame;
        frame.camera.position = {0.0f, 0.0f, -5.0f};
        frame.sky.zenithColour = {0.1f, 0.3f, 0.9f};
        frame.sky.horizonColour = {0.6f, 0.8f, 1.0f};
        frame.sky.sunDirection = {0.0f, 1.0f, 0.0f};   // straight up, out of view
        frame.sun.direction = {0.2f, -0.5f, 1.0f};     // lights the faces that look at the camera
        return frame;
    }

    // A unit quad at the origin whose front faces along z times `facing` (-1: the camera).
    static MeshData CentreQuad(float facing) {
        MeshData quad;
        test::AddQuad(quad, {0, 0, 0}, {0, 0, facing}, {0, 1, 0}, 1.0f);
        return quad;
    }

    // A renderer of its own on this window's context, along one path through the targets.
    std::unique_ptr<GlRenderer> MakeRenderer(int msaa, bool toWindow, float scale) {
        GlRendererSettings settings{GetParam()};
        settings.msaaSamples = msaa;
        settings.drawToWindow = toWindow;
        Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create(settings);
        EXPECT_TRUE(made) << made.error();
        if (!made) return nullptr;
        (*made)->SetRenderScale(scale);
        return std::move(*made);
    }

    ImageData Render(const RenderFrame& frame, int width = kWidth, int height = kHeight) {
        renderer_->BeginFrame(width, height);
        renderer_->Draw(frame);
        renderer_->EndFrame();
        return renderer_->ReadPixels();
    }

    static bool IsRed(glm::u8vec4 p) { return p.r > 140 && p.g < 80 && p.b < 80; }
    static bool IsGreen(glm::u8vec4 p) { return p.g > 140 && p.r < 80 && p.b < 80; }

    static int CountIf(const ImageData& image, int x0, int y0, int x1, int y1, bool (*test)(glm::u8vec4)) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += test(image.At(x, y)) ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_P(GlRendererTest, SkyAtTopAndRedCubeInTheMiddle) {
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    RenderFrame frame = BasicFrame();
    frame.items.push_back({renderer_->CreateMesh(test::Cube()), red, glm::mat4(1.0f)});

    const ImageData image = Render(frame);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const glm::u8vec4 top = image.At(kWidth / 2, 2);
    EXPECT_GT(top.b, top.r + 60) << "sky top should be the blue zenith";
    EXPECT_TRUE(IsRed(image.At(kWidth / 2, kHeight / 2)));
    // The cube covers the centre only: the corners still show sky.
    EXPECT_FALSE(IsRed(image.At(5, kHeight - 5)));
}

// At half scale the 3D scene is drawn at half the size and scaled up (the cube's upright,
// pixel-aligned edges go soft; at full scale they stay hard even when multisampled),
// the picture keeps the frame's size and the 2D layer stays pixel-sharp; with and without
// multisampling, which takes another path through the targets.
TEST_P(GlRendererTest, RenderScaleShrinksTheSceneButNotTheUiLayer) {
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    red.unlit = true;
    // Each also straight into the window's back buffer and through a full-size target.
    struct Case { int msaa; float scale; bool softEdges; bool toWindow; };
    for (const Case c : {Case{0, 1.0f, false, false}, Case{0, 0.5f, true, false}, Case{4, 0.5f, true, false},
                         Case{4, 1.0f, false, false}, Case{0, 1.0f, false, true}, Case{0, 0.5f, true, true},
                         Case{4, 0.5f, true, true}, Case{4, 1.0f, false, true}}) {
        SCOPED_TRACE(testing::Message() << "msaa " << c.msaa << " scale " << c.scale << " to window " << c.toWindow);
        const std::unique_ptr<GlRenderer> made = MakeRenderer(c.msaa, c.toWindow, c.scale);
        ASSERT_TRUE(made);
        GlRenderer& renderer = *made;
        ASSERT_EQ(renderer.DrawsToWindow(), c.toWindow);
        RenderFrame frame = BasicFrame();
        frame.sky.zenithColour = frame.sky.horizonColour = frame.sky.groundColour = {0.0f, 0.0f, 1.0f};
        frame.items.push_back({renderer.CreateMesh(test::Cube()), red, glm::mat4(1.0f)});
        UiLayerRect line;   // one pixel wide
        line.position = {50, 0};
        line.size = {1, static_cast<float>(kHeight)};
        frame.ui.AddRect(line);
        renderer.BeginFrame(kWidth, kHeight);
        renderer.Draw(frame);
        renderer.EndFrame();
        const ImageData image = renderer.ReadPixels();
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        EXPECT_TRUE(IsRed(image.At(kWidth / 2, kHeight / 2)));
        EXPECT_GT(image.At(kWidth / 2, 2).b, 200) << "sky";
        const auto white = [](glm::u8vec4 p) { return p.r > 240 && p.g > 240 && p.b > 240; };
        EXPECT_TRUE(white(image.At(50, kHeight / 3)));
        EXPECT_FALSE(white(image.At(49, kHeight / 3)));
        EXPECT_FALSE(white(image.At(51, kHeight / 3)));
        int between = 0;   // neither the red cube nor the blue sky: a blended edge pixel
        for (int x = 60; x < kWidth; ++x) {   // right of the line
            const glm::u8vec4 p = image.At(x, kHeight / 2);
            between += !IsRed(p) && !(p.b > 240 && p.r < 15) ? 1 : 0;
        }
        EXPECT_EQ(between > 0, c.softEdges) << between << " blended pixels across the row";
    }
}

// The window's picture is cleared only where the scene's picture will not cover it: a frame
// that draws nothing, or one without a camera, must still come out black, not as the last
// frame, on every path.
TEST_P(GlRendererTest, AFrameThatDrawsNothingIsBlackOnEveryPath) {
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    red.unlit = true;
    struct Case { int msaa; float scale; bool toWindow; };
    for (const Case c : {Case{0, 1.0f, false}, Case{0, 0.5f, false}, Case{4, 1.0f, false}, Case{0, 1.0f, true},
                         Case{0, 0.5f, true}, Case{4, 0.5f, true}}) {
        SCOPED_TRACE(testing::Message() << "msaa " << c.msaa << " scale " << c.scale << " to window " << c.toWindow);
        const std::unique_ptr<GlRenderer> made = MakeRenderer(c.msaa, c.toWindow, c.scale);
        ASSERT_TRUE(made);
        GlRenderer& renderer = *made;
        RenderFrame frame = BasicFrame();
        frame.items.push_back({renderer.CreateMesh(test::Cube()), red, glm::mat4(1.0f)});
        renderer.BeginFrame(kWidth, kHeight);
        renderer.Draw(frame);
        renderer.EndFrame();
        ASSERT_TRUE(IsRed(renderer.ReadPixels().At(kWidth / 2, kHeight / 2)));

        renderer.BeginFrame(kWidth, kHeight);
        renderer.EndFrame();
        const ImageData empty = renderer.ReadPixels();
        int lit = 0;
        for (int y = 0; y < kHeight; y += 7) {
            for (int x = 0; x < kWidth; x += 7) {
                const glm::u8vec4 p = empty.At(x, y);
                lit += p.r + p.g + p.b > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, 0);

        // Without a camera only the 2D layer shows, over black: no sky, no scene, and not
        // what the last frame left in the scene's picture.
        RenderFrame panels = frame;
        panels.hasCamera = false;
        UiLayerRect green;
        green.position = {0.0f, 0.0f};
        green.size = {40.0f, 40.0f};
        green.colour = {0.0f, 0.9f, 0.0f, 1.0f};
        panels.ui.AddRect(green);
        renderer.BeginFrame(kWidth, kHeight);
        renderer.Draw(frame);
        renderer.EndFrame();
        renderer.BeginFrame(kWidth, kHeight);
        renderer.Draw(panels);
        renderer.EndFrame();
        const ImageData flat = renderer.ReadPixels();
        EXPECT_TRUE(IsGreen(flat.At(20, 20)));
        const glm::u8vec4 centre = flat.At(kWidth / 2, kHeight / 2);
        const glm::u8vec4 corner = flat.At(kWidth - 5, kHeight - 5);
        EXPECT_EQ(centre.r + centre.g + centre.b, 0) << "the cube is not drawn without a camera";
        EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "nor the sky";
    }
}

// Large plain panels, and the one-colour inside of a texture stretched over a large rect,
// are drawn without sampling once the untextured program is linked: the picture must come
// out exactly as it did when everything was sampled, seams and soft edges included.
TEST_P(GlRendererTest, LargePanelsLookTheSameDrawnWithoutTheirTexture) {
    ImageData sprite(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int ring = std::min({x, y, 15 - x, 15 - y});   // a soft edge three texels wide
            const auto fade = static_cast<std::uint8_t>(std::min(ring, 3) * 85);
            sprite.Set(x, y, ring >= 3 ? glm::u8vec4{200, 100, 50, 255} : glm::u8vec4{fade, 255, static_cast<std::uint8_t>(x * 16), fade});
        }
    }
    RenderFrame frame;
    frame.hasCamera = false;
    UiLayerRect panel;
    panel.texture = renderer_->CreateTexture(sprite);
    panel.position = {10.0f, 20.0f};
    panel.size = {297.0f, 201.0f};
    panel.colour = {1.0f, 0.9f, 0.8f, 0.75f};
    frame.ui.AddRect(panel);
    UiLayerRect shade;   // plain and large
    shade.position = {0.0f, 150.0f};
    shade.size = {320.0f, 90.0f};
    shade.colour = {0.1f, 0.2f, 0.7f, 0.5f};
    frame.ui.AddRect(shade);
    UiLayerText label;   // over both, in the same order
    label.text = "Panel";
    label.position = {60.0f, 100.0f};
    frame.ui.AddText(label);

    const ImageData sampled = Render(frame);
    while (renderer_->WarmUp()) {
    }
    const ImageData plain = Render(frame);
    ASSERT_EQ(plain.pixels.size(), sampled.pixels.size());
    int differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const int d = std::abs(static_cast<int>(plain.pixels[i]) - static_cast<int>(sampled.pixels[i]));
        differing += d > 0 ? 1 : 0;
        largest = std::max(largest, d);
    }
    EXPECT_LE(largest, 1) << differing << " channel values differ";
    // The inside's colour times the rect's, over black, all over the inside.
    const glm::u8vec4 inside = plain.At(160, 120);
    EXPECT_NEAR(inside.r, 200 * 0.75, 2);
    EXPECT_NEAR(inside.g, 100 * 0.9 * 0.75, 2);
    EXPECT_NEAR(inside.b, 50 * 0.8 * 0.75, 2);
    EXPECT_EQ(inside, plain.At(220, 90));
}

// Most programs are built only when first drawn with, so a variant that does not compile
// would otherwise show only in the scene that needs it: every one builds on this profile.
TEST_P(GlRendererTest, EveryProgramBuilds) {
    const Result<> checked = renderer_->CheckEveryProgram();
    if (!checked) ADD_FAILURE() << checked.error();
}

// The warm-up draws each program in each pass's state on the pass's own target: nothing may
// show, and the state it leaves must not change the next frame, on every path through the targets.
TEST_P(GlRendererTest, WarmingUpEveryProgramChangesNoPixel) {
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    Material glass;
    glass.baseColour = {0.1f, 0.9f, 0.1f, 0.5f};
    glass.blend = BlendMode::Alpha;
    struct Case { bool toWindow; float scale; };
    for (const Case c : {Case{true, 0.5f}, Case{true, 1.0f}, Case{false, 0.5f}, Case{false, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "to window " << c.toWindow << " scale " << c.scale);
        const std::unique_ptr<GlRenderer> made = MakeRenderer(0, c.toWindow, c.scale);
        ASSERT_TRUE(made);
        GlRenderer& renderer = *made;
        RenderFrame frame = BasicFrame();
        frame.camera.position = {0.0f, 2.0f, -6.0f};
        frame.camera.rotation = glm::angleAxis(glm::radians(15.0f), glm::vec3(1, 0, 0));
        frame.water.enabled = true;
        frame.water.size = {40.0f, 40.0f};
        frame.items.push_back({renderer.CreateMesh(test::Cube()), red, glm::mat4(1.0f)});
        frame.items.push_back({renderer.CreateMesh(CentreQuad(-1.0f)), glass,
                               glm::translate(glm::mat4(1.0f), glm::vec3(0.3f, 0.3f, -1.0f))});
        UiLayerRect panel;
        panel.position = {10, 10};
        panel.size = {60, 30};
        panel.cornerRadius = 8.0f;
        frame.ui.AddRect(panel);
        auto draw = [&] {
            renderer.BeginFrame(kWidth, kHeight);
            renderer.Draw(frame);
            renderer.EndFrame();
            return renderer.ReadPixels();
        };
        const ImageData first = draw();   // the first frame warms nothing
        ASSERT_EQ(renderer.WarmUpStepsDone(), 0);
        int steps = 0;
        while (renderer.WarmUp()) ++steps;
        EXPECT_EQ(steps, renderer.WarmUpSteps());
        EXPECT_EQ(renderer.WarmUpStepsDone(), renderer.WarmUpSteps());
        EXPECT_FALSE(renderer.WarmUp()) << "nothing is left to warm";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(renderer.ReadPixels().pixels == first.pixels) << "the warm-up drew on the frame";
        EXPECT_TRUE(draw().pixels == first.pixels) << "the warm-up's state changed the next frame";
    }
}

// A scene that is showing builds what it draws; only the frames of a screen of panels warm,
// one step each, and never the very first frame.
TEST_P(GlRendererTest, OnlyFramesWithoutA3DViewWarmUp) {
    RenderFrame scene = BasicFrame();
    RenderFrame panels;
    panels.hasCamera = false;
    panels.ui.AddRect(UiLayerRect{});
    auto frame = [&](const RenderFrame& f) {
        renderer_->BeginFrame(kWidth, kHeight);
        renderer_->Draw(f);
        renderer_->EndFrame();
    };
    frame(panels);
    EXPECT_EQ(renderer_->WarmUpStepsDone(), 0) << "the first frame";
    for (int i = 0; i < 3; ++i) frame(scene);
    EXPECT_EQ(renderer_->WarmUpStepsDone(), 0) << "frames with a 3D view";
    frame(panels);
    frame(panels);
    EXPECT_EQ(renderer_->WarmUpStepsDone(), 2);
}

TEST_P(GlRendererTest, MultisamplingAndTrilinearAreOffByDefaultOnASoftwareRasteriser) {
    EXPECT_EQ(renderer_->DrawsToWindow(), renderer_->IsSoftwareRasteriser()) << "the back buffer is plain memory there";
    EXPECT_EQ(renderer_->Trilinear(), !renderer_->IsSoftwareRasteriser());
    if (renderer_->IsSoftwareRasteriser()) EXPECT_EQ(renderer_->MsaaSamples(), 0);
    else EXPECT_EQ(renderer_->MsaaSamples(), 4);
    GlRendererSettings asked{GetParam()};
    asked.msaaSamples = 4;
    Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create(asked);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ((*made)->MsaaSamples(), 4) << "asked for by the settings: kept";
}

// One-texel black and white stripes drawn at 1.23 texels a pixel: between mip levels 0
// and 1, nearer 0. Level 1 is an even grey; blending it in pulls every pixel towards
// grey, while the nearest level alone keeps the stripes' near full swing.
TEST_P(GlRendererTest, TrilinearBlendsMipLevelsWhereBilinearKeepsTheNearest) {
    ImageData stripes(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) stripes.Set(x, y, x % 2 == 0 ? glm::u8vec4(0, 0, 0, 255) : glm::u8vec4(255));
    }
    for (const bool trilinear : {true, false}) {
        SCOPED_TRACE(trilinear ? "trilinear" : "bilinear");
        GlRendererSettings settings{GetParam()};
        settings.trilinear = trilinear;
        Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create(settings);
        ASSERT_TRUE(made) << made.error();
        GlRenderer& renderer = **made;
        EXPECT_EQ(renderer.Trilinear(), trilinear) << "asked for by the settings: kept";
        RenderFrame frame = BasicFrame();
        frame.ui.AddRect({{20, 20}, {52, 52}, glm::vec4(1.0f), renderer.CreateTexture(stripes)});
        renderer.BeginFrame(kWidth, kHeight);
        renderer.Draw(frame);
        renderer.EndFrame();
        const ImageData image = renderer.ReadPixels();
        int lowest = 255;
        int highest = 0;
        for (int y = 24; y < 68; ++y) {
            for (int x = 24; x < 68; ++x) {
                lowest = std::min(lowest, static_cast<int>(image.At(x, y).r));
                highest = std::max(highest, static_cast<int>(image.At(x, y).r));
            }
        }
        // Blended: at most 70% of the stripes' swing remains (178 levels); nearest: at a
        // texel's centre nearly all of it.
        if (trilinear) EXPECT_LT(highest - lowest, 200);
        else EXPECT_GT(highest - lowest, 210);
    }
}

TEST_P(GlRendererTest, MeshesOutOfViewAreNotDrawn) {
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    const MeshHandle cube = renderer_->CreateMesh(test::Cube());
    struct Case { glm::vec3 position; float scale; int drawn; const char* what; };
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, 1, "in front"},
        {{0, 0, -12}, 1.0f, 0, "behind the camera"},
        {{40, 0, 0}, 1.0f, 0, "far to the side"},
        {{40, 0, 0}, 90.0f, 1, "centre to the side, but scaled up into view"},
    };
    for (const Case& c : cases) {
        RenderFrame frame = BasicFrame();
        glm::mat4 model = glm::mat4(c.scale);
        model[3] = glm::vec4(c.position, 1.0f);
        frame.items.push_back({cube, red, model});
        Render(frame);
        EXPECT_EQ(renderer_->ItemsDrawn(), c.drawn) << c.what;
    }
}

TEST_P(GlRendererTest, AxesMatchTheLeftHandedConvention) {
    Material green;
    green.baseColour = {0.1f, 0.9f, 0.1f, 1.0f};
    green.unlit = true;
    const MeshHandle cube = renderer_->CreateMesh(test::Cube(0.4f));
    struct Case { glm::vec3 position; int x0, y0, x1, y1; const char* where; };
    const Case cases[] = {
        {{1.5f, 0.0f, 0.0f}, kWidth / 2, 0, kWidth, kHeight, "+x on the right"},
        {{-1.5f, 0.0f, 0.0f}, 0, 0, kWidth / 2, kHeight, "-x on the left"},
        {{0.0f, 1.2f, 0.0f}, 0, 0, kWidth, kHeight / 2, "+y in the upper half"},
    };
    for (const Case& c : cases) {
        RenderFrame frame = BasicFrame();
        glm::mat4 model(1.0f);
        model[3] = glm::vec4(c.position, 1.0f);
        frame.items.push_back({cube, green, model});
        const ImageData image = Render(frame);
        const int inside = CountIf(image, c.x0, c.y0, c.x1, c.y1, IsGreen);
        const int all = CountIf(image, 0, 0, kWidth, kHeight, IsGreen);
        EXPECT_GT(inside, 200) << c.where;
        EXPECT_EQ(inside, all) << c.where;
    }
}

TEST_P(GlRendererTest, BackFacesAreCulledUnlessDoubleSided) {
    const MeshData facingCamera = CentreQuad(-1.0f);
    const MeshData facingAway = CentreQuad(1.0f);
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    red.unlit = true;

    struct Case { const MeshData* mesh; bool doubleSided; bool visible; };
    const Case cases[] = {{&facingCamera, false, true}, {&facingAway, false, false}, {&facingAway, true, true}};
    for (const Case& c : cases) {
        RenderFrame frame = BasicFrame();
        Material material = red;
        material.doubleSided = c.doubleSided;
        frame.items.push_back({renderer_->CreateMesh(*c.mesh), material, glm::mat4(1.0f)});
        EXPECT_EQ(IsRed(Render(frame).At(kWidth / 2, kHeight / 2)), c.visible)
            << "double-sided " << c.doubleSided << ", visible " << c.visible;
    }
}

// Vertex colours and indices take smaller forms where they lose nothing; every form draws
// the colour it was given, beyond 65536 vertices too.
TEST_P(GlRendererTest, VertexColoursAndIndicesDrawTheSameInEveryStoredForm) {
    struct Case { glm::vec4 colour; std::size_t padding; const char* what; };
    const Case cases[] = {{{204.0f / 255.0f, 51.0f / 255.0f, 0.0f, 1.0f}, 0, "palette colour, short indices"},
                          {{0.8037f, 0.2013f, 0.0f, 1.0f}, 0, "colour between byte steps"},
                          {{204.0f / 255.0f, 51.0f / 255.0f, 0.0f, 1.0f}, 70000, "indices past 65535"}};
    Material unlit;
    unlit.unlit = true;
    for (const Case& c : cases) {
        MeshData mesh;
        // Vertices nothing refers to, so the quad's own indices come after them.
        mesh.positions.assign(c.padding, glm::vec3(0.0f));
        mesh.normals.assign(c.padding, glm::vec3(0.0f, 1.0f, 0.0f));
        test::AddQuad(mesh, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1.0f);
        mesh.colours.assign(mesh.positions.size(), c.colour);
        RenderFrame frame = BasicFrame();
        frame.items.push_back({renderer_->CreateMesh(mesh), unlit, glm::mat4(1.0f)});
        const glm::u8vec4 p = Render(frame).At(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(p.r, c.colour.r * 255.0f, 1.0f) << c.what;
        EXPECT_NEAR(p.g, c.colour.g * 255.0f, 1.0f) << c.what;
        EXPECT_LE(p.b, 1) << c.what;
    }
}

// A double-sided part's back is lit as a surface facing the viewer: with the sun behind the
// camera it is as bright as the front of a part turned the other way, not left in shadow.
TEST_P(GlRendererTest, TheBackOfADoubleSidedPartIsLitFromItsOwnSide) {
    const MeshData facingCamera = CentreQuad(-1.0f);
    const MeshData facingAway = CentreQuad(1.0f);
    Material grey;
    grey.baseColour = {0.5f, 0.5f, 0.5f, 1.0f};
    grey.doubleSided = true;
    auto centre = [&](const MeshData& mesh) {
        RenderFrame frame = BasicFrame();
        frame.sun.direction = {0.0f, 0.0f, 1.0f};   // shining from the camera into the scene
        frame.sun.colour = {1.0f, 1.0f, 1.0f};
        frame.sun.intensity = 1.0f;
        frame.ambient = {0.1f, 0.1f, 0.1f};
        frame.items.push_back({renderer_->CreateMesh(mesh), grey, glm::mat4(1.0f)});
        return Render(frame).At(kWidth / 2, kHeight / 2);
    };
    const glm::u8vec4 front = centre(facingCamera);
    const glm::u8vec4 back = centre(facingAway);
    EXPECT_GT(front.r, 80) << "lit by the sun";
    EXPECT_NEAR(back.r, front.r, 2);
    EXPECT_NEAR(back.g, front.g, 2);
}

// The sun straight behind the camera puts a glossy quad's highlight at its centre; a matte
// one shows none there, with or without a texture (each pairing has its own shader).
TEST_P(GlRendererTest, GlossyMaterialsShowTheSunsHighlightWithOrWithoutATexture) {
    const TextureHandle grey = renderer_->CreateTexture(ImageData(2, 2, {128, 128, 128, 255}));
    auto centre = [&](bool textured, float specular) {
        Material m;
        m.baseColour = textured ? glm::vec4(1.0f) : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
        if (textured) m.texture = grey;
        m.specular = specular;
        m.shininess = 8.0f;
        RenderFrame frame = BasicFrame();
        frame.sun.direction = {0.0f, 0.0f, 1.0f};
        frame.sun.colour = {1.0f, 1.0f, 1.0f};
        frame.sun.intensity = 0.5f;
        frame.ambient = {0.2f, 0.2f, 0.2f};
        frame.items.push_back({renderer_->CreateMesh(CentreQuad(-1.0f)), m, glm::mat4(1.0f)});
        return static_cast<int>(Render(frame).At(kWidth / 2, kHeight / 2).r);
    };
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "textured" : "plain");
        const int matte = centre(textured, 0.0f);
        const int glossy = centre(textured, 0.9f);
        EXPECT_LT(matte, 200) << "room left for a highlight";
        EXPECT_GT(glossy, matte + 40);
    }
    // The texture's grey times white is the plain grey: the pairings agree.
    EXPECT_NEAR(centre(true, 0.0f), centre(false, 0.0f), 3);
    EXPECT_NEAR(centre(true, 0.9f), centre(false, 0.9f), 3);
}

TEST_P(GlRendererTest, TextAndRoundedRectsDrawOnTheUiLayer) {
    RenderFrame frame = BasicFrame();
    const glm::vec4 panel(0.1f, 0.1f, 0.1f, 1.0f);
    frame.ui.AddRect({{10, 10}, {200, 60}, panel, {}, {0, 0}, {1, 1}, 20.0f});
    frame.ui.AddText({"Hello 123", {20, 20}, 32.0f, {1, 1, 1, 1}, TextAlign::Left});
    const ImageData image = Render(frame);

    int bright = 0;
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 200; ++x) bright += image.At(x, y).r > 180 ? 1 : 0;
    }
    EXPECT_GT(bright, 150) << "glyphs should cover part of the text box";
    const glm::u8vec4 inside = image.At(100, 65);
    EXPECT_LT(inside.r, 40) << "panel colour below the text";
    // The 20 px corner is cut round: the rect's very corner shows the sky.
    const glm::u8vec4 corner = image.At(11, 11);
    EXPECT_GT(corner.b, 150);
}

// Panels without a texture share the text's atlas: between and after runs of text, with a
// textured rect in between, every pixel of a plain panel is its colour exactly, edge to edge.
TEST_P(GlRendererTest, PlainPanelsBetweenTextKeepTheirExactColour) {
    RenderFrame frame = BasicFrame();
    const TextureHandle texture = renderer_->CreateTexture(ImageData(2, 2, {255, 0, 0, 255}));
    const glm::vec4 grey(128.0f / 255.0f, 64.0f / 255.0f, 200.0f / 255.0f, 1.0f);
    frame.ui.AddText({"Ab", {0, 0}, 32.0f, {1, 1, 1, 1}, TextAlign::Left});
    frame.ui.AddRect({{10, 50}, {60, 40}, grey, {}, {0, 0}, {1, 1}, 0.0f});
    frame.ui.AddText({"Cd", {100, 0}, 32.0f, {1, 1, 1, 1}, TextAlign::Left});
    frame.ui.AddRect({{100, 50}, {30, 30}, {1, 1, 1, 1}, texture, {0, 0}, {1, 1}, 0.0f});
    frame.ui.AddRect({{150, 50}, {60, 40}, grey, {}, {0, 0}, {1, 1}, 0.0f});
    const ImageData image = Render(frame);
    for (const int left : {10, 150}) {
        int off = 0;
        for (int y = 50; y < 90; ++y) {
            for (int x = left; x < left + 60; ++x) {
                const glm::u8vec4 p = image.At(x, y);
                off += (p.r != 128 || p.g != 64 || p.b != 200) ? 1 : 0;
            }
        }
        EXPECT_EQ(off, 0) << "panel at x " << left;
    }
    const glm::u8vec4 textured = image.At(115, 65);
    EXPECT_TRUE(textured.r > 200 && textured.g < 40 && textured.b < 40) << "the textured rect samples its own texture";
}

// Each shape has its own program: rects of the three shapes drawn one after another in a
// frame, all plain colour, each keep their own cut whichever was drawn before them.
TEST_P(GlRendererTest, PlainRoundedAndRoundRectsEachKeepTheirShapeWhenInterleaved) {
    struct Case {
        const char* name;
        float cornerRadius;
        bool ellipse;
        bool cornerCovered;     // the rect's very corner
        bool diagonalCovered;   // 12 px in from the corner on both axes: inside a 20 px rounding, outside the circle
    };
    const Case cases[] = {
        {"plain", 0.0f, false, true, true},
        {"rounded", 20.0f, false, false, true},
        {"round", 0.0f, true, false, false},
    };
    // Two rows of 100 px squares, the second row's order shifted by one, so that every
    // shape follows each of the others.
    auto place = [](int i) { return glm::ivec2(5 + 105 * (i % 3), 10 + 110 * (i / 3)); };
    auto shapeOf = [&](int i) -> const Case& { return cases[(i + i / 3) % 3]; };
    RenderFrame frame = BasicFrame();
    const glm::vec4 panel(0.1f, 0.1f, 0.1f, 1.0f);
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 at = place(i);
        UiLayerRect rect{at, {100, 100}, panel, {}, {0, 0}, {1, 1}, shapeOf(i).cornerRadius};
        rect.ellipse = shapeOf(i).ellipse;
        frame.ui.AddRect(rect);
    }
    const ImageData image = Render(frame);
    auto covered = [&](glm::ivec2 p) { return image.At(p.x, p.y).b < 60; };   // the sky is blue
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::Message() << shapeOf(i).name << " rect " << i);
        const glm::ivec2 at = place(i);
        EXPECT_TRUE(covered(at + glm::ivec2(50, 40))) << "centre";
        EXPECT_EQ(covered(at + glm::ivec2(1, 1)), shapeOf(i).cornerCovered) << "corner";
        EXPECT_EQ(covered(at + glm::ivec2(12, 12)), shapeOf(i).diagonalCovered) << "in from the corner";
    }
}

// Glyphs whose ink touches the edge of their baked cell, drawn at sizes that sample the
// atlas's mip levels, against the same glyphs drawn at the bake size and averaged down:
// no ink from a neighbouring cell (a hard line along the glyph's side) and no edge cut
// off at the end of the glyph's quad.
TEST_P(GlRendererTest, MinifiedGlyphsKeepTheirEdgesAndPickUpNoNeighbours) {
    constexpr float kBake = 48.0f;
    constexpr int kColumns = 5;
    constexpr glm::ivec2 kCell{64, 80};
    const std::string glyphs = "LETZ_HMIl|";
    Result<std::unique_ptr<FontAtlas>> font = FontAtlas::Load(kDefaultFontPath, kBake);
    if (!font) GTEST_SKIP() << font.error();
    // A line top that puts the baseline at the bake size on a whole pixel, so that the
    // reference copies the baked coverage texel for texel.
    std::vector<GlyphQuad> probe;
    (*font)->Layout({"L", {0, 0}, kBake, {1, 1, 1, 1}, TextAlign::Left}, probe);
    ASSERT_EQ(probe.size(), 1u);
    const float lineShift = probe[0].topLeft.y - std::floor(probe[0].topLeft.y);
    auto pen = [&](std::size_t i) {
        return glm::vec2(static_cast<float>(static_cast<int>(i) % kColumns * kCell.x + 8),
                         static_cast<float>(static_cast<int>(i) / kColumns * kCell.y + 4) - lineShift);
    };
    auto draw = [&](float size) {
        RenderFrame frame = BasicFrame();
        frame.sky.zenithColour = frame.sky.horizonColour = frame.sky.groundColour = {0.0f, 0.0f, 0.0f};
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            frame.ui.AddText({glyphs.substr(i, 1), pen(i), size, {1, 1, 1, 1}, TextAlign::Left});
        }
        return Render(frame);
    };
    const ImageData reference = draw(kBake);

    for (const float size : {16.0f, 18.0f, 20.0f, 24.0f, 30.0f, 36.0f}) {
        const ImageData drawn = draw(size);
        const float k = kBake / size;   // reference pixels per drawn pixel
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "'" << glyphs[i] << "' at " << size << " px");
            const glm::vec2 p = pen(i);
            // The reference averaged over the footprint of drawn pixel (x, y).
            auto expected = [&](int x, int y) {
                const float rx0 = p.x + (static_cast<float>(x) - p.x) * k;
                const float ry0 = p.y + (static_cast<float>(y) - p.y) * k;
                float sum = 0.0f;
                for (int ry = static_cast<int>(std::floor(ry0)); ry < static_cast<int>(std::ceil(ry0 + k)); ++ry) {
                    const float wy = std::min(ry0 + k, ry + 1.0f) - std::max(ry0, static_cast<float>(ry));
                    for (int rx = static_cast<int>(std::floor(rx0)); rx < static_cast<int>(std::ceil(rx0 + k)); ++rx) {
                        const float wx = std::min(rx0 + k, rx + 1.0f) - std::max(rx0, static_cast<float>(rx));
                        const bool inside = rx >= 0 && ry >= 0 && rx < reference.width && ry < reference.height;
                        sum += inside ? wx * wy * reference.At(rx, ry).r : 0.0f;
                    }
                }
                return sum / (k * k);
            };
            const int x0 = static_cast<int>(p.x) - 6;
            const int y0 = static_cast<int>(p.y) - 4;
            const int x1 = x0 + static_cast<int>(std::ceil(kCell.x / k)) + 4;
            const int y1 = y0 + static_cast<int>(std::ceil(kCell.y / k)) + 4;
            std::vector<float> want(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
            auto wantAt = [&](int x, int y) -> float& { return want[static_cast<std::size_t>((y - y0) * (x1 - x0) + (x - x0))]; };
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) wantAt(x, y) = expected(x, y);
            }
            int foreign = 0;
            float inkDrawn = 0.0f;
            float inkWanted = 0.0f;
            // Extent of the ink, drawn and wanted: left, top, right, bottom.
            glm::ivec4 drawnBox(x1, y1, x0, y0);
            glm::ivec4 wantedBox(x1, y1, x0, y0);
            auto grow = [](glm::ivec4& box, int x, int y) {
                box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
            };
            for (int y = y0 + 1; y < y1 - 1; ++y) {
                for (int x = x0 + 1; x < x1 - 1; ++x) {
                    const float got = drawn.At(x, y).r;
                    float near = 0.0f;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) near = std::max(near, wantAt(x + dx, y + dy));
                    }
                    foreign += got > 48.0f && near < 8.0f ? 1 : 0;
                    inkDrawn += got;
                    inkWanted += wantAt(x, y);
                    if (got >= 64.0f) grow(drawnBox, x, y);
                    if (wantAt(x, y) >= 64.0f) grow(wantedBox, x, y);
                }
            }
            EXPECT_EQ(foreign, 0) << "pixels lit where the glyph has no ink nearby";
            for (int side = 0; side < 4; ++side) {
                EXPECT_LE(std::abs(drawnBox[side] - wantedBox[side]), 1)
                    << "edge " << side << " (left, top, right, bottom): drawn " << drawnBox[side] << ", wanted " << wantedBox[side];
            }
            EXPECT_NEAR(inkDrawn / inkWanted, 1.0f, 0.15f) << "all the glyph's ink, and only its";
        }
    }
}

TEST_P(GlRendererTest, ClipRectHidesWhatFallsOutside) {
    RenderFrame frame = BasicFrame();
    frame.ui.PushClip({{0, 0}, {kWidth / 2.0f, static_cast<float>(kHeight)}});
    UiLayerRect full;
    full.size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    full.colour = {1, 0, 0, 1};
    frame.ui.AddRect(full);
    frame.ui.PopClip();
    const ImageData image = Render(frame);
    EXPECT_TRUE(IsRed(image.At(kWidth / 4, kHeight / 2)));
    EXPECT_FALSE(IsRed(image.At(kWidth * 3 / 4, kHeight / 2)));
}

TEST_P(GlRendererTest, WaterBelowAndUnderwaterViewChangeThePicture) {
    RenderFrame frame = BasicFrame();
    frame.camera.position = {0.0f, 3.0f, -10.0f};
    frame.camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));   // tilt down
    frame.water.enabled = true;
    frame.water.size = {400.0f, 400.0f};
    frame.water.shallowColour = {0.1f, 0.7f, 0.6f, 1.0f};
    frame.water.deepColour = {0.1f, 0.7f, 0.6f, 1.0f};
    const ImageData above = Render(frame);
    const glm::u8vec4 sea = above.At(kWidth / 2, kHeight * 7 / 8);
    EXPECT_GT(sea.g, sea.r + 40) << "the lower screen shows the green-blue water";

    frame.camera.position.y = -3.0f;
    frame.underwater.active = true;
    frame.underwater.fogColour = {0.05f, 0.3f, 0.35f};
    const ImageData below = Render(frame);
    const glm::u8vec4 deep = below.At(kWidth / 2, kHeight - 3);
    EXPECT_LT(deep.r, 60);
    EXPECT_GT(deep.g, deep.r);
    EXPECT_NE(below.At(kWidth / 2, 2), above.At(kWidth / 2, 2)) << "the sky is replaced under water";
}

// The sky's gradient and sun, wherever the sun is: in view, just outside it with only
// its glow reaching in, and behind the camera. An odd height (within the window's size)
// puts a row of pixel centres on the horizon.
TEST_P(GlRendererTest, SkyShowsTheSunWhereItIsAndTheHorizonColourAtTheHorizon) {
    constexpr int kW = kWidth - 1;
    constexpr int kH = kHeight - 1;
    RenderFrame frame = BasicFrame();
    frame.sky.groundColour = {0.1f, 0.2f, 0.3f};
    // Where a direction lands on screen for the camera's identity rotation and 60 degree fov.
    const float tanY = std::tan(glm::radians(30.0f));
    const float tanX = tanY * static_cast<float>(kW) / static_cast<float>(kH);
    const auto onScreen = [&](glm::vec3 d) {
        return glm::ivec2(static_cast<int>(std::lround((kW - 1) * 0.5f * (1.0f + d.x / d.z / tanX))),
                          static_cast<int>(std::lround((kH - 1) * 0.5f * (1.0f - d.y / d.z / tanY))));
    };
    const auto close = [](glm::u8vec4 p, glm::vec3 c) {
        const glm::ivec3 want(glm::round(c * 255.0f));
        return std::abs(p.r - want.r) <= 2 && std::abs(p.g - want.g) <= 2 && std::abs(p.b - want.b) <= 2;
    };
    const int horizonRow = kH / 2;

    {
        SCOPED_TRACE("sun ahead, 20 degrees up");
        const glm::vec3 sun(0.0f, std::sin(glm::radians(20.0f)), std::cos(glm::radians(20.0f)));
        frame.sky.sunDirection = sun;
        const ImageData image = Render(frame, kW, kH);
        const glm::ivec2 at = onScreen(sun);
        const glm::u8vec4 disc = image.At(at.x, at.y);
        EXPECT_GT(disc.r, 240);
        EXPECT_GT(disc.g, 240);
        // Outside the 3 degree disc only the glow adds; far off, nothing does.
        const glm::u8vec4 glow = image.At(at.x + 25, at.y);
        const glm::u8vec4 far = image.At(5, at.y);
        EXPECT_LT(glow.r, 200);
        EXPECT_GT(glow.r, far.r + 20);
        EXPECT_TRUE(close(image.At(5, horizonRow), frame.sky.horizonColour));
    }
    {
        // The right edge is 38 degrees off the axis, the screen's corners 44.
        SCOPED_TRACE("sun 50 degrees to the right, outside the view");
        frame.sky.sunDirection = {std::sin(glm::radians(50.0f)), 0.1f, std::cos(glm::radians(50.0f))};
        const ImageData image = Render(frame, kW, kH);
        const int row = horizonRow - 20;
        EXPECT_GT(image.At(kW - 1, row).r, image.At(0, row).r + 15) << "its glow reaches the right edge";
    }
    {
        SCOPED_TRACE("sun behind the camera");
        frame.sky.sunDirection = {0.0f, 0.3f, -1.0f};
        const ImageData image = Render(frame, kW, kH);
        for (const int x : {0, kW / 2, kW - 1}) EXPECT_TRUE(close(image.At(x, horizonRow), frame.sky.horizonColour)) << x;
        // Towards the zenith above the horizon, towards the ground colour below it.
        const glm::u8vec4 top = image.At(kW / 2, 0);
        const glm::u8vec4 bottom = image.At(kW / 2, kH - 1);
        EXPECT_LT(top.r, 100);
        EXPECT_GT(top.b, 200);
        EXPECT_LT(bottom.b, 130);
        EXPECT_EQ(image.At(0, 10), image.At(kW - 1, 10)) << "no glow on either side";
    }
}

// Seen from below, the surface is the bright ceiling tinted by the water's fog; from
// above it is the water's own colour, however close to the surface the camera is.
TEST_P(GlRendererTest, WaterLooksUpOrDownByTheCameraSide) {
    struct Case { float cameraY; bool below; };
    for (const Case c : {Case{3.0f, false}, Case{0.005f, false}, Case{-0.005f, true}, Case{-3.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.cameraY);
        RenderFrame frame = BasicFrame();
        frame.camera.position = {0.0f, c.cameraY, -10.0f};
        frame.camera.rotation = glm::angleAxis(glm::radians(c.below ? -20.0f : 20.0f), glm::vec3(1, 0, 0));
        frame.water.enabled = true;
        frame.water.size = {400.0f, 400.0f};
        frame.water.waveAmplitude = 0.0f;   // calm: every pixel of it is on the camera's side
        frame.water.shallowColour = frame.water.deepColour = {0.1f, 0.7f, 0.6f, 1.0f};
        frame.underwater.active = c.below;
        frame.underwater.fogColour = {0.5f, 0.05f, 0.05f};
        frame.underwater.fogDensity = 0.0f;
        frame.underwater.tint = glm::vec3(1.0f);
        const ImageData image = Render(frame);
        const glm::u8vec4 surface = image.At(kWidth / 2, c.below ? kHeight / 8 : kHeight * 7 / 8);
        if (c.below) {
            EXPECT_GT(surface.r, surface.g + 40) << "the fog-red ceiling";
        } else {
            EXPECT_GT(surface.g, surface.r + 40) << "the green-blue water";
        }
    }
}

TEST_P(GlRendererTest, ParticlesFaceTheCameraAndBlend) {
    RenderFrame frame = BasicFrame();
    frame.sky.zenithColour = frame.sky.horizonColour = {0.0f, 0.0f, 0.2f};
    frame.particles.push_back({{}, BlendMode::Additive, {{{0, 0, 0}, 2.0f, {1.0f, 0.5f, 0.0f, 1.0f}, 45.0f}}});
    const ImageData image = Render(frame);
    const glm::u8vec4 centre = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.b, 30) << "additive: the dark blue sky shows through";
}

TEST_P(GlRendererTest, FrameSizeFollowsBeginFrame) {
    RenderFrame frame = BasicFrame();
    const ImageData small = Render(frame, 160, 90);
    EXPECT_EQ(small.width, 160);
    EXPECT_EQ(small.height, 90);
    const ImageData large = Render(frame, 300, 200);
    EXPECT_EQ(large.width, 300);
    EXPECT_EQ(large.height, 200);
}

TEST_P(GlRendererTest, DestroyedMeshIsSkippedAndBadDataRefused) {
    Material red;
    red.baseColour = {0.9f, 0.1f, 0.1f, 1.0f};
    const MeshHandle cube = renderer_->CreateMesh(test::Cube());
    renderer_->DestroyMesh(cube);
    RenderFrame frame = BasicFrame();
    frame.items.push_back({cube, red, glm::mat4(1.0f)});
    EXPECT_FALSE(IsRed(Render(frame).At(kWidth / 2, kHeight / 2)));

    MeshData broken = test::Cube();
    broken.indices.push_back(999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    EXPECT_FALSE(renderer_->CreateMesh(broken).IsValid());
    EXPECT_FALSE(renderer_->CreateTexture(ImageData()).IsValid());
}

INSTANTIATE_TEST_SUITE_P(Profiles, GlRendererTest, ::testing::Values(GlApi::Core33, GlApi::Es30),
                         [](const auto& info) { return info.param == GlApi::Core33 ? "Core33" : "Es30"; });

}  // namespace
}  // namespace dp
