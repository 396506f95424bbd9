#pragma once
// A bounds-checked walk over a TrueType file, done before the bytes reach stb_truetype, which
// trusts every offset in the file: a truncated or damaged font would crash the game at start.
// The walk follows exactly what baking an atlas reads (the table directory, head, hhea, maxp,
// hmtx, the cmap subtable stb picks, loca and the glyf outlines of the baked characters,
// composites included) and refuses anything that would read outside its table, recurse
// without end, overflow the outline's 16-bit coordinates or draw past the atlas.

#include <cstddef>
#include <span>
#include <string>

namespace dp {

struct FontBakeLimits {
    float pixelHeight = 48.0f;
    int atlasWidth = 1024;
    int atlasHeight = 512;
    char32_t first = 0x20;   // characters baked, inclusive
    char32_t last = 0xFF;
};

// Fonts larger than this are refused before they are read.
inline constexpr std::size_t kMaxFontFileBytes = 32u << 20;

// Empty when stb_truetype can bake these characters from the bytes safely; otherwise why not.
std::string CheckFontFile(std::span<const unsigned char> bytes, const FontBakeLimits& limits = {});

}  // namespace dp
