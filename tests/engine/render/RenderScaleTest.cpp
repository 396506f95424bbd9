// The dynamic render scale and the CPU mip chain: pure logic, no GL.
#include <gtest/gtest.h>

#include "engine/render/ImageData.h"
#include "engine/render/RenderScale.h"

namespace dp {
namespace {

constexpr double kBudget = 1.0 / 60.0;

float Feed(RenderScaleController& c, double seconds, int frames) {
    for (int i = 0; i < frames; ++i) c.FrameDone(seconds);
    return c.Scale();
}

TEST(RenderScale, LowersQuicklyWhenLateAndNeverBelowTheFloor) {
    RenderScaleController c;
    EXPECT_FLOAT_EQ(Feed(c, kBudget * 0.5, 200), 1.0f) << "on time: full resolution";
    // Four times too slow: one window of late frames takes it most of the way down.
    const float afterOneWindow = Feed(c, kBudget * 4.0, RenderScaleController::kLowerWindow);
    EXPECT_LE(afterOneWindow, 0.75f);
    EXPECT_LE(Feed(c, kBudget * 4.0, RenderScaleController::kLowerWindow), 0.55f) << "and the next the rest";
    EXPECT_FLOAT_EQ(Feed(c, kBudget * 10.0, 200), 0.5f) << "half is the floor however slow";

    // A floor asked for below half is half; one above half holds.
    RenderScaleController low({kBudget, 0.1f, 1.0f});
    EXPECT_FLOAT_EQ(Feed(low, kBudget * 10.0, 200), 0.5f);
    RenderScaleController fixed({kBudget, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(Feed(fixed, kBudget * 10.0, 200), 1.0f) << "a floor of 1 turns it off";
}

TEST(RenderScale, OneStallDoesNotLowerIt) {
    RenderScaleController c;
    Feed(c, kBudget * 0.6, 100);
    c.FrameDone(2.0);   // a two-second hitch: a shader compile, the system swapping
    EXPECT_FLOAT_EQ(Feed(c, kBudget * 0.6, 100), 1.0f);
}

TEST(RenderScale, RaisesSlowlyAndOnlyWithTimeToSpare) {
    RenderScaleController c;
    Feed(c, kBudget * 8.0, 100);
    ASSERT_FLOAT_EQ(c.Scale(), 0.5f);
    // Frames that just fit at this scale would not fit one step up: it stays.
    EXPECT_FLOAT_EQ(Feed(c, kBudget * 0.9, 1000), 0.5f);
    // Plenty of spare time: up one step per raise window, not all at once.
    const float oneWindow = Feed(c, kBudget * 0.2, RenderScaleController::kRaiseWindow);
    EXPECT_NEAR(oneWindow, 0.5f + RenderScaleController::kStep, 1e-5f);
    EXPECT_FLOAT_EQ(Feed(c, kBudget * 0.2, 100 * RenderScaleController::kRaiseWindow), 1.0f);
}

TEST(RenderScale, StartsWhereAskedWithinTheRange) {
    struct Case { float start, floor, expected; };
    for (const Case c : {Case{0.5f, 0.5f, 0.5f}, Case{0.1f, 0.5f, 0.5f}, Case{0.5f, 0.7f, 0.7f}, Case{2.0f, 0.5f, 1.0f},
                         Case{0.63f, 0.5f, 0.6f}}) {
        RenderScaleOptions options;
        options.minScale = c.floor;
        options.startScale = c.start;
        EXPECT_FLOAT_EQ(RenderScaleController(options).Scale(), c.expected) << c.start << " over a floor of " << c.floor;
    }
    // Started at the floor, it climbs only with time to spare, one step a window.
    RenderScaleOptions options;
    options.startScale = 0.5f;
    RenderScaleController c(options);
    EXPECT_FLOAT_EQ(Feed(c, kBudget * 0.9, 1000), 0.5f);
    EXPECT_NEAR(Feed(c, kBudget * 0.2, RenderScaleController::kRaiseWindow), 0.55f, 1e-5f);
}

TEST(ImageMips, HalfSizeAveragesAndTheChainEndsAtOnePixel) {
    ImageData image(4, 2);
    // Left 2x2 block: two black, two white -> mid grey; right block all (10, 20, 30, 40).
    image.Set(0, 0, {0, 0, 0, 0});
    image.Set(1, 0, {255, 255, 255, 255});
    image.Set(0, 1, {255, 255, 255, 255});
    image.Set(1, 1, {0, 0, 0, 0});
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y) image.Set(x, y, {10, 20, 30, 40});
    const ImageData half = HalfSize(image);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.At(0, 0), glm::u8vec4(128, 128, 128, 128));
    EXPECT_EQ(half.At(1, 0), glm::u8vec4(10, 20, 30, 40));

    struct Case { int w, h, levels; };
    for (const Case c : {Case{1024, 512, 11}, Case{3, 5, 3}, Case{1, 1, 1}, Case{7, 1, 3}}) {
        ImageData level(c.w, c.h, {200, 100, 50, 255});
        int levels = 1;
        while (level.width > 1 || level.height > 1) {
            level = HalfSize(level);
            ++levels;
            ASSERT_TRUE(CheckImage(level).empty());
            EXPECT_EQ(level.At(0, 0), glm::u8vec4(200, 100, 50, 255)) << "a flat colour stays that colour";
        }
        EXPECT_EQ(levels, c.levels) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(HalfSize(ImageData()).IsEmpty());
}

}  // namespace
}  // namespace dp
