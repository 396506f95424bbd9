// Feeds arbitrary bytes to the font check, and every font it lets through to the parser's
// atlas bake exactly as the game does: the check must refuse anything the bake would read
// outside the file on, recurse on, or draw outside the atlas with.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <stb_truetype.h>

#include "engine/render/FontFileCheck.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that any read past the end is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    const dp::FontBakeLimits limits;
    if (!dp::CheckFontFile(std::span<const unsigned char>(bytes.data(), bytes.size()), limits).empty()) return 0;

    stbtt_fontinfo info;
    dp::fuzz::Check(stbtt_InitFont(&info, bytes.data(), 0) != 0);
    const int count = static_cast<int>(limits.last - limits.first + 1);
    std::vector<unsigned char> coverage(static_cast<std::size_t>(limits.atlasWidth) * static_cast<std::size_t>(limits.atlasHeight));
    std::vector<stbtt_bakedchar> baked(static_cast<std::size_t>(count));
    stbtt_BakeFontBitmap(bytes.data(), 0, limits.pixelHeight, coverage.data(), limits.atlasWidth, limits.atlasHeight,
                         static_cast<int>(limits.first), count, baked.data());
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    return 0;
}
