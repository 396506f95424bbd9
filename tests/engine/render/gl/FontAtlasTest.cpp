// Baking needs no GL context: these run without a display.

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/gl/FontAtlas.h"
#include "support/TempDir.h"
#include "support/TestFont.h"

namespace dp {
namespace {

// Checks font baking through real files: each test writes generated font bytes into a temporary
// directory and hands the path to the atlas loader. One test follows a good font from loading
// through measuring to the release of its pixels, once for each cmap format. The other feeds in
// unusable paths, expecting the strict load to fail and the fallback load to succeed with one
// logged error.
std::string Write(const test::TempDir& dir, const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = (dir.Path() / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can open the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(FontAtlas, BakesAFontThatPassesTheCheck) {
    test::TempDir dir;
    for (const int format : {6, 4, 13}) {
        const Result<std::unique_ptr<FontAtlas>> loaded = FontAtlas::Load(Write(dir, "good.ttf", test::BuildTestFont(format).bytes));
        ASSERT_TRUE(loaded) << loaded.error();
        // 600 of 1000 units advance at a 48 px bake, drawn at 20 px.
        EXPECT_NEAR((*loaded)->Measure("AB", 20.0f).x, 2 * 600.0f * 20.0f / 1000.0f, 0.5f) << "cmap format " << format;
        // One byte a pixel, only the rows the glyphs use, and some of them covered.
        FontAtlas& atlas = **loaded;
        ASSERT_GT(atlas.Height(), 0);
        EXPECT_LT(atlas.Height(), 512) << "a few glyphs use the top rows only";
        // Fatal on a mismatch, because the next check dereferences the result of max_element,
        // which an empty buffer would not allow.
        ASSERT_EQ(atlas.Coverage().size(), static_cast<std::size_t>(atlas.Width()) * static_cast<std::size_t>(atlas.Height()));
        EXPECT_NE(*std::max_element(atlas.Coverage().begin(), atlas.Coverage().end()), 0);
        atlas.ReleaseCoverage();
        EXPECT_TRUE(atlas.Coverage().empty());
        // The same width as before the release: 2 x 600 x 20 / 1000 = 24.
        EXPECT_NEAR(atlas.Measure("AB", 20.0f).x, 24.0f, 0.5f) << "measuring needs no pixels";
    }
}

TEST(FontAtlas, DamagedOrUnreadableFontFallsBackToTheDefaultWithOneErrorLine) {
    test::TempDir dir;
    test::TestFont cyclic = test::BuildTestFont();
    cyclic.Put16(cyclic.compositeGlyph + 12, 2);   // 'A' made of itself: unbounded recursion in the parser
    test::TestFont truncated = test::BuildTestFont();
    truncated.bytes.resize(truncated.bytes.size() / 2);
    // The last two paths hold no font bytes at all: the directory itself and a file that is not
    // written.
    const std::string cases[] = {Write(dir, "cyclic.ttf", cyclic.bytes), Write(dir, "short.ttf", truncated.bytes),
                                 dir.Path().string(), (dir.Path() / "missing.ttf").string()};
    for (const std::string& path : cases) {
        EXPECT_FALSE(FontAtlas::Load(path).ok()) << path;
        // Created after the direct Load and anew for each path, so the count below covers
        // LoadOrDefault alone.
        LogCapture log;
        const Result<std::unique_ptr<FontAtlas>> loaded = FontAtlas::LoadOrDefault(path);
        // The skip returns from the whole test, so the remaining paths are not tried either.
        if (!std::ifstream(kDefaultFontPath)) GTEST_SKIP() << "no default font installed";
        ASSERT_TRUE(loaded) << loaded.error();
        const std::vector<std::string> errors = log.Texts(LogChannel::Error);
        // Must be fatal: the lines below index errors[0].
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("using the default font"), std::string::npos) << errors[0];
    }
}

}  // namespace
}  // namespace dp
