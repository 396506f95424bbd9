/*
 * Checks the quaternion helpers against directions and angles worked out by hand. Results are
 * mostly judged by where they send axes, because a quaternion and its negation are the same
 * rotation and Euler triples have equivalents. Tables cover Euler and look conversions including
 * the vertical poles, and later tests cover the blending functions. The last test joins look,
 * angle and blend in the loop a turning character would run.
 */
#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"

namespace dp {
namespace {

void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The same rotation, whatever the sign of the quaternion.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, float toleranceDegrees, const char* what = "") {
    glm::vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& axis : axes) {
        glm::vec3 pa = a * axis;
        glm::vec3 pb = b * axis;
        float chord = glm::length(pa - pb);  // acos of a float dot is too coarse near 0
        // On a unit circle a chord is 2*sin(angle/2), so the angle is 2*asin(chord/2). The min
        // keeps rounding from pushing asin's argument above 1, which would give NaN.
        EXPECT_LE(glm::degrees(2.0f * std::asin(std::min(chord * 0.5f, 1.0f))), toleranceDegrees) << what;
    }
}

TEST(Rotation, AxisConventionsOfTheScene) {
    float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    ExpectVecNear(AngleAxis(90, {0, 1, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-6f, "yaw +90 maps +z to +x");
    ExpectVecNear(AngleAxis(30, {1, 0, 0}) * glm::vec3(0, 0, 1), {0, -s30, c30}, 1e-6f, "pitch tilts +z down");
    ExpectVecNear(AngleAxis(90, {0, 0, 1}) * glm::vec3(1, 0, 0), {0, 1, 0}, 1e-6f, "roll +90 maps +x to +y");

    ExpectVecNear(Forward(QuatFromEuler({0, 0, 0})), {0, 0, 1}, 1e-6f);
    ExpectVecNear(Forward(QuatFromEuler({30, 0, 0})), {0, -s30, c30}, 1e-6f, "positive x looks down");
    ExpectVecNear(Forward(QuatFromEuler({0, 90, 0})), {1, 0, 0}, 1e-6f, "heading 90 faces +x");
    ExpectVecNear(Forward(QuatFromEuler({0, 180, 0})), {0, 0, -1}, 1e-6f);
    ExpectVecNear(Forward(QuatFromEuler({0, 0, 45})), {0, 0, 1}, 1e-6f, "roll keeps forward");
    // Right starts at +x, and the roll carries it to +y.
    ExpectVecNear(Right(QuatFromEuler({0, 0, 90})), {0, 1, 0}, 1e-6f);
    ExpectVecNear(Up(QuatFromEuler({0, 90, 0})), {0, 1, 0}, 1e-6f);
}

TEST(Rotation, EulerAppliesRollThenPitchThenYawAboutWorldAxes) {
    float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    // Pitch down 30, then heading 90: looking right and down. Any other order loses one of them.
    ExpectVecNear(Forward(QuatFromEuler({30, 90, 0})), {c30, -s30, 0}, 1e-6f);
    // Roll 30 then pitch 20: the up axis leans left, then tips back with the pitch.
    float s20 = std::sin(glm::radians(20.0f)), c20 = std::cos(glm::radians(20.0f));
    // The roll takes up to (-s30, c30, 0); the pitch then splits c30 into c20 of y and s20 of z.
    ExpectVecNear(Up(QuatFromEuler({20, 0, 30})), {-s30, c30 * c20, c30 * s20}, 1e-6f);
    // In a quaternion product the rightmost factor acts first: roll, then pitch, then yaw.
    glm::quat composed = AngleAxis(60, {0, 1, 0}) * AngleAxis(20, {1, 0, 0}) * AngleAxis(-15, {0, 0, 1});
    ExpectSameRotation(QuatFromEuler({20, 60, -15}), composed, 1e-4f);
}

struct EulerCase {
    glm::vec3 in;
    glm::vec3 expected;  // what reading back must give, each in 0..360
};

TEST(Rotation, EulerRoundTripTable) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 0, 0}, {30, 0, 0}},
        {{-30, 45, 10}, {330, 45, 10}},
        {{10, 370, -5}, {10, 10, 355}},
        {{45, 135, 225}, {45, 135, 225}},
        {{-89, 200, 60}, {271, 200, 60}},
        {{89.9f, 10, 20}, {89.9f, 10, 20}},
        {{120, 0, 0}, {60, 180, 180}},  // pitch beyond 90 reads back as the equivalent triple
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 180}, {0, 0, 180}},
    };
    for (const auto& c : cases) {
        glm::vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // The difference is taken the short way round, so a reading of 359.999 passes for an
            // expected 0.
            EXPECT_NEAR(ShortestAngle(e[i], c.expected[i]), 0.0f, 2e-3f)
                << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") component " << i << " read " << e[i];
        }
        // Comparing the rotations as well shows that the triple read back is equivalent even where
        // it differs from the input, as with pitch 120.
        ExpectSameRotation(QuatFromEuler(e), QuatFromEuler(c.in), 1e-3f);
    }
}

TEST(Rotation, EulerAtTheGimbalEdgeReadsBackTheSameRotation) {
    // Straight up or down, yaw and roll share an axis: the roll is folded into the yaw.
    const EulerCase cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},    // looking down, yaw - roll
        {{-90, 0, 45}, {270, 45, 0}},   // looking up, yaw + roll
        {{-90, 200, 0}, {270, 200, 0}},
    };
    for (const auto& c : cases) {
        glm::vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // The tolerance is wider than in the table above because yaw is poorly determined
            // close to the pole. Expected yaws are 30 - 20 = 10 looking down and 0 + 45 = 45
            // looking up.
            EXPECT_NEAR(ShortestAngle(e[i], c.expected[i]), 0.0f, 0.05f)
                << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") component " << i << " read " << e[i];
        }
        ExpectSameRotation(QuatFromEuler(e), QuatFromEuler(c.in), 0.05f);
    }
    // Sweeping through the edge, every reading rebuilds the rotation it came from.
    float worst = 0.0f;
    // Steps of 0.001 from 88 to 92 cross the pole, and the sign loop covers both looking down and
    // looking up.
    for (int step = 0; step <= 4000; ++step) {
        // Computed from the step index, so rounding errors don't add up over the sweep.
        float pitch = 88.0f + 0.001f * static_cast<float>(step);
        for (float sign : {1.0f, -1.0f}) {
            glm::quat q = QuatFromEuler({sign * pitch, 40, 25});
            glm::quat back = QuatFromEuler(EulerFromQuat(q));
            for (const glm::vec3& axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
                worst = std::max(worst, glm::degrees(glm::length(q * axis - back * axis)));
        }
    }
    // worst holds the largest distance between matching rotated axes, turned into degrees; for
    // gaps this small the chord and the angle are practically equal.
    EXPECT_LT(worst, 0.005f);
}

TEST(Rotation, EulerReadBackOfUnnormalisedQuaternion) {
    // Scaling all four parts by 3 keeps the rotation but not the unit length, so the conversion
    // has to allow for length.
    glm::quat q = QuatFromEuler({15, 250, 5}) * 3.0f;
    glm::vec3 e = EulerFromQuat(q);
    ExpectVecNear(e, {15, 250, 5}, 2e-3f);
}

struct LookCase {
    glm::vec3 forward;
    glm::vec3 expectedEuler;
};

TEST(Rotation, LookRotationTable) {
    const LookCase cases[] = {
        {{0, 0, 1}, {0, 0, 0}},
        {{1, 0, 0}, {0, 90, 0}},
        {{-3, 0, 0}, {0, 270, 0}},  // length does not matter
        {{0, 0, -1}, {0, 180, 0}},
        {{0, -1, 1}, {45, 0, 0}},   // looking down is a positive pitch
        {{1, 1, 0}, {315, 90, 0}},
        {{10, 0, 10}, {0, 45, 0}},
    };
    for (const auto& c : cases) {
        glm::quat q = LookRotation(c.forward);
        glm::vec3 f = glm::normalize(c.forward);
        ExpectVecNear(Forward(q), f, 1e-5f, "forward");
        EXPECT_NEAR(glm::dot(Right(q), glm::vec3(0, 1, 0)), 0.0f, 1e-5f) << "no roll: right stays horizontal";
        // Rules out an upside-down answer, which could also keep right horizontal.
        EXPECT_GE(Up(q).y, 0.0f);
        glm::vec3 e = EulerFromQuat(q);
        // Forward (1,1,0) rises at 45 degrees, a pitch of -45 that reads as 315, with heading 90.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(ShortestAngle(e[i], c.expectedEuler[i]), 0.0f, 1e-3f) << i;
    }
}

TEST(Rotation, LookRotationDegenerateInputs) {
    // A zero vector has no direction, so the identity comes back exactly; glm's constructor takes
    // w first.
    EXPECT_EQ(LookRotation(glm::vec3(0.0f)), glm::quat(1, 0, 0, 0));
    // Straight up or down: the plain pitch from heading 0.
    ExpectSameRotation(LookRotation({0, 1, 0}), QuatFromEuler({-90, 0, 0}), 1e-4f);
    // The direction is parallel to the default up, so up can't settle the heading here and 0 is
    // used.
    ExpectSameRotation(LookRotation({0, -2, 0}), QuatFromEuler({90, 0, 0}), 1e-4f);
    // A chosen up: forward +z with up +x is a roll of -90.
    glm::quat rolled = LookRotation({0, 0, 1}, {1, 0, 0});
    ExpectVecNear(Up(rolled), {1, 0, 0}, 1e-6f);
    // Right is up cross forward: +x cross +z gives -y.
    ExpectVecNear(Right(rolled), {0, -1, 0}, 1e-6f);
    ExpectVecNear(EulerFromQuat(rolled), {0, 0, 270}, 1e-3f);
}

TEST(Rotation, FromToRotation) {
    ExpectVecNear(FromToRotation({0, 0, 1}, {1, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-6f);
    // Inputs of length 2 and about 7.07 show that both are normalised before use.
    ExpectVecNear(FromToRotation({0, 0, 2}, {0, 5, 5}) * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, 1, 1)), 1e-6f);
    // Opposite horizontal directions turn about world up, keeping the object upright.
    glm::quat half = FromToRotation({0, 0, 1}, {0, 0, -1});
    // Opposite vectors have a zero cross product, so the axis can't come from it and must be
    // chosen.
    ExpectVecNear(half * glm::vec3(0, 0, 1), {0, 0, -1}, 1e-6f);
    ExpectVecNear(Up(half), {0, 1, 0}, 1e-6f);
    // World up can't be the axis here, since turning about it would leave +y where it is.
    ExpectVecNear(FromToRotation({0, 1, 0}, {0, -1, 0}) * glm::vec3(0, 1, 0), {0, -1, 0}, 1e-6f);
}

TEST(Rotation, AngleBetweenRotations) {
    glm::quat id(1, 0, 0, 0);
    EXPECT_NEAR(Angle(id, AngleAxis(90, {0, 1, 0})), 90.0f, 1e-3f);
    // Both turns share the x axis, so the angle between them is 45 - (-30) = 75.
    EXPECT_NEAR(Angle(AngleAxis(-30, {1, 0, 0}), AngleAxis(45, {1, 0, 0})), 75.0f, 1e-3f);
    EXPECT_NEAR(Angle(id, AngleAxis(180, {1, 0, 0})), 180.0f, 1e-3f);
    EXPECT_NEAR(Angle(id, AngleAxis(270, {0, 1, 0})), 90.0f, 1e-3f);  // the short way round
    glm::quat q = QuatFromEuler({10, 20, 30});
    EXPECT_EQ(Angle(q, -q), 0.0f);  // a quaternion and its negation are one rotation
    // Below about 0.16 degrees the half-angle cosine exceeds 0.999999 and the angle reads 0.
    EXPECT_EQ(Angle(id, AngleAxis(0.15f, {0, 1, 0})), 0.0f);
    // At 0.3 degrees the half-angle cosine is about 0.9999966, below the cut-off. The wide
    // tolerance allows for float's coarse steps so close to 1.
    EXPECT_NEAR(Angle(id, AngleAxis(0.3f, {0, 1, 0})), 0.3f, 0.01f);
}

TEST(Rotation, NlerpTakesTheShorterWayAndClamps) {
    glm::quat a(1, 0, 0, 0);
    glm::quat b = AngleAxis(90, {0, 1, 0});
    glm::quat half = Nlerp(a, b, 0.5f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);
    ExpectVecNear(Forward(half), glm::normalize(glm::vec3(1, 0, 1)), 1e-6f);
    // b and -b are one rotation, but blending straight toward -b would go the long way round, so
    // the sign has to be matched first.
    ExpectSameRotation(Nlerp(a, -b, 0.5f), half, 1e-4f, "negated target still goes the short way");
    EXPECT_NEAR(Angle(Nlerp(a, -b, 0.25f), a), Angle(Nlerp(a, b, 0.25f), a), 1e-3f);
    ExpectSameRotation(Nlerp(a, b, 3.0f), b, 1e-4f);
    ExpectSameRotation(Nlerp(a, b, -1.0f), a, 1e-4f);
}

TEST(Rotation, SlerpHasConstantAngularRate) {
    glm::quat a(1, 0, 0, 0);
    glm::quat b = AngleAxis(120, {0, 1, 0});
    EXPECT_NEAR(Angle(a, Slerp(a, b, 0.25f)), 30.0f, 1e-2f);
    // Mixing 0.75 of a with 0.25 of b gives w = 0.875 and y = 0.2165, a half-angle of about 13.9
    // degrees and so 27.8 in full.
    EXPECT_NEAR(Angle(a, Nlerp(a, b, 0.25f)), 27.8f, 0.1f);  // nlerp lags at the ends; slerp does not
    EXPECT_NEAR(Angle(a, Slerp(a, -b, 0.25f)), 30.0f, 1e-2f);
    ExpectSameRotation(Slerp(a, b, 2.0f), b, 1e-4f);
    ExpectSameRotation(Slerp(a, b, -2.0f), a, 1e-4f);
    glm::quat tiny = AngleAxis(0.01f, {1, 0, 0});
    // The usual slerp formula divides by the sine of the angle between the inputs, which is almost
    // zero here; the result must still have unit length.
    EXPECT_NEAR(glm::length(Slerp(a, tiny, 0.5f)), 1.0f, 1e-6f);
}

TEST(Rotation, RotateTowardsStepsByAtMostTheGivenAngle) {
    glm::quat a(1, 0, 0, 0);
    glm::quat b = AngleAxis(90, {0, 1, 0});
    EXPECT_NEAR(Angle(a, RotateTowards(a, b, 30.0f)), 30.0f, 1e-2f);
    // 30 degrees done and 60 left add up to the full 90, so the step stays on the direct path.
    EXPECT_NEAR(Angle(RotateTowards(a, b, 30.0f), b), 60.0f, 1e-2f);
    // A step larger than the remaining angle returns the target itself, which is why exact
    // equality holds.
    EXPECT_EQ(RotateTowards(a, b, 100.0f), b);
}

TEST(Rotation, TrainerTurnEasesTowardTheLandingPointAndStops) {
    // The trainer's turn: close clamp01(dt * 5) of the remainder per frame until within 0.1 degrees.
    glm::quat rotation(1, 0, 0, 0);
    glm::quat look = LookRotation(glm::vec3(10, 0, 10));
    float dt = 1.0f / 60.0f;
    float first = Angle(rotation, look);
    EXPECT_NEAR(first, 45.0f, 1e-3f);
    int frames = 0;
    // The frame limit turns a turn that would not settle into a failed check instead of a hang.
    while (Angle(rotation, look) > 0.1f && frames < 1000) {
        // The factor is 5/60, so about 11/12 of the angle remains after each frame, and 45 degrees
        // shrink to the stopping range in roughly 65 frames.
        rotation = Nlerp(rotation, look, Clamp01(dt * 5.0f));
        ++frames;
    }
    EXPECT_LT(frames, 1000) << "the turn must finish";
    EXPECT_GT(frames, 30) << "the turn eases rather than snapping";
    // Angle reads 0 below about 0.16 degrees, so the loop can end with slightly more than 0.1
    // left; the 0.2 tolerance covers that.
    EXPECT_NEAR(EulerFromQuat(rotation).y, 45.0f, 0.2f);
    EXPECT_NEAR(EulerFromQuat(rotation).x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace dp
