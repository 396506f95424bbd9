/*
 * Checks SmoothDamp, which eases a value towards a target and keeps its speed in a velocity that
 * the caller passes back in on the next call. A table covers single scalar steps; longer runs
 * cover settling, and further tests the 2D, 3D and angle forms. Calls are chained through that
 * velocity, so a run keeps one variable throughout and a new case has to reset it.
 */
#include "engine/math/SmoothDamp.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"

namespace dp {
namespace {

struct ScalarCase {
    const char* name;
    float current, target, velocity, smoothTime, dt, maxSpeed;
    float expectedOut, expectedVelocity;
};

// Expected values worked out by hand (in double precision) from the smoothing formula.
TEST(SmoothDamp, ScalarTable) {
    const float inf = kUnlimitedSpeed;
    // The speed-limited row ends at half the first row's results: its gap of 100 is cut to
    // maxSpeed * smoothTime = 5, half the gap of 10 that the first row closes with the same times.
    const ScalarCase cases[] = {
        {"from rest", 0, 10, 0, 1.0f, 0.1f, inf, 0.172634f, 3.275789f},
        {"moving the other way", 10, 0, -2, 0.3f, 1.0f / 60.0f, inf, 9.914248f, -8.220439f},
        {"change limited by max speed", 0, 100, 0, 1.0f, 0.1f, 5.0f, 0.086317f, 1.637894f},
        {"overshoot upward snaps to target", 0, 1, 50, 0.5f, 0.1f, inf, 1.0f, 0.0f},
        {"overshoot downward snaps to target", 5, 4, -100, 0.2f, 0.05f, inf, 4.0f, 0.0f},
        {"zero smooth time uses 0.0001", 0, 1, 0, 0.0f, 0.02f, inf, 0.999973f, 0.529198f},
        {"already on target", 2, 2, 0, 0.1f, 0.02f, inf, 2.0f, 0.0f},
        {"dt 0 keeps current and velocity", 3, 7, 1.5f, 0.2f, 0.0f, inf, 3.0f, 1.5f},
        {"dt 0 on target keeps velocity", 2, 2, 4.0f, 0.1f, 0.0f, inf, 2.0f, 4.0f},
    };
    for (const auto& c : cases) {
        // The call overwrites the velocity it is given, so each const case works on a copy.
        float v = c.velocity;
        float out = SmoothDamp(c.current, c.target, v, c.smoothTime, c.dt, c.maxSpeed);
        EXPECT_NEAR(out, c.expectedOut, 2e-5f) << c.name;
        EXPECT_NEAR(v, c.expectedVelocity, 2e-4f) << c.name;
    }
}

TEST(SmoothDamp, DefaultMaxSpeedIsUnlimited) {
    // Each call needs its own velocity; a shared one would start the second call from the first
    // call's result.
    float a = 0.0f, b = 0.0f;
    EXPECT_EQ(SmoothDamp(0.0f, 1000.0f, a, 0.5f, 0.1f), SmoothDamp(0.0f, 1000.0f, b, 0.5f, 0.1f, kUnlimitedSpeed));
    EXPECT_EQ(a, b);
    EXPECT_GT(a, 100.0f);
}

TEST(SmoothDamp, SettlesOnTheTargetWithoutPassingIt) {
    // The swim speed easing to full stick (accelerationTime 0.18) and back to rest (0.12).
    float speed = 0.0f, velocity = 0.0f;
    // 120 frames last 2 seconds, about 11 smooth times of 0.18, which is enough to come within
    // 0.001.
    for (int frame = 0; frame < 120; ++frame) {
        speed = SmoothDamp(speed, 8.0f, velocity, 0.18f, 1.0f / 60.0f);
        ASSERT_LE(speed, 8.0f) << "frame " << frame;
    }
    EXPECT_NEAR(speed, 8.0f, 1e-3f);
    // The velocity is not reset, so slowing down starts from the state the first run left behind.
    for (int frame = 0; frame < 120; ++frame) {
        speed = SmoothDamp(speed, 0.0f, velocity, 0.12f, 1.0f / 60.0f);
        ASSERT_GE(speed, 0.0f) << "frame " << frame;
    }
    EXPECT_NEAR(speed, 0.0f, 1e-3f);
}

TEST(SmoothDamp, VectorFormMatchesTheFormula) {
    glm::vec3 v(0.0f);
    glm::vec3 out = SmoothDamp(glm::vec3(0.0f), glm::vec3(1, 2, 0), v, 0.12f, 1.0f / 60.0f);
    EXPECT_NEAR(out.x, 0.0318778f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0637555f, 1e-6f);
    EXPECT_NEAR(v.x, 3.507689f, 1e-4f);
    EXPECT_NEAR(v.y, 7.015379f, 1e-4f);

    // The change vector's length (50) is limited to maxSpeed * smoothTime = 10 along its direction.
    v = glm::vec3(0.0f);
    out = SmoothDamp(glm::vec3(0.0f), glm::vec3(30, 40, 0), v, 1.0f, 0.1f, 10.0f);
    // (30, 40) cut to length 10 is (6, 8), so x and y keep the ratio 3 to 4; limiting each axis by
    // itself would make them equal.
    EXPECT_NEAR(out.x, 0.1035804f, 1e-6f);
    EXPECT_NEAR(out.y, 0.1381072f, 1e-6f);
    EXPECT_NEAR(v.x, 1.965473f, 1e-4f);
    EXPECT_NEAR(v.y, 2.620631f, 1e-4f);
}

TEST(SmoothDamp, VectorOvershootIsJudgedByDotProduct) {
    // Velocity straight at the target carries it past: snap to the target, velocity zero.
    glm::vec3 v(100, 0, 0);
    glm::vec3 out = SmoothDamp(glm::vec3(0.0f), glm::vec3(1, 0, 0), v, 0.3f, 0.1f);
    EXPECT_EQ(out, glm::vec3(1, 0, 0));
    EXPECT_EQ(v, glm::vec3(0.0f));

    // Velocity across the line ends far to the side but not past the target's plane: no snap.
    v = glm::vec3(0, 100, 0);
    out = SmoothDamp(glm::vec3(0.0f), glm::vec3(1, 0, 0), v, 0.3f, 0.1f);
    // Along the line to the target the dot product is 1 * (0.145 - 1) = -0.855. It is negative, so
    // the 5.1 units sideways do not count as passing.
    EXPECT_NEAR(out.x, 0.1451368f, 1e-5f);
    EXPECT_NEAR(out.y, 5.129179f, 1e-4f);
    EXPECT_NEAR(v.x, 2.279635f, 1e-4f);
    EXPECT_NEAR(v.y, 17.09726f, 1e-3f);
}

TEST(SmoothDamp, VectorFormsWithZeroDtLeaveStateAlone) {
    glm::vec3 v3(1, 2, 3);
    EXPECT_EQ(SmoothDamp(glm::vec3(4, 5, 6), glm::vec3(0.0f), v3, 0.1f, 0.0f), glm::vec3(4, 5, 6));
    EXPECT_EQ(v3, glm::vec3(1, 2, 3));

    glm::vec2 v2(-1, 1);
    // Starting on the target must not be taken for an arrival that clears the velocity.
    EXPECT_EQ(SmoothDamp(glm::vec2(3, 3), glm::vec2(3, 3), v2, 0.1f, 0.0f), glm::vec2(3, 3));
    EXPECT_EQ(v2, glm::vec2(-1, 1));

    v2 = glm::vec2(0.0f);
    glm::vec2 out = SmoothDamp(glm::vec2(0.0f), glm::vec2(1, 2), v2, 0.12f, 1.0f / 60.0f);
    EXPECT_NEAR(out.x, 0.0318778f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0637555f, 1e-6f);
}

TEST(SmoothDamp, AngleFormFromHeading350To10GoesUpThrough360) {
    float heading = 350.0f, velocity = 0.0f;
    // The short way from 350 to 10 is +20 degrees, so the first step is 20 * 0.0318778 = 0.637555,
    // the same fraction as in the vector test.
    const float expected[] = {350.637555f, 352.140667f, 354.052374f};
    for (float e : expected) {
        heading = SmoothDampAngle(heading, 10.0f, velocity, 0.12f, 1.0f / 60.0f);
        EXPECT_NEAR(heading, e, 2e-3f);
    }
    EXPECT_GT(velocity, 0.0f);
    for (int frame = 0; frame < 120; ++frame) {
        heading = SmoothDampAngle(heading, 10.0f, velocity, 0.12f, 1.0f / 60.0f);
        ASSERT_GE(heading, 350.0f);
        ASSERT_LE(heading, 370.0f);
    }
    EXPECT_NEAR(heading, 370.0f, 1e-2f);  // unwrapped: 370 is heading 10

    float paused = SmoothDampAngle(123.0f, 10.0f, velocity, 0.12f, 0.0f);
    EXPECT_EQ(paused, 123.0f);
}

}  // namespace
}  // namespace dp
