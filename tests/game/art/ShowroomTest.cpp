/*
 * Runs the Showroom against a NullRenderer, which counts what it is given, to check that uploads
 * succeed, that one filled frame draws fully, and that the GPU resources are given back.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/NullRenderer.h"
#include "game/art/Showroom.h"

namespace dp::game {
namespace {

TEST(ShowroomTest, UploadsEverythingAndFillsAFullFrame) {
    NullRenderer renderer;
    {
        // Lives in an inner scope so that it is destroyed before the live counts are read, while
        // the renderer it was given still exists.
        Showroom showroom(renderer);
        EXPECT_EQ(showroom.FailedUploads(), 0);
        EXPECT_GE(showroom.ModelCount(), 20);

        RenderFrame frame;
        showroom.Fill(frame, 3.0f);
        renderer.BeginFrame(1280, 720);
        renderer.Draw(frame);
        renderer.EndFrame();
        const NullFrameStats& stats = renderer.LastFrame();
        EXPECT_GT(stats.drawnItems, 60);
        EXPECT_EQ(stats.skippedItems, 0);
        EXPECT_GT(stats.particles, 50);
        EXPECT_TRUE(stats.water);
        EXPECT_NE(std::find(stats.uiTexts.begin(), stats.uiTexts.end(), "Dolphin Park"), stats.uiTexts.end());

        // Filling again replaces the lists rather than growing them; time moves the camera.
        RenderFrame later = frame;
        // The frame passed in is a copy that is already full, so a Fill that appended would double
        // the item count.
        showroom.Fill(later, 10.0f);
        EXPECT_EQ(later.items.size(), frame.items.size());
        EXPECT_NE(later.camera.position, frame.camera.position);
        EXPECT_FLOAT_EQ(later.water.timeSeconds, 10.0f);
    }
    EXPECT_EQ(renderer.LiveMeshCount(), 0) << "the showroom releases its meshes";
    EXPECT_EQ(renderer.LiveTextureCount(), 0);
}

}  // namespace
}  // namespace dp::game
