#include "engine/render/gl/FontAtlas.h"

#include <algorithm>

#include <stb_truetype.h>

#include "base/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/FontFileCheck.h"
#include "engine/render/TextMetrics.h"
#include "engine/render/Utf8.h"

namespace dp {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;

}  // namespace

Result<std::unique_ptr<FontAtlas>> FontAtlas::Load(const std::string& ttfPath, float bakePixelHeight) {
    Result<std::string> file = ReadFileBounded(ttfPath, kMaxFontFileBytes);
    if (!file) {
        return Failure{"cannot use font file: " + file.error()};
    }
    const std::vector<unsigned char> bytes(file->begin(), file->end());
    // stb_truetype trusts every offset in the file: walk what baking reads before it does.
    FontBakeLimits limits;
    limits.pixelHeight = bakePixelHeight;
    limits.atlasWidth = kAtlasWidth;
    limits.atlasHeight = kAtlasHeight;
    limits.first = kFirst;
    limits.last = kLast;
    if (const std::string bad = CheckFontFile(bytes, limits); !bad.empty()) {
        return Failure{"not a usable TrueType font: " + ttfPath + ": " + bad};
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, bytes.data(), 0) == 0) {
        return Failure{"not a TrueType font: " + ttfPath};
    }

    constexpr int count = static_cast<int>(kLast - kFirst + 1);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->bakeHeight_ = bakePixelHeight;
    atlas->glyphs_.resize(count);

    // Each glyph gets a cell with an empty border; cells start on multiples of the deepest
    // sampled mip level's texel, so that at every level up to it a glyph's samples, and the
    // filtered spread of its own edge, stay inside its cell. Packed tightly (a 1 texel gap),
    // a minified glyph picks up its neighbour's edge as a hard line along its own.
    struct Box { int index; int x0, y0, x1, y1; int cellWidth, cellHeight; };
    std::vector<Box> boxes;
    auto roundUp = [](int v) { return (v + kCellAlign - 1) / kCellAlign * kCellAlign; };
    for (int i = 0; i < count; ++i) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(kFirst) + i);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        Glyph& g = atlas->glyphs_[static_cast<std::size_t>(i)];
        g.advance = static_cast<float>(advance) * scale;
        Box box{i, 0, 0, 0, 0, 0, 0};
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
        if (box.x1 <= box.x0 || box.y1 <= box.y0) continue;   // blank: advances only
        box.cellWidth = roundUp(box.x1 - box.x0 + 2 * kCellMargin);
        box.cellHeight = roundUp(box.y1 - box.y0 + 2 * kCellMargin);
        if (box.cellWidth > kAtlasWidth || box.cellHeight > kAtlasHeight) {
            return Failure{"font glyphs do not fit the atlas at this size: " + ttfPath};
        }
        boxes.push_back(box);
    }
    // The solid block (index -1): wide enough that its centre's bilinear taps are all inside
    // it, in a cell of its own like a glyph's.
    constexpr int kSolid = 4;
    boxes.push_back({-1, 0, 0, kSolid, kSolid, roundUp(kSolid + 2 * kCellMargin), roundUp(kSolid + 2 * kCellMargin)});
    // Shelves, tallest cells first, so that cells of a shelf waste little height.
    std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.cellHeight > b.cellHeight; });
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    for (const Box& box : boxes) {
        if (shelfX + box.cellWidth > kAtlasWidth) {
            shelfX = 0;
            shelfY += shelfHeight;
            shelfHeight = 0;
        }
        if (shelfY + box.cellHeight > kAtlasHeight) {
            return Failure{"font glyphs do not fit the atlas at this size: " + ttfPath};
        }
        shelfHeight = std::max(shelfHeight, box.cellHeight);
        const int x = shelfX + kCellMargin;
        const int y = shelfY + kCellMargin;
        const int w = box.x1 - box.x0;
        const int h = box.y1 - box.y0;
        if (box.index < 0) {
            for (int row = y; row < y + h; ++row)
                std::fill_n(coverage.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * kAtlasWidth + static_cast<std::size_t>(x)),
                            w, static_cast<unsigned char>(255));
            atlas->solidUv_ = {static_cast<float>(x) + 0.5f * static_cast<float>(w), static_cast<float>(y) + 0.5f * static_cast<float>(h)};
            shelfX += box.cellWidth;
            continue;
        }
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(kFirst) + box.index);
        stbtt_MakeGlyphBitmap(&info, coverage.data() + static_cast<std::size_t>(y) * kAtlasWidth + static_cast<std::size_t>(x),
                              w, h, kAtlasWidth, scale, scale, glyph);
        Glyph& g = atlas->glyphs_[static_cast<std::size_t>(box.index)];
        // In texels for now: the texture's height is known once every shelf is placed.
        g.uvTopLeft = {static_cast<float>(x), static_cast<float>(y)};
        g.uvBottomRight = {static_cast<float>(x + w), static_cast<float>(y + h)};
        g.offset = {static_cast<float>(box.x0), static_cast<float>(box.y0)};
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        shelfX += box.cellWidth;
    }

    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    atlas->ascent_ = static_cast<float>(ascent) * scale;

    // Only the rows the glyphs use are kept (a whole number of cell steps, so the mip levels
    // up to the deepest stay aligned with the cells), one byte a pixel: the renderer draws the
    // glyphs as white with this as their alpha.
    const int usedRows = (shelfY + shelfHeight + kCellAlign - 1) / kCellAlign * kCellAlign;
    atlas->width_ = kAtlasWidth;
    atlas->height_ = std::clamp(usedRows, kCellAlign, kAtlasHeight);
    coverage.resize(static_cast<std::size_t>(atlas->width_) * static_cast<std::size_t>(atlas->height_));
    coverage.shrink_to_fit();
    atlas->coverage_ = std::move(coverage);
    const glm::vec2 texels(static_cast<float>(atlas->width_), static_cast<float>(atlas->height_));
    atlas->solidUv_ /= texels;
    for (Glyph& g : atlas->glyphs_) {
        g.uvTopLeft /= texels;
        g.uvBottomRight /= texels;
    }
    return atlas;
}

Result<std::unique_ptr<FontAtlas>> FontAtlas::LoadOrDefault(const std::string& ttfPath, float bakePixelHeight) {
    Result<std::unique_ptr<FontAtlas>> chosen = Load(ttfPath, bakePixelHeight);
    if (chosen || ttfPath == kDefaultFontPath) return chosen;
    Log::Error(chosen.error() + "; using the default font");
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
    // Quads reach into the cell's empty border: a minified edge spreads past the ink by up
    // to one and a half texels of the level sampled, about 2 px on screen, and a quad that
    // ended at the ink would cut that off. Never past the border, where the next cell starts.
    const float borderTexels = std::min(static_cast<float>(kCellMargin), 2.0f / scale);
    const glm::vec2 border(borderTexels);
    const glm::vec2 uvBorder(borderTexels / static_cast<float>(width_), borderTexels / static_cast<float>(height_));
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
                out.push_back(GlyphQuad{topLeft - border * scale, topLeft + (g.size + border) * scale,
                                        g.uvTopLeft - uvBorder, g.uvBottomRight + uvBorder});
            }
            penX += g.advance * scale;
        }
        lineTop += kLineHeightFactor * text.fontSize * text.lineSpacing;
        lineStart = i + 1;
    }
}

}  // namespace dp
