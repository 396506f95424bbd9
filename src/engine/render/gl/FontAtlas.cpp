#include "engine/render/gl/FontAtlas.h"

#include <algorithm>

#include <stb_truetype.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/FontFileCheck.h"
#include "engine/render/TextMetrics.h"
#include "engine/render/Utf8.h"

namespace dp {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;

}  // namespace

FontAtlasResult FontAtlas::Load(const std::string& ttfPath, float bakePixelHeight) {
    FontAtlasResult result;
    FileReadResult file = ReadFileBounded(ttfPath, kMaxFontFileBytes);
    if (!file.ok) {
        result.error = "cannot use font file: " + file.error;
        return result;
    }
    const std::vector<unsigned char> bytes(file.bytes.begin(), file.bytes.end());
    // stb_truetype trusts every offset in the file: walk what baking reads before it does.
    FontBakeLimits limits;
    limits.pixelHeight = bakePixelHeight;
    limits.atlasWidth = kAtlasWidth;
    limits.atlasHeight = kAtlasHeight;
    limits.first = kFirst;
    limits.last = kLast;
    if (const std::string bad = CheckFontFile(bytes, limits); !bad.empty()) {
        result.error = "not a usable TrueType font: " + ttfPath + ": " + bad;
        return result;
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, bytes.data(), 0) == 0) {
        result.error = "not a TrueType font: " + ttfPath;
        return result;
    }

    constexpr int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    std::vector<stbtt_bakedchar> baked(count);
    const int rowsUsed = stbtt_BakeFontBitmap(bytes.data(), 0, bakePixelHeight, coverage.data(), kAtlasWidth,
                                              kAtlasHeight, static_cast<int>(kFirst), count, baked.data());
    if (rowsUsed <= 0) {
        result.error = "font glyphs do not fit the atlas at this size: " + ttfPath;
        return result;
    }

    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->bakeHeight_ = bakePixelHeight;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    atlas->ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, bakePixelHeight);

    // Only the rows the glyphs use are kept, one byte a pixel: the renderer draws the glyphs
    // as white with this as their alpha.
    atlas->width_ = kAtlasWidth;
    atlas->height_ = std::min(rowsUsed, kAtlasHeight);
    coverage.resize(static_cast<std::size_t>(atlas->width_) * static_cast<std::size_t>(atlas->height_));
    coverage.shrink_to_fit();
    atlas->coverage_ = std::move(coverage);
    atlas->glyphs_.resize(count);
    for (int i = 0; i < count; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<std::size_t>(i)];
        Glyph& g = atlas->glyphs_[static_cast<std::size_t>(i)];
        const auto w = static_cast<float>(atlas->width_);
        const auto h = static_cast<float>(atlas->height_);
        g.uvTopLeft = {static_cast<float>(b.x0) / w, static_cast<float>(b.y0) / h};
        g.uvBottomRight = {static_cast<float>(b.x1) / w, static_cast<float>(b.y1) / h};
        g.offset = {b.xoff, b.yoff};
        g.size = {static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)};
        g.advance = b.xadvance;
    }
    result.atlas = std::move(atlas);
    return result;
}

FontAtlasResult FontAtlas::LoadOrDefault(const std::string& ttfPath, float bakePixelHeight) {
    FontAtlasResult chosen = Load(ttfPath, bakePixelHeight);
    if (chosen.atlas || ttfPath == kDefaultFontPath) return chosen;
    Log::Error(chosen.error + "; using the default font");
    return Load(kDefaultFontPath, bakePixelHeight);
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t code) const {
    if (code < kFirst || code > kLast) code = U'?';
    return glyphs_[static_cast<std::size_t>(code - kFirst)];
}

float FontAtlas::LineWidth(const std::vector<char32_t>& codes, std::size_t begin, std::size_t end, float scale) const {
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) width += GlyphFor(codes[i]).advance * scale;
    return width;
}

glm::vec2 FontAtlas::Measure(std::string_view text, float fontSize) const {
    if (text.empty() || fontSize <= 0.0f) return {0.0f, 0.0f};
    const std::vector<char32_t> codes = DecodeUtf8(text);
    const float scale = fontSize / bakeHeight_;
    float widest = 0.0f;
    int lines = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != U'\n') continue;
        widest = std::max(widest, LineWidth(codes, lineStart, i, scale));
        if (i < codes.size()) ++lines;
        lineStart = i + 1;
    }
    return {widest, kLineHeightFactor * fontSize * static_cast<float>(lines)};
}

void FontAtlas::Layout(const UiLayerText& text, std::vector<GlyphQuad>& out) const {
    if (text.text.empty() || text.fontSize <= 0.0f) return;
    const std::vector<char32_t> codes = DecodeUtf8(text.text);
    const float scale = text.fontSize / bakeHeight_;
    // The em box sits centred in the line pitch so that a line of height 1.2 x size looks even.
    float lineTop = text.position.y + (kLineHeightFactor - 1.0f) * 0.5f * text.fontSize;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != U'\n') continue;
        const float width = LineWidth(codes, lineStart, i, scale);
        float penX = text.position.x;
        if (text.align == TextAlign::Centre) penX -= width * 0.5f;
        if (text.align == TextAlign::Right) penX -= width;
        const float baseline = lineTop + ascent_ * scale;
        for (std::size_t k = lineStart; k < i; ++k) {
            const Glyph& g = GlyphFor(codes[k]);
            if (g.size.x > 0.0f && g.size.y > 0.0f) {
                const glm::vec2 topLeft(penX + g.offset.x * scale, baseline + g.offset.y * scale);
                out.push_back(GlyphQuad{topLeft, topLeft + g.size * scale, g.uvTopLeft, g.uvBottomRight});
            }
            penX += g.advance * scale;
        }
        lineTop += kLineHeightFactor * text.fontSize;
        lineStart = i + 1;
    }
}

}  // namespace dp
