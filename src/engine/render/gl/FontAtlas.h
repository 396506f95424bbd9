#pragma once
// A glyph atlas baked from a TrueType file with stb_truetype, and the text layout that
// uses it. Latin-1 is baked (U+0020..U+00FF); other characters draw as '?'.
// The atlas image is white with the glyph coverage in alpha.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "base/Result.h"
#include "engine/render/ImageData.h"
#include "engine/render/UiLayer.h"

namespace dp {

// The default font setting: a system font path, overridden by the app's settings.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphQuad {
    glm::vec2 topLeft;      // pixels
    glm::vec2 bottomRight;
    glm::vec2 uvTopLeft;
    glm::vec2 uvBottomRight;
};

class FontAtlas {
public:
    // The coarsest mip level text may sample; the renderer clamps the atlas texture to it.
    // Level 2 covers text down to a quarter of the bake size.
    static constexpr int kDeepestMipLevel = 2;

    // A missing, oversized or damaged font is refused with the reason, never handed to the parser.
    static Result<std::unique_ptr<FontAtlas>> Load(const std::string& ttfPath, float bakePixelHeight = 48.0f);
    // Load, falling back to the default font with one error line when the chosen one is refused.
    static Result<std::unique_ptr<FontAtlas>> LoadOrDefault(const std::string& ttfPath, float bakePixelHeight = 48.0f);

    // The baked glyphs' coverage, one byte a pixel, rows top first; empty once released
    // (after the renderer has its copy).
    const std::vector<std::uint8_t>& Coverage() const { return coverage_; }
    // The centre of a solid block of the atlas: a rect with no texture samples it here, so
    // plain panels and text share one texture and one draw where they follow each other.
    glm::vec2 SolidUv() const { return solidUv_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void ReleaseCoverage() { coverage_ = {}; }
    // Pixel width of the longest line and height of all lines (line pitch 1.2 x size).
    glm::vec2 Measure(std::string_view text, float fontSize) const;
    // Glyph quads of a UiLayerText, appended to out.
    void Layout(const UiLayerText& text, std::vector<GlyphQuad>& out) const;

private:
    struct Glyph {
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
        glm::vec2 offset{0.0f};   // top-left relative to the pen on the baseline, baked pixels
        glm::vec2 size{0.0f};     // baked pixels
        float advance = 0.0f;
    };

    FontAtlas() = default;
    const Glyph& GlyphFor(char32_t code) const;
    float LineWidth(const std::vector<char32_t>& codes, std::size_t begin, std::size_t end, float scale) const;

    // Empty texels around each glyph's ink, and the step cells start on: a texel of the
    // deepest mip level never holds two glyphs, and its filtered spread stays in the cell.
    static constexpr int kCellAlign = 1 << kDeepestMipLevel;
    static constexpr int kCellMargin = kCellAlign + kCellAlign / 2;

    static constexpr char32_t kFirst = 0x20;
    static constexpr char32_t kLast = 0xFF;

    std::vector<std::uint8_t> coverage_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Glyph> glyphs_;
    float bakeHeight_ = 48.0f;
    float ascent_ = 0.0f;   // baked pixels above the baseline
    glm::vec2 solidUv_{0.0f};
};

}  // namespace dp
