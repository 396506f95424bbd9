/*
 * Checks how a CameraView maps world points to screen pixels and to clip-space depth. Each point
 * goes through WorldToScreen, whose optional result holds pixel x and y plus the distance ahead in
 * z, and is empty for a point at or behind the eye. The depth test multiplies by ViewProjection
 * itself, and the last test sets position and rotation together to show that both take part.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/CameraView.h"

namespace dp {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

TEST(CameraViewTest, IdentityCameraLooksDownPlusZWithLeftHandedAxes) {
    const CameraView camera;
    struct Case { glm::vec3 point; const char* where; bool right, left, up, down; };
    const Case cases[] = {
        {{0, 0, 5}, "ahead", false, false, false, false},
        {{1, 0, 5}, "+x", true, false, false, false},
        {{-1, 0, 5}, "-x", false, true, false, false},
        {{0, 1, 5}, "+y", false, false, true, false},
        {{0, -1, 5}, "-y", false, false, false, true},
    };
    for (const Case& c : cases) {
        const auto screen = WorldToScreen(camera, c.point, kWidth, kHeight);
        ASSERT_TRUE(screen.has_value()) << c.where;
        // The one-pixel margin around the centre lets the "ahead" case fail both tests: x near 400
        // is neither above 401 nor below 399, so rounding cannot flip a flag.
        EXPECT_EQ(screen->x > kWidth / 2.0f + 1.0f, c.right) << c.where;
        EXPECT_EQ(screen->x < kWidth / 2.0f - 1.0f, c.left) << c.where;
        EXPECT_EQ(screen->y < kHeight / 2.0f - 1.0f, c.up) << c.where;   // screen y grows downward
        EXPECT_EQ(screen->y > kHeight / 2.0f + 1.0f, c.down) << c.where;
        EXPECT_NEAR(screen->z, 5.0f, 1e-4f) << c.where;
    }
    EXPECT_FALSE(WorldToScreen(camera, {0, 0, -5}, kWidth, kHeight).has_value()) << "behind";
    EXPECT_FALSE(WorldToScreen(camera, {0, 0, 0}, kWidth, kHeight).has_value()) << "at the eye";
}

TEST(CameraViewTest, FieldOfViewEdgeLandsOnTheScreenEdge) {
    CameraView camera;
    camera.verticalFovDegrees = 90.0f;   // tan(45) = 1: y = z reaches the top edge
    const auto top = WorldToScreen(camera, {0, 4, 4}, kWidth, kHeight);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->y, 0.0f, 1e-2f);
    // The cast matters: 800 / 600 in integers is 1, not 1.333. With it the point sits at x =
    // 5.333, z = 4, which reaches the right edge at pixel 800.
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const auto right = WorldToScreen(camera, {4 * aspect, 0, 4}, kWidth, kHeight);
    ASSERT_TRUE(right.has_value());
    EXPECT_NEAR(right->x, static_cast<float>(kWidth), 1e-2f);
}

TEST(CameraViewTest, DepthRunsFromNearToFar) {
    CameraView camera;
    camera.nearPlane = 0.5f;
    camera.farPlane = 100.0f;
    const glm::mat4 vp = camera.ViewProjection(1.0f);
    auto depth = [&](float z) {
        const glm::vec4 clip = vp * glm::vec4(0, 0, z, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(depth(0.5f), -1.0f, 1e-4f);
    EXPECT_NEAR(depth(100.0f), 1.0f, 1e-4f);
    // Depth is not linear in distance. With these planes 10 gives about 0.91 and 20 about 0.96, so
    // only the order is compared.
    EXPECT_LT(depth(10.0f), depth(20.0f));
}

TEST(CameraViewTest, RotatedAndMovedCameraSeesAlongItsForward) {
    CameraView camera;
    camera.position = {10, 2, 3};
    camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));   // heading 90: faces +x
    // The turn carries +z to +x and +x to -z. Checking both axes pins down its direction.
    EXPECT_NEAR(glm::distance(camera.Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(camera.Right(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);

    const auto ahead = WorldToScreen(camera, camera.position + glm::vec3(5, 0, 0), kWidth, kHeight);
    ASSERT_TRUE(ahead.has_value());
    EXPECT_NEAR(ahead->x, kWidth / 2.0f, 1e-2f);
    EXPECT_NEAR(ahead->y, kHeight / 2.0f, 1e-2f);
    // Its right is world -z.
    const auto onRight = WorldToScreen(camera, camera.position + glm::vec3(5, 0, -1), kWidth, kHeight);
    ASSERT_TRUE(onRight.has_value());
    EXPECT_GT(onRight->x, kWidth / 2.0f);
}

}  // namespace
}  // namespace dp
