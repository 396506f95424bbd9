// Wrapping, line spacing and shrink-to-fit of labels, with a measure where every character
// is as wide as the font size (so widths are easy to read) and through a canvas.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"

namespace dp {
namespace {

// One font-size unit per character; a UTF-8 sequence is one character.
float Monospace(std::string_view line, float size) {
    float characters = 0.0f;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) characters += 1.0f;
    return characters * size;
}

TEST(TextLayout, WrapsBetweenWordsKeepsExplicitBreaksAndBreaksOnlyOverlongWords) {
    struct Case {
        const char* what;
        std::string text;
        float widthCharacters;
        std::string wrapped;
    };
    const std::vector<Case> cases{
        {"fits on one line", "tap to play", 20, "tap to play"},
        {"breaks at the last space that fits", "we use your data to show ads", 12, "we use your\ndata to show\nads"},
        {"a word exactly as wide as the line", "abcde fghij", 5, "abcde\nfghij"},
        {"explicit breaks are kept, blank lines too", "one two\n\nthree", 20, "one two\n\nthree"},
        {"runs of spaces are one break", "a    b", 1, "a\nb"},
        {"an overlong word is cut between characters", "unbelievable ok", 5, "unbel\nievab\nle ok"},
        {"multi-byte characters are never split", "\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82\xAC", 2,
         "\xC3\xA9\xC3\xA9\n\xC3\xA9\n\xE2\x82\xAC"},
        {"a line narrower than one character keeps one per line", "ab", 0.5f, "a\nb"},
    };
    for (const Case& c : cases) {
        const float size = 10.0f;
        EXPECT_EQ(WrapText(c.text, c.widthCharacters * size, size, Monospace), c.wrapped) << c.what;
    }
}

TEST(TextLayout, ShrinkToFitTakesTheLargestSizeThatFitsAndTheMinimumWhenNothingDoes) {
    TextStyle style;
    style.shrinkToFit = true;
    style.minFontSize = 10.0f;
    style.maxFontSize = 40.0f;

    // One line, no wrap: "DOWN" (4 characters) in a box 100 wide and 60 high fits at 25.
    TextFit fit = FitText("DOWN", {100.0f, 60.0f}, style, Monospace);
    EXPECT_NEAR(fit.fontSize, 25.0f, 0.3f);
    EXPECT_LE(fit.fontSize, 25.0f) << "never larger than what fits";
    EXPECT_TRUE(fit.fits);

    // A short word in a big box stops at the maximum.
    fit = FitText("OK", {1000.0f, 1000.0f}, style, Monospace);
    EXPECT_FLOAT_EQ(fit.fontSize, 40.0f);

    // With wrapping the text takes more lines at a larger size than one line would allow:
    // "aa bb cc dd" in 60 x 100 is two lines of five at 12 (height 2.4 x 12 = 28.8) or four
    // lines of two at 20.8 (height 4 x 1.2 x 20.8 = 99.8): the larger wins.
    style.wrap = true;
    fit = FitText("aa bb cc dd", {60.0f, 100.0f}, style, Monospace);
    EXPECT_GT(fit.fontSize, 20.0f);
    EXPECT_EQ(fit.text, "aa\nbb\ncc\ndd");
    EXPECT_LE(fit.size.x, 60.0f);
    EXPECT_LE(fit.size.y, 100.0f);

    // Nothing fits: the minimum, reported as not fitting.
    fit = FitText("a very long sentence indeed", {30.0f, 12.0f}, style, Monospace);
    EXPECT_FLOAT_EQ(fit.fontSize, 10.0f);
    EXPECT_FALSE(fit.fits);
}

TEST(TextLayout, LineSpacingSetsTheBlockHeightAndPlainTextIsLeftAlone) {
    TextStyle style;
    style.fontSize = 10.0f;
    style.wrap = true;
    style.lineSpacing = 1.5f;
    const TextFit spaced = FitText("aa bb cc", {20.0f, 1000.0f}, style, Monospace);
    EXPECT_EQ(spaced.text, "aa\nbb\ncc");
    // First line 1.2 x 10, each further one 1.5 x 1.2 x 10.
    EXPECT_FLOAT_EQ(spaced.size.y, 12.0f + 2.0f * 18.0f);

    TextStyle plain;
    plain.fontSize = 10.0f;
    const TextFit unchanged = FitText("aa bb cc", {20.0f, 5.0f}, plain, Monospace);
    EXPECT_EQ(unchanged.text, "aa bb cc") << "no wrap asked for, none done";
    EXPECT_FLOAT_EQ(unchanged.fontSize, 10.0f);
    EXPECT_FALSE(unchanged.fits);
}

TEST(TextLayout, TheDrawListCarriesTheFittedTextInPixelsOfTheCanvas) {
    test::UiScene s;
    Canvas& canvas = s.MakeCanvas();
    canvas.scaleFactor = 2.0f;  // a 100 x 30 unit box is 200 x 60 pixels
    SceneObject& box = s.world.CreateObject("Box", &canvas.GetObject());
    auto& rect = box.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = {100.0f, 30.0f};
    Text& label = box.AddComponent<Text>();
    label.text = "one two three";
    label.FitBetween(5.0f, 20.0f);

    const UiDrawList list = BuildUiDrawList(s.world, Monospace);
    ASSERT_EQ(list.commands.size(), 1u);
    const UiDrawCommand& cmd = list.commands[0];
    EXPECT_LE(cmd.textSize.x, 200.0f);
    EXPECT_LE(cmd.textSize.y, 60.0f);
    EXPECT_GT(cmd.fontSizePixels, 10.0f) << "the size is in pixels: the unit minimum is 10 px here";
    EXPECT_LE(cmd.fontSizePixels, 40.0f);
    EXPECT_EQ(label.text, "one two three") << "the label's own text is not rewritten";
}

}  // namespace
}  // namespace dp
