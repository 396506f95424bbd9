/*
 * Checks three small pieces of render data that do not depend on each other: the clip stack that
 * UiLayer applies to items as they are added, the UTF-8 decoder, and the wave height of a water
 * surface. Each test calls the code directly and compares plain values, with no renderer involved.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/UiLayer.h"
#include "engine/render/Utf8.h"
#include "engine/render/WaterSurface.h"

namespace dp {
namespace {

TEST(UiLayerTest, NestedClipsIntersectAndUnmatchedPopIsHarmless) {
    UiLayer list;
    list.AddRect({});
    list.PushClip({{0, 0}, {100, 100}});
    // This clip spans (50, 20) to (150, 70). Cut by the outer one, which ends at 100, it leaves
    // (50, 20) to (100, 70), hence the size of 50 by 50.
    list.PushClip({{50, 20}, {100, 50}});
    list.AddText({.text = "inner"});
    list.PopClip();
    list.AddRect({});
    list.PopClip();
    // The third pop has no matching push. The rectangle added next must come out unclipped.
    list.PopClip();
    list.AddRect({});

    const auto& items = list.Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[0].clipped);
    ASSERT_TRUE(items[1].clipped);
    EXPECT_EQ(items[1].clip.position, glm::vec2(50, 20));
    EXPECT_EQ(items[1].clip.size, glm::vec2(50, 50));
    EXPECT_EQ(items[2].clip.size, glm::vec2(100, 100));
    EXPECT_FALSE(items[3].clipped);

    // Disjoint clips leave an empty area, not a negative one.
    list.PushClip({{0, 0}, {10, 10}});
    list.PushClip({{20, 20}, {10, 10}});
    list.AddRect({});
    EXPECT_EQ(list.Items().back().clip.size, glm::vec2(0, 0));
}

// After a bad byte, decoding resumes at the very next byte, so a broken sequence gives one
// replacement per byte and the valid character after it survives.
TEST(Utf8Test, DecodesValidTextAndReplacesEachBadByte) {
    struct Case { std::string text; std::u32string expected; };
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x90\xAC", U"\U0001F42C"},
        {"\xC3", U"\uFFFD"},                       // cut short at the end
        {"\xE2\x82x", U"\uFFFD\uFFFDx"},            // continuation missing
        {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
        {"\xFF!", U"\uFFFD!"},
    };
    for (const Case& c : cases) {
        const std::vector<char32_t> decoded = DecodeUtf8(c.text);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected) << c.text;
    }
}

TEST(WaterSurfaceTest, WavesStayWithinTheirAmplitudeAndMove) {
    WaterSurface water;
    water.height = 1.5f;
    water.waveAmplitude = 0.2f;
    // Both start values lie outside the possible range of 1.3 to 1.7, so the first sample replaces
    // them.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 400; ++i) {
        const glm::vec2 p(static_cast<float>(i % 20) * 0.7f, static_cast<float>(i / 20) * 0.9f);
        const float h = WaveHeightAt(water, p);
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    EXPECT_GE(lowest, 1.5f - 0.2f);
    EXPECT_LE(highest, 1.5f + 0.2f);
    EXPECT_GT(highest - lowest, 0.1f) << "the surface is not flat";

    const float before = WaveHeightAt(water, {3, 4});
    water.timeSeconds = 0.7f;
    EXPECT_NE(WaveHeightAt(water, {3, 4}), before);

    // With no amplitude the surface rests exactly at its height, even though the time is no longer
    // zero.
    water.waveAmplitude = 0.0f;
    EXPECT_FLOAT_EQ(WaveHeightAt(water, {3, 4}), 1.5f);
}

}  // namespace
}  // namespace dp
