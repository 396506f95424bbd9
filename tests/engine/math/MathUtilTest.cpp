/*
 * Pins the scalar, vector, colour and angle helpers to worked values, with the weight on their
 * edges: factors outside 0 to 1, zero-width ranges, negative inputs and headings that cross 360.
 * The angle functions build on one wrap rule, checked in its own table, and return headings that
 * are left unwrapped.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

namespace dp {
namespace {

TEST(MathUtil, LerpClampsItsFactorAndLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 3.0f), 6.0f);
    // Past the end it keeps going: 2 + 4 * 1.5 = 8.
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 6.0f, 1.5f), 8.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 6.0f, -0.5f), 0.0f);

    glm::vec3 v = Lerp(glm::vec3(0, 10, -4), glm::vec3(10, 0, 4), 2.0f);
    EXPECT_EQ(v, glm::vec3(10, 0, 4));
    EXPECT_EQ(LerpUnclamped(glm::vec2(0, 0), glm::vec2(1, 2), 2.0f), glm::vec2(2, 4));
}

TEST(MathUtil, ColourLerpWorksPerChannelIncludingAlpha) {
    // The under-water tint easing in from transparent over one 60 Hz frame (factor dt * 3).
    glm::vec4 clear(0.227f, 0.49f, 0.459f, 0.0f);
    // The colour channels match those of clear, so the blend fades in alpha alone without shifting
    // the hue.
    glm::vec4 tint(0.227f, 0.49f, 0.459f, 0.7f);
    glm::vec4 c = Lerp(clear, tint, (1.0f / 60.0f) * 3.0f);
    EXPECT_FLOAT_EQ(c.r, 0.227f);
    EXPECT_FLOAT_EQ(c.g, 0.49f);
    EXPECT_FLOAT_EQ(c.b, 0.459f);
    // The factor is 3/60 = 0.05, and 0.7 * 0.05 = 0.035.
    EXPECT_NEAR(c.a, 0.035f, 1e-6f);
    EXPECT_EQ(Lerp(glm::vec4(0, 0, 0, 0), glm::vec4(1, 0.5f, 0.25f, 1), 10.0f), glm::vec4(1, 0.5f, 0.25f, 1));
}

TEST(MathUtil, InverseLerpMoveTowardsRepeatApproximately) {
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // A reversed range works too: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_FLOAT_EQ(InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    // A range of zero width gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);

    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);  // never past the target

    EXPECT_FLOAT_EQ(Repeat(370.0f, 360.0f), 10.0f);
    // Negative input wraps upward; a plain fmod would give -10.
    EXPECT_FLOAT_EQ(Repeat(-10.0f, 360.0f), 350.0f);
    EXPECT_FLOAT_EQ(Repeat(720.0f, 360.0f), 0.0f);

    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: a gap of 0.05 passes at 100000, while 0.001 fails at 1.
    // Near zero a small absolute margin takes over, so 5e-7 still passes.
    EXPECT_TRUE(Approximately(100000.0f, 100000.05f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Approximately(0.0f, 5e-7f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
}

struct ShortestAngleCase {
    float from;
    float to;
    float expected;
};

TEST(MathUtil, ShortestAngleFollowsTheWrapRule) {
    // The result is to - from, brought above -180 and up to 180 inclusive by whole turns. For 0 to
    // -540, adding 720 gives 180.
    const ShortestAngleCase cases[] = {
        {350.0f, 10.0f, 20.0f},    // up through 360, not down by 340
        {10.0f, 350.0f, -20.0f},
        {0.0f, 180.0f, 180.0f},    // exactly half a turn stays positive
        {180.0f, 0.0f, 180.0f},
        {0.0f, 181.0f, -179.0f},
        {90.0f, 90.0f, 0.0f},
        {-30.0f, 30.0f, 60.0f},
        {720.0f, 10.0f, 10.0f},    // unwrapped inputs
        {0.0f, -540.0f, 180.0f},
        {359.5f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ShortestAngle(c.from, c.to), c.expected, 1e-4f) << c.from << " -> " << c.to;
        EXPECT_NEAR(DeltaAngle(c.from, c.to), c.expected, 1e-4f);
    }
}

TEST(MathUtil, LerpAngleFromHeading350To10GoesThrough360) {
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);  // not 180
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 1.0f), 370.0f);
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);  // factor clamped
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, -1.0f), 350.0f);
    // The short way from 10 to 350 is -20, so a quarter of it lands on 5.
    EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);

    // The follow camera's ease at 60 Hz: heading 350, dolphin 10, rate 3 per second.
    float dt = 1.0f / 60.0f;
    float heading = 350.0f + ShortestAngle(350.0f, 10.0f) * Clamp01(3.0f * dt);
    // The remaining turn is 20 and the factor 0.05, so one frame moves the heading by 1 degree.
    EXPECT_NEAR(heading, 351.0f, 1e-4f);

    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step of 50 is cut to the 20 degrees left. The result stays 370 and is not wrapped to 10,
    // so it runs on smoothly from 350.
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 50.0f), 370.0f);
}

}  // namespace
}  // namespace dp
