#pragma once
// A small TrueType font built in memory for the font tests: glyph 0 empty, glyph 1 a square,
// glyph 2 a composite of glyph 1 ('A'); every Latin-1 character maps to glyph 1 except 'A'.
// The offsets of its tables and glyphs are kept so that a test can damage exactly one field.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dp::test {

struct TestFont {
    std::vector<unsigned char> bytes;
    std::map<std::string, std::size_t> table;   // file offset of each table
    std::size_t squareGlyph = 0;                 // file offset of glyph 1
    std::size_t compositeGlyph = 0;              // file offset of glyph 2

    void Put16(std::size_t at, std::uint16_t v) {
        bytes.at(at) = static_cast<unsigned char>(v >> 8);
        bytes.at(at + 1) = static_cast<unsigned char>(v);
    }
    void Put32(std::size_t at, std::uint32_t v) {
        Put16(at, static_cast<std::uint16_t>(v >> 16));
        Put16(at + 2, static_cast<std::uint16_t>(v));
    }
    // File offset of a table's directory entry.
    std::size_t DirectoryEntry(const std::string& tag) const {
        for (std::size_t i = 12; i + 16 <= bytes.size(); i += 16) {
            if (std::string(reinterpret_cast<const char*>(&bytes[i]), 4) == tag) return i;
        }
        return 0;
    }
};

// cmapFormat: 6 (a trimmed table), 4 (segments with a glyph array) or 13 (many-to-one groups).
inline TestFont BuildTestFont(int cmapFormat = 6) {
    using Bytes = std::vector<unsigned char>;
    auto u16 = [](Bytes& b, int v) {
        b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        b.push_back(static_cast<unsigned char>(v & 0xFF));
    };
    auto u32 = [&](Bytes& b, std::uint32_t v) {
        u16(b, static_cast<int>(v >> 16));
        u16(b, static_cast<int>(v & 0xFFFF));
    };
    constexpr int kGlyphs = 3;

    Bytes head(54, 0);
    head[0] = 0; head[1] = 1;                 // version 1.0
    head[18] = 0x03; head[19] = 0xE8;         // 1000 units per em
    head[51] = 1;                             // long glyph locations
    Bytes hhea(36, 0);
    hhea[1] = 1;
    hhea[4] = 0x03; hhea[5] = 0x20;           // ascent 800
    hhea[6] = 0xFF; hhea[7] = 0x38;           // descent -200
    hhea[35] = kGlyphs;                       // one long metric per glyph
    Bytes maxp;
    u32(maxp, 0x00005000);
    u16(maxp, kGlyphs);
    Bytes hmtx;
    for (int g = 0; g < kGlyphs; ++g) { u16(hmtx, 600); u16(hmtx, 0); }
    Bytes cmap;
    u16(cmap, 0); u16(cmap, 1);               // one subtable
    u16(cmap, 3); u16(cmap, cmapFormat == 13 ? 10 : 1); u32(cmap, 12);  // Windows Unicode
    if (cmapFormat == 4) {
        // Two segments: 0x20..0xFF through the glyph array, and the closing 0xFFFF.
        u16(cmap, 4); u16(cmap, 16 + 8 * 2 + 2 * 224); u16(cmap, 0);
        u16(cmap, 4); u16(cmap, 4); u16(cmap, 1); u16(cmap, 0);   // segCountX2, searchRange, selector, shift
        u16(cmap, 0xFF); u16(cmap, 0xFFFF);                       // end codes
        u16(cmap, 0);                                             // reserved
        u16(cmap, 0x20); u16(cmap, 0xFFFF);                       // start codes
        u16(cmap, 0); u16(cmap, 1);                               // deltas
        u16(cmap, 4); u16(cmap, 0);                               // range offsets: the array follows
        for (int c = 0x20; c <= 0xFF; ++c) u16(cmap, c == 'A' ? 2 : 1);
    } else if (cmapFormat == 13) {
        u16(cmap, 13); u16(cmap, 0); u32(cmap, 16 + 3 * 12); u32(cmap, 0); u32(cmap, 3);
        for (const auto& [from, to, glyph] : {std::array<int, 3>{0x20, 0x40, 1}, std::array<int, 3>{0x41, 0x41, 2},
                                              std::array<int, 3>{0x42, 0xFF, 1}}) {
            u32(cmap, static_cast<std::uint32_t>(from)); u32(cmap, static_cast<std::uint32_t>(to));
            u32(cmap, static_cast<std::uint32_t>(glyph));
        }
    } else {
        u16(cmap, 6); u16(cmap, 10 + 2 * 224); u16(cmap, 0);
        u16(cmap, 0x20); u16(cmap, 224);
        for (int c = 0x20; c <= 0xFF; ++c) u16(cmap, c == 'A' ? 2 : 1);
    }

    Bytes glyf;
    const std::size_t square = glyf.size();
    u16(glyf, 1);                                       // one contour
    u16(glyf, 0); u16(glyf, 0); u16(glyf, 500); u16(glyf, 700);
    u16(glyf, 3);                                       // last point 3
    u16(glyf, 0);                                       // no instructions
    for (int i = 0; i < 4; ++i) glyf.push_back(0x01);   // on-curve, 16-bit deltas
    for (int dx : {0, 500, 0, -500}) u16(glyf, dx);
    for (int dy : {0, 0, 700, 0}) u16(glyf, dy);
    const std::size_t composite = glyf.size();
    u16(glyf, -1 & 0xFFFF);
    u16(glyf, 0); u16(glyf, 0); u16(glyf, 500); u16(glyf, 700);
    u16(glyf, 0x0003);                                  // word offsets, as x/y values
    u16(glyf, 1);                                       // glyph 1
    u16(glyf, 0); u16(glyf, 0);
    const std::size_t end = glyf.size();
    Bytes loca;
    u32(loca, 0); u32(loca, 0);                         // glyph 0 is empty
    u32(loca, static_cast<std::uint32_t>(composite));
    u32(loca, static_cast<std::uint32_t>(end));
    (void)square;

    const std::vector<std::pair<std::string, Bytes*>> tables{
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    TestFont font;
    Bytes& out = font.bytes;
    u32(out, 0x00010000);
    u16(out, static_cast<int>(tables.size()));
    u16(out, 0); u16(out, 0); u16(out, 0);
    std::size_t offset = 12 + 16 * tables.size();
    std::vector<std::size_t> offsets;
    for (const auto& [tag, data] : tables) {
        out.insert(out.end(), tag.begin(), tag.end());
        u32(out, 0);
        u32(out, static_cast<std::uint32_t>(offset));
        u32(out, static_cast<std::uint32_t>(data->size()));
        font.table[tag] = offset;
        offset += (data->size() + 3) & ~std::size_t{3};
    }
    for (const auto& [tag, data] : tables) {
        out.insert(out.end(), data->begin(), data->end());
        while (out.size() % 4 != 0) out.push_back(0);
    }
    font.squareGlyph = font.table["glyf"] + square;
    font.compositeGlyph = font.table["glyf"] + composite;
    return font;
}

}  // namespace dp::test
