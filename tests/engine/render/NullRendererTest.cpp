/*
 * Exercises the renderer's bookkeeping without looking at real drawing. Meshes and textures are
 * exchanged for handles, a RenderFrame refers to those handles, and Draw counts what it was given
 * between BeginFrame and EndFrame. The results are read back through LastFrame, the live counts,
 * ReadPixels and the log. Bad data or a call out of order must leave those counts untouched.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TestMeshes.h"

namespace dp {
namespace {

TEST(NullRendererTest, CountsDrawnAndSkippedItemsAndRecordsUiTexts) {
    NullRenderer renderer;
    const MeshHandle live = renderer.CreateMesh(test::Cube());
    const MeshHandle gone = renderer.CreateMesh(test::Cube());
    renderer.DestroyMesh(gone);

    RenderFrame frame;
    // One live handle, one destroyed and one default-constructed: the first is drawn and the other
    // two are skipped, so the counts below are 1 and 2.
    frame.items = {{live, {}, glm::mat4(1.0f)}, {gone, {}, glm::mat4(1.0f)}, {MeshHandle{}, {}, glm::mat4(1.0f)}};
    frame.particles.push_back({{}, BlendMode::Additive, {Particle{}, Particle{}, Particle{}}});
    frame.ui.AddRect({});
    frame.ui.AddText({.text = "TASKS : 3"});
    frame.ui.AddText({.text = "Paused"});
    frame.water.enabled = true;

    renderer.BeginFrame(640, 360);
    renderer.Draw(frame);
    renderer.EndFrame();

    const NullFrameStats& stats = renderer.LastFrame();
    EXPECT_EQ(stats.drawnItems, 1);
    EXPECT_EQ(stats.skippedItems, 2);
    // Particles are counted one by one, not per batch: the single batch pushed above holds three.
    EXPECT_EQ(stats.particles, 3);
    EXPECT_EQ(stats.uiRects, 1);
    EXPECT_EQ(stats.uiTexts, (std::vector<std::string>{"TASKS : 3", "Paused"}));
    EXPECT_TRUE(stats.water);
    EXPECT_FALSE(stats.underwater);
    EXPECT_EQ(renderer.FramesCompleted(), 1);
    EXPECT_EQ(renderer.LiveMeshCount(), 1);

    // A new frame starts from nothing.
    renderer.BeginFrame(640, 360);
    // No Draw comes between these two calls, so anything still reported would be left over from
    // the previous frame.
    renderer.EndFrame();
    EXPECT_EQ(renderer.LastFrame().drawnItems, 0);
    EXPECT_TRUE(renderer.LastFrame().uiTexts.empty());
}

TEST(NullRendererTest, RefusesBadDataWithAReason) {
    NullRenderer renderer;
    LogCapture log;
    struct Case { const char* what; MeshData mesh; const char* line; };
    MeshData noTriangles = test::Cube();
    noTriangles.indices.clear();
    MeshData partial = test::Cube();
    partial.indices.pop_back();
    MeshData outOfRange = test::Cube();
    // Indices must be below the vertex count. The value is written into the expected message too,
    // so change both together.
    outOfRange.indices[4] = 24;
    MeshData shortNormals = test::Cube();
    shortNormals.normals.pop_back();
    MeshData shortColours = test::Cube();
    shortColours.colours.resize(3);
    const Case cases[] = {
        {"empty", MeshData{}, "Renderer: cannot create mesh: mesh has no vertices"},
        {"no triangles", noTriangles, "Renderer: cannot create mesh: mesh has no triangles"},
        {"partial triangle", partial, "Renderer: cannot create mesh: mesh index count is not a multiple of 3"},
        {"index out of range", outOfRange, "Renderer: cannot create mesh: mesh index 24 is out of range"},
        {"normals", shortNormals, "Renderer: cannot create mesh: mesh normals do not match its positions"},
        {"colours", shortColours, "Renderer: cannot create mesh: mesh colours do not match its positions"},
    };
    // The log keeps collecting across cases. Each expected line is different, so a line from an
    // earlier case cannot satisfy a later one.
    for (const Case& c : cases) {
        EXPECT_FALSE(renderer.CreateMesh(c.mesh).IsValid()) << c.what;
        EXPECT_TRUE(log.Contains(LogChannel::Error, c.line)) << c.what;
    }
    ImageData truncated(4, 4);
    // The image still claims 4 by 4 but holds one pixel fewer than 16, so the size check has to
    // compare the buffer with the dimensions.
    truncated.pixels.pop_back();
    EXPECT_FALSE(renderer.CreateTexture(truncated).IsValid());
    EXPECT_FALSE(renderer.CreateTexture(ImageData()).IsValid());
    EXPECT_EQ(renderer.LiveMeshCount(), 0);
    EXPECT_EQ(renderer.LiveTextureCount(), 0);
}

TEST(NullRendererTest, HandlesAreDistinctAndDestroyIsIdempotent) {
    NullRenderer renderer;
    const MeshHandle a = renderer.CreateMesh(test::Cube());
    const MeshHandle b = renderer.CreateMesh(test::Cube());
    const TextureHandle t = renderer.CreateTexture(ImageData(2, 2));
    EXPECT_TRUE(a.IsValid());
    EXPECT_NE(a, b);
    // Ids differ across resource kinds as well, so a mesh and a texture made by the same renderer
    // do not share a number.
    EXPECT_NE(a.id, t.id);
    renderer.DestroyMesh(a);
    // The repeated destroy must do nothing; the check on b below shows that it did not remove
    // another mesh.
    renderer.DestroyMesh(a);
    renderer.DestroyTexture(t);
    EXPECT_FALSE(renderer.HasMesh(a));
    EXPECT_TRUE(renderer.HasMesh(b));
    EXPECT_FALSE(renderer.HasTexture(t));
    // A later mesh never reuses a destroyed id, so stale handles stay stale.
    EXPECT_NE(renderer.CreateMesh(test::Cube()), a);
}

TEST(NullRendererTest, DrawOutsideAFrameIsIgnoredAndLogged) {
    NullRenderer renderer;
    LogCapture log;
    RenderFrame frame;
    frame.ui.AddText({.text = "lost"});
    renderer.Draw(frame);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Renderer: Draw called outside BeginFrame/EndFrame"));
    EXPECT_TRUE(renderer.LastFrame().uiTexts.empty());
    // An EndFrame with no BeginFrame before it does not count as a completed frame.
    renderer.EndFrame();
    EXPECT_EQ(renderer.FramesCompleted(), 0);
}

TEST(NullRendererTest, ReadPixelsHasTheFrameSizeAndItsBackdrop) {
    NullRenderer renderer;
    EXPECT_TRUE(renderer.ReadPixels().IsEmpty());
    RenderFrame frame;
    frame.sky.horizonColour = {1.0f, 0.0f, 0.0f};
    renderer.BeginFrame(32, 16);
    renderer.Draw(frame);
    renderer.EndFrame();
    const ImageData image = renderer.ReadPixels();
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 16);
    // Reads the last pixel, at width - 1 and height - 1. The horizon colour's 1.0 becomes 255, and
    // alpha is opaque.
    EXPECT_EQ(image.At(31, 15), glm::u8vec4(255, 0, 0, 255));
}

// The expected sizes follow from 0.55 of the text size per character and 1.2 per line. "abcd" at
// 20 is 4 * 11 = 44 wide and 24 high; the two-line text at 10 takes its width from the
// six-character line, 6 * 5.5 = 33, and its height from two lines of 12. Empty text or a size of
// zero measures zero both ways.
TEST(NullRendererTest, MeasuresTextByLongestLineAndLineCount) {
    NullRenderer renderer;
    struct Case { const char* text; float size; glm::vec2 expected; };
    const Case cases[] = {
        {"", 20.0f, {0.0f, 0.0f}},
        {"abcd", 20.0f, {44.0f, 24.0f}},
        {"ab\nabcdef", 10.0f, {33.0f, 24.0f}},
        {"\xC3\xA9t\xC3\xA9", 20.0f, {33.0f, 24.0f}},   // three characters, not five bytes
        {"abc", 0.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 size = renderer.MeasureText(c.text, c.size);
        EXPECT_NEAR(size.x, c.expected.x, 1e-3f) << c.text;
        EXPECT_NEAR(size.y, c.expected.y, 1e-3f) << c.text;
    }
}

}  // namespace
}  // namespace dp
