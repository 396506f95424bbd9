/*
 * Checks the vector helpers on small inputs with known answers, then combines several of them in a
 * simulated flight. Zero and near-zero vectors get their own checks, because they have no
 * direction and must give a defined result instead of a division by zero. The flight test builds
 * an arc from Lerp, takes its duration from Distance and ends it with Clamp01, first at one
 * instant and then frame by frame.
 */
#include "engine/math/VectorUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"

namespace dp {
namespace {

TEST(VectorUtil, ProjectOnPlaneDropsTheNormalComponent) {
    EXPECT_EQ(ProjectOnPlane({3, 4, 5}, {0, 1, 0}), glm::vec3(3, 0, 5));
    EXPECT_EQ(ProjectOnPlane({3, 4, 5}, {0, 10, 0}), glm::vec3(3, 0, 5));  // the normal's length does not matter
    glm::vec3 p = ProjectOnPlane({1, 1, 0}, {1, 1, 0});
    EXPECT_NEAR(glm::length(p), 0.0f, 1e-6f);
    // A zero normal defines no plane, so the vector comes back unchanged.
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, {0, 0, 0}), glm::vec3(1, 2, 3));
}

TEST(VectorUtil, DistanceClampMagnitudeMoveTowards) {
    EXPECT_FLOAT_EQ(Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_EQ(ClampMagnitude(glm::vec3(3, 4, 0), 10.0f), glm::vec3(3, 4, 0));
    glm::vec3 c = ClampMagnitude(glm::vec3(3, 4, 0), 1.0f);
    EXPECT_NEAR(c.x, 0.6f, 1e-6f);
    EXPECT_NEAR(c.y, 0.8f, 1e-6f);
    // The input is about 2 long, so this takes the shortening path of the 2D form.
    glm::vec2 c2 = ClampMagnitude(glm::vec2(0.707f, 0.707f) * 2.0f, 1.0f);
    EXPECT_NEAR(glm::length(c2), 1.0f, 1e-6f);
    EXPECT_EQ(MoveTowards(glm::vec3(0.0f), glm::vec3(0, 0, 10), 4.0f), glm::vec3(0, 0, 4));
    // A step of 4 is longer than the remaining distance of 1, so the result stops at the target.
    EXPECT_EQ(MoveTowards(glm::vec3(0.0f), glm::vec3(0, 0, 1), 4.0f), glm::vec3(0, 0, 1));
    // A length of 1e-6 already counts as zero; scaling it up would turn rounding noise into a
    // direction.
    EXPECT_EQ(NormalizeOrZero(glm::vec3(0, 1e-6f, 0)), glm::vec3(0.0f));
    EXPECT_EQ(NormalizeOrZero(glm::vec3(0, -2, 0)), glm::vec3(0, -1, 0));
}

TEST(VectorUtil, AnglesBetweenVectors) {
    EXPECT_NEAR(Angle({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle({0, 0, 1}, {0, 0, -5}), 180.0f, 1e-4f);
    EXPECT_EQ(Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // About world up, turning from forward to right is positive, as a heading increases.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {-1, 0, 1}, {0, 1, 0}), -45.0f, 1e-4f);
    // Flipping the axis flips the sign, so callers must keep to one up direction.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, -1, 0}), -90.0f, 1e-4f);

    EXPECT_NEAR(HeadingDegrees({0, 0, 1}), 0.0f, 1e-4f);
    EXPECT_NEAR(HeadingDegrees({1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(HeadingDegrees({-1, 5, 0}), -90.0f, 1e-4f);  // height is ignored
    // Straight back may come out as 180 or -180; Repeat maps both to 180.
    EXPECT_NEAR(Repeat(HeadingDegrees({0, 0, -1}), 360.0f), 180.0f, 1e-4f);
}

// The trainer's fish flight: a quadratic arc built from three lerps, 3 units above the midpoint.
glm::vec3 FishArcAt(const glm::vec3& start, const glm::vec3& control, const glm::vec3& target, float u) {
    // The nested lerps weight the control point by 2u(1 - u), which is 0.5 at the middle, so
    // lifting it by 3 raises the path by only 1.5.
    glm::vec3 a = Lerp(start, control, u);
    glm::vec3 b = Lerp(control, target, u);
    return Lerp(a, b, u);
}

TEST(VectorUtil, FishArcFromTrainerAtOriginToLandingPoint) {
    glm::vec3 up(0, 1, 0);
    glm::vec3 start = glm::vec3(0.0f) + up;
    glm::vec3 target(10, 0, 0);
    glm::vec3 control = (start + target) * 0.5f + up * 3.0f;
    EXPECT_EQ(control, glm::vec3(5, 3.5f, 0));

    float duration = Distance(start, target) / 5.0f;
    EXPECT_NEAR(duration, std::sqrt(101.0f) / 5.0f, 1e-6f);
    EXPECT_NEAR(duration, 2.01f, 0.005f);

    glm::vec3 half = FishArcAt(start, control, target, (duration / 2.0f) / duration);
    // At u = 0.5 the inner lerps give (2.5, 2.25) and (7.5, 1.75), whose middle is (5, 2).
    EXPECT_NEAR(half.x, 5.0f, 1e-5f);
    EXPECT_NEAR(half.y, 2.0f, 1e-5f);
    EXPECT_NEAR(half.y - Lerp(start, target, 0.5f).y, 1.5f, 1e-5f);  // 1.5 above the straight line

    // Flown frame by frame at 60 Hz: never more than 1.5 above the straight line, ends on target.
    float elapsed = 0.0f, dt = 1.0f / 60.0f, highestAboveLine = -1e9f;
    glm::vec3 position = start;
    int frames = 0;
    while (elapsed < duration) {
        elapsed += dt;
        // The last frame overruns the duration, and clamping u to 1 is what lets the end position
        // equal the target exactly.
        float u = Clamp01(elapsed / duration);
        position = FishArcAt(start, control, target, u);
        highestAboveLine = std::max(highestAboveLine, position.y - Lerp(start, target, u).y);
        ++frames;
    }
    // 2.01 seconds at 60 Hz are 120.6 frames, so the 121st one finishes the flight.
    EXPECT_EQ(frames, 121);
    EXPECT_EQ(position, target);
    EXPECT_LE(highestAboveLine, 1.5f + 1e-5f);
    EXPECT_GT(highestAboveLine, 1.499f);
}

}  // namespace
}  // namespace dp
