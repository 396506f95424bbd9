// The font check stands between the file and a parser that trusts every offset: each damage
// below crashed or over-read the game at start before the check existed.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/FontFileCheck.h"
#include "support/TestFont.h"

namespace dp {
namespace {

using test::TestFont;

// The three built fonts are checked first, so they still count on a machine where the installed
// font is missing and the rest of the test is skipped.
TEST(FontFileCheck, AcceptsTheTestFontAndTheDefaultFont) {
    for (const int format : {6, 4, 13}) EXPECT_EQ(CheckFontFile(test::BuildTestFont(format).bytes), "") << "cmap format " << format;
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no DejaVu font installed";
    std::ifstream in(dejavu, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CheckFontFile(bytes), "");
}

// One way to spoil a good font. The function edits the font in place, and the reason is matched as
// a substring, so the rest of the message may change freely.
struct Damage {
    const char* name;
    std::function<void(TestFont&)> apply;
    const char* reason;   // part of the refusal
};

TEST(FontFileCheck, RefusesEachDamageWithItsReason) {
    // Offsets are relative to the structure being damaged. In a directory entry, +8 is the table's
    // offset and +12 its length; in a glyph header, +6 is the right edge of the bounding box. The
    // composite glyph is glyph 2, so writing 2 as its component makes it contain itself.
    const std::vector<Damage> damages{
        {"composite names itself", [](TestFont& f) { f.Put16(f.compositeGlyph + 12, 2); }, "nests its components too deeply"},
        {"table count beyond the file", [](TestFont& f) { f.Put16(4, 0xFFFF); }, "table directory"},
        {"glyf table at offset 0", [](TestFont& f) { f.Put32(f.DirectoryEntry("glyf") + 8, 0); }, "overlaps the table directory"},
        {"glyf table beyond the file", [](TestFont& f) { f.Put32(f.DirectoryEntry("glyf") + 8, 0xFFFFFF00u); }, "runs past the end"},
        {"glyph location past glyf", [](TestFont& f) { f.Put32(f.table["loca"] + 12, 0x10000); }, "outside the glyf table"},
        {"cmap names a missing glyph", [](TestFont& f) { f.Put16(f.table["cmap"] + 12 + 10, 40); }, "names glyph 40"},
        {"no horizontal metrics", [](TestFont& f) { f.Put16(f.table["hhea"] + 34, 0); }, "no horizontal metrics"},
        {"glyph wider than the atlas", [](TestFont& f) { f.Put16(f.squareGlyph + 6, 30000); }, "too large for the atlas"},
        {"component placed by points", [](TestFont& f) { f.Put16(f.compositeGlyph + 10, 0x0001); }, "by points"},
        {"contour ends out of order", [](TestFont& f) { f.Put16(f.squareGlyph, 2); }, "out of order"},
        {"lone off-curve point", [](TestFont& f) { f.Put16(f.squareGlyph + 10, 0); f.bytes[f.squareGlyph + 14] = 0; }, "one off-curve point"},
        {"unsupported cmap format", [](TestFont& f) { f.Put16(f.table["cmap"] + 12, 2); }, "character map format 2"},
        {"font collection", [](TestFont& f) { f.Put32(0, 0x74746366u); }, "collections"},
        {"descent above ascent", [](TestFont& f) { f.Put16(f.table["hhea"] + 6, 900); }, "ascent"},
        {"component moved out of range", [](TestFont& f) { f.Put16(f.compositeGlyph + 14, 32767); }, "out of range"},
        {"cmap groups beyond the table", [](TestFont& f) { f.Put16(f.table["cmap"] + 12, 12); f.Put32(f.table["cmap"] + 24, 0x7FFFFFFFu); }, "cmap groups"},
    };
    // Each case starts from a newly built font, so damages never add up and the reason can only
    // come from this one edit.
    for (const Damage& damage : damages) {
        TestFont font = test::BuildTestFont();
        damage.apply(font);
        const std::string reason = CheckFontFile(font.bytes);
        // A font that is wrongly accepted yields an empty reason, which contains none of the
        // expected texts, so it fails here as well.
        EXPECT_NE(reason.find(damage.reason), std::string::npos) << damage.name << ": \"" << reason << "\"";
    }
}

// Cuts the font at each length from zero up to one byte short of the last table's end. The limit
// is taken from the tables and not from the file size, because bytes after the last table belong
// to no table and losing them need not be refused.
TEST(FontFileCheck, RefusesEveryTruncationThatCutsATable) {
    const TestFont font = test::BuildTestFont();
    std::size_t lastTableEnd = 0;
    for (const auto& [tag, offset] : font.table) {
        const std::size_t entry = font.DirectoryEntry(tag);
        // The length is stored big-endian: bytes 0, 0, 1, 44 make 256 + 44 = 300. Widening to
        // size_t before the shift keeps a top byte of 128 or more from overflowing int.
        const std::size_t length = (std::size_t{font.bytes[entry + 12]} << 24) | (std::size_t{font.bytes[entry + 13]} << 16) |
                                   (std::size_t{font.bytes[entry + 14]} << 8) | font.bytes[entry + 15];
        // The maximum is needed because the loop visits tables in the container's order, which
        // need not be their order in the file.
        lastTableEnd = std::max(lastTableEnd, offset + length);
    }
    for (std::size_t length = 0; length < lastTableEnd; ++length) {
        const std::vector<unsigned char> cut(font.bytes.begin(), font.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(CheckFontFile(cut), "") << "truncated to " << length << " bytes";
    }
}

}  // namespace
}  // namespace dp
