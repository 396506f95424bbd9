/*
 * Draws pictures pixel by pixel in code. Most icons and sprites describe a shape as a signed
 * distance function, combining parts with min (union), max (intersection) and a subtracted width
 * (growth), and hand it to Paint, which blends it over what is already in the image, so later
 * layers cover earlier ones. Round sprites come from a falloff profile, and the surfaces compute
 * each pixel directly. Coordinates are in pixels with y pointing down, and most dimensions are
 * fractions of the requested size. At the end, a name lookup maps texture names to these functions
 * at their default sizes.
 */
#include "game/art/Textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/art/Dolphin.h"
#include "game/art/Palette.h"

namespace dp::game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Small deterministic hash for per-cell randomness.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps on overflow, which is well defined, so large products and negative
    // coordinates are fine here. Signed multiplication could overflow.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the result lies in 0..1 and never reaches 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Signed distances in pixels (negative inside).
using Sdf = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

// `half` is the full half-extent with the rounding included: the box shrinks by r and the distance
// is then reduced by r. With half 10 and r 3, a point 10 right of the centre gives q = (3, -7), so
// 3 + 0 - 3 = 0, exactly on the edge.
float RoundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A line with round ends of radius r. The point is projected onto a-b and h is clamped to 0..1, so
// beyond an end the distance is taken to that end. The two points must differ, otherwise the
// projection divides zero by zero.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Distance to a closed polygon, negative inside (even-odd rule).
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Works in squared distances so that one square root at the end is enough. The list must not
    // be empty, and neighbouring points must differ because each edge's squared length is a
    // divisor below.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Counts edges crossed by a ray going right from p; an odd count means inside. The first
        // test only lets through edges whose ends lie on different sides of p.y, so the division
        // by their height difference cannot be by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Alternates outer and inner radius around the circle, giving two vertices per point. The quarter
// turn subtracted puts the first tip straight up, as y points down. With 5 points the vertices are
// 36 degrees apart.
std::vector<glm::vec2> StarPoints(glm::vec2 c, float outer, float inner, int points, float turn = 0.0f) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = turn + kPi * static_cast<float>(i) / static_cast<float>(points) - kPi * 0.5f;
        const float r = i % 2 == 0 ? outer : inner;
        v.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return v;
}

// The pixels a shape can touch, in pixel coordinates; painting looks nowhere else.
struct PixelBox {
    // The default box is effectively unbounded, yet 1e9 still fits in an int when PaintShaded
    // converts it before clipping to the image.
    glm::vec2 min{-1e9f};
    glm::vec2 max{1e9f};
};

PixelBox BoxAround(const std::vector<glm::vec2>& points, float margin) {
    // Starts inside out so that the first point sets both corners. An empty list keeps it that
    // way, and painting then visits no pixels.
    PixelBox box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec2& p : points) {
        box.min = glm::min(box.min, p - glm::vec2(margin));
        box.max = glm::max(box.max, p + glm::vec2(margin));
    }
    return box;
}

// Paints a colour that may vary over the picture where the shape is, anti-aliased over one
// pixel, "over" what is there.
void PaintShaded(ImageData& image, const Sdf& shape, const std::function<glm::vec4(glm::vec2)>& colourAt,
                 const PixelBox& box = {}) {
    // The box is clipped to the image, so shapes may run over its border. The upper limits are
    // exclusive, hence the extra 1. A caller's box has to include the soft edge and any outline
    // growth, or they are cut off straight.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.min.y)));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(box.max.x)) + 1);
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(box.max.y)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The shape is sampled at the pixel's centre, not at its corner.
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float d = shape(p);
            if (d >= 0.5f) continue;
            const glm::vec4 colour = colourAt(p);
            // Distance becomes coverage across one pixel: d = -0.5 gives 1, d = 0 gives 0.5 and d
            // = 0.5 gives 0. The test above has already skipped the last case before asking for a
            // colour.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * colour.a;
            if (coverage <= 0.0f) continue;
            const glm::u8vec4 old = image.At(x, y);
            const glm::vec4 under = glm::vec4(old) / 255.0f;
            // Blending with straight (not premultiplied) alpha: each colour is weighted by its own
            // alpha and the sum is divided by the resulting alpha. Painting at coverage 0.5 over a
            // fully transparent pixel thus gives the pure new colour at alpha 0.5, with nothing of
            // the hidden background colour mixed in.
            const float alpha = coverage + under.a * (1.0f - coverage);
            glm::vec3 rgb = (glm::vec3(colour) * coverage + glm::vec3(under) * under.a * (1.0f - coverage)) / std::max(alpha, 1e-6f);
            image.SetFloat(x, y, glm::vec4(rgb, alpha));
        }
    }
}

// The colour is captured by reference, which is enough because PaintShaded uses the function only
// during this call.
void Paint(ImageData& image, const Sdf& shape, const glm::vec4& colour, const PixelBox& box = {}) {
    PaintShaded(image, shape, [&colour](glm::vec2) { return colour; }, box);
}

// Radial sprite from a profile of the distance to the centre (0 centre, 1 edge).
ImageData RadialSprite(int size, const std::function<float(float)>& alphaAt, const glm::vec3& rgb = glm::vec3(1.0f)) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre and scaled so that the middle of each side is at 1.
            // The square's corners lie beyond 1 and are forced clear below, whatever the profile
            // returns. Profiles may overshoot 0..1, since the result is clamped.
            const float r = std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) / half;
            image.SetFloat(x, y, glm::vec4(rgb, r >= 1.0f ? 0.0f : std::clamp(alphaAt(r), 0.0f, 1.0f)));
        }
    }
    return image;
}

}  // namespace

ImageData WaterTexture(int size) {
    // Caustics: bright lines where neighbouring cells of a wrapped Voronoi pattern meet.
    constexpr int kCells = 6;
    ImageData image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Position in cell units, 0 to 6 across the picture, with one jittered site per cell.
            const glm::vec2 p = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) /
                                static_cast<float>(size) * static_cast<float>(kCells);
            float nearest = 10.0f;
            float second = 10.0f;
            const int cx = static_cast<int>(std::floor(p.x));
            const int cy = static_cast<int>(std::floor(p.y));
            // The 3 x 3 cells around the pixel supply the candidates for the two nearest sites.
            // Its own cell's site is at most about 1.2 away, so the starting value of 10 is always
            // replaced.
            for (int j = -1; j <= 1; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    const int gx = cx + i;
                    const int gy = cy + j;
                    // Wrapping the cell index makes the pattern tile.
                    const int wx = ((gx % kCells) + kCells) % kCells;
                    // The remainder of a negative number is negative in C++, so kCells is added
                    // before the second remainder: -1 becomes 5, and 6 becomes 0.
                    const int wy = ((gy % kCells) + kCells) % kCells;
                    // The random offset comes from the wrapped cell but the position from the
                    // unwrapped one. A cell past the border thus has its twin's offset while
                    // staying next to the pixel, which keeps distances right across the seam.
                    // Offsets range from 0.15 to 0.85, so sites keep clear of their cell's
                    // borders.
                    const glm::vec2 site(static_cast<float>(gx) + 0.15f + 0.7f * Hash(wx, wy, 1),
                                         static_cast<float>(gy) + 0.15f + 0.7f * Hash(wx, wy, 2));
                    const float d = glm::length(p - site);
                    if (d < nearest) {
                        second = nearest;
                        nearest = d;
                    } else if (d < second) {
                        second = d;
                    }
                }
            }
            // Zero where two sites are equally near, growing into each cell. The line below fades
            // out completely once this reaches 1 / 3.2, about 0.31 of a cell; the power makes the
            // falloff steeper.
            const float edge = second - nearest;
            const float line = std::pow(std::clamp(1.0f - edge * 3.2f, 0.0f, 1.0f), 2.5f);
            // Lifts the floor, so greys run from 0.35 inside the cells to 1 on the lines.
            const float v = 0.35f + 0.65f * line;
            image.SetFloat(x, y, {v, v, v, 1.0f});
        }
    }
    return image;
}

ImageData TilesTexture(int size) {
    constexpr int kTiles = 4;
    ImageData image(size, size);
    // Whole pixels per tile: 64 at size 256. The size must be at least 4, as this is a divisor
    // below, and a multiple of 4 for exactly 4 x 4 equal tiles.
    const int tile = size / kTiles;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int tx = x / tile;
            const int ty = y / tile;
            const int lx = x % tile;
            const int ly = y % tile;
            // Pixels to the nearest side of the tile, 0 on the border itself. Each tile draws its
            // own 2 pixels of grout, so neighbours, including those across the texture's seam,
            // share a joint 4 pixels wide.
            const int edge = std::min({lx, ly, tile - 1 - lx, tile - 1 - ly});
            // Each tile gets its own constant brightness between 0.93 and 1, hashed from its
            // column and row.
            const float shade = 0.93f + 0.07f * Hash(tx, ty, 7);
            glm::vec4 colour(shade, shade, shade, 1.0f);
            if (edge < 2) colour = {0.72f, 0.76f, 0.8f, 1.0f};                    // grout
            else if (edge < 4) colour *= glm::vec4(0.9f, 0.92f, 0.95f, 1.0f);      // bevel
            // A soft highlight in each tile's upper-left corner.
            const float glint = std::max(0.0f, 1.0f - std::hypot(static_cast<float>(lx - tile / 4), static_cast<float>(ly - tile / 4)) /
                                                      (static_cast<float>(tile) * 0.4f));
            colour += glm::vec4(glm::vec3(0.06f * glint), 0.0f);
            colour.a = 1.0f;
            image.SetFloat(x, y, colour);
        }
    }
    return image;
}

ImageData NetTexture(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    const float w = s * 0.06f;
    // Cords on the cell's edges so that repeats join up.
    Paint(image, [&](glm::vec2 p) {
        // The distance to the nearest side of the cell. Only half a cord lies in this picture and
        // the neighbouring repeat supplies the other half: at size 64 that is 3.84 pixels each,
        // 7.68 together.
        const float dx = std::min(p.x, s - p.x);
        const float dy = std::min(p.y, s - p.y);
        return std::min(dx, dy) - w;
    }, {1.0f, 1.0f, 1.0f, 0.95f});
    return image;
}

ImageData SoftCircleSprite(int size) {
    // The Gaussian alone would still be about 0.018 at the rim and show a faint circle; the factor
    // 1 - r brings it to exactly zero.
    return RadialSprite(size, [](float r) { return std::exp(-r * r * 4.0f) * (1.0f - r); });
}

ImageData DamageVignetteSprite(int size) {
    // Stretched over the whole screen: clear where the player looks, red toward the edges
    // and corners (measured on the square's largest extent, so the corners are filled too).
    ImageData image(size, size, {255, 255, 255, 0});
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = std::abs(static_cast<float>(x) + 0.5f - half) / half;
            const float dy = std::abs(static_cast<float>(y) + 0.5f - half) / half;
            // The second term makes every side reach 1 at its edge. The first pulls the red
            // further in along the diagonals: at dx = dy = 0.8 it gives 0.94 instead of 0.8.
            const float r = std::max(std::hypot(dx, dy) / 1.2f, std::max(dx, dy));
            // Clear up to r = 0.55, then rising to 1 at the edge. Squaring below softens the
            // start: halfway, at r = 0.775, the opacity is 0.25 * 0.85, about 0.21.
            const float a = std::clamp((r - 0.55f) / 0.45f, 0.0f, 1.0f);
            image.SetFloat(x, y, glm::vec4(0.85f, 0.05f, 0.05f, a * a * 0.85f));
        }
    }
    return image;
}

ImageData DropletSprite(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    // A teardrop pointing up: a circle below, a tapered top.
    Paint(image, [&](glm::vec2 p) {
        // The triangle's base corners lie 0.23 from the middle, at a height where the circle is
        // about 0.25 wide on each side, so they stay hidden inside it and the union shows no
        // notch.
        const float body = Circle(p, {s * 0.5f, s * 0.64f}, s * 0.26f);
        const float tip = Polygon(p, {{s * 0.5f, s * 0.08f}, {s * 0.73f, s * 0.58f}, {s * 0.27f, s * 0.58f}});
        return std::min(body, tip);
    }, {0.85f, 0.95f, 1.0f, 0.9f});
    Paint(image, [&](glm::vec2 p) { return Circle(p, {s * 0.42f, s * 0.6f}, s * 0.07f); }, {1, 1, 1, 0.9f});
    return image;
}

ImageData BubbleRingSprite(int size) {
    ImageData image = RadialSprite(size, [](float r) {
        // A Gaussian band centred at 0.82 of the radius, down to about 0.02 at the rim so it is
        // not visibly cut. The second term adds a faint film that is strongest in the middle.
        const float ring = std::exp(-std::pow((r - 0.82f) / 0.09f, 2.0f));
        return ring * 0.95f + 0.12f * (1.0f - r);
    });
    const float s = static_cast<float>(size);
    Paint(image, [&](glm::vec2 p) { return Circle(p, {s * 0.36f, s * 0.34f}, s * 0.08f); }, {1, 1, 1, 0.85f});
    return image;
}

ImageData SparkleSprite(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    const glm::vec2 c(s * 0.5f);
    // Four long thin rays: the inner radius is a sixth of the outer. The disc painted next is
    // wider than that inner radius (0.12 against 0.08), so it rounds off the corners between the
    // rays.
    Paint(image, [&](glm::vec2 p) { return Polygon(p, StarPoints(c, s * 0.48f, s * 0.08f, 4)); }, {1, 1, 1, 1});
    Paint(image, [&](glm::vec2 p) { return Circle(p, c, s * 0.12f); }, {1, 1, 1, 1});
    return image;
}

ImageData FireworkSparkSprite(int size) {
    // A core that is solid up to r = 0.06 and gone at 0.26, plus a wide exponential glow. Near the
    // centre the sum exceeds 1 and relies on the clamp in RadialSprite.
    return RadialSprite(size, [](float r) { return std::clamp(1.3f - r * 5.0f, 0.0f, 1.0f) + std::exp(-r * 5.0f) * 0.6f; });
}

ImageData CoinIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    const glm::vec2 c(s * 0.5f);
    // The darker disc sits slightly lower, so only a crescent of it remains visible below the gold
    // one as the coin's thickness.
    Paint(image, [&](glm::vec2 p) { return Circle(p, c + glm::vec2(0, s * 0.03f), s * 0.44f); }, Hex(0xC98A00));
    Paint(image, [&](glm::vec2 p) { return Circle(p, c, s * 0.44f); }, palette::kGold);
    Paint(image, [&](glm::vec2 p) { return Circle(p, c, s * 0.34f); }, Hex(0xFFD54A));
    Paint(image, [&](glm::vec2 p) { return Polygon(p, StarPoints(c, s * 0.22f, s * 0.1f, 5)); }, Hex(0xFFF2B0));
    return image;
}

ImageData LockIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    Paint(image, [&](glm::vec2 p) {
        // A ring is the outer disc with the inner one cut out, which is max(outer, -inner).
        const float outer = Circle(p, {s * 0.5f, s * 0.4f}, s * 0.22f);
        const float inner = Circle(p, {s * 0.5f, s * 0.4f}, s * 0.13f);
        return std::max(std::max(outer, -inner), p.y - s * 0.45f);   // the shackle: upper half of a ring
    }, Hex(0xB8C4D0));
    // The legs continue the ring: its radii 0.13 and 0.22 average 0.175, which puts the legs at
    // 0.5 -/+ 0.175, and half its thickness is their radius, 0.045. Their lower ends reach below
    // 0.46, where the lock's body starts, so the body has to be painted after them.
    Paint(image, [&](glm::vec2 p) { return Segment(p, {s * 0.325f, s * 0.4f}, {s * 0.325f, s * 0.52f}, s * 0.045f); }, Hex(0xB8C4D0));
    Paint(image, [&](glm::vec2 p) { return Segment(p, {s * 0.675f, s * 0.4f}, {s * 0.675f, s * 0.52f}, s * 0.045f); }, Hex(0xB8C4D0));
    Paint(image, [&](glm::vec2 p) { return RoundedBox(p, {s * 0.5f, s * 0.68f}, {s * 0.3f, s * 0.22f}, s * 0.06f); }, palette::kGold);
    Paint(image, [&](glm::vec2 p) {
        return std::min(Circle(p, {s * 0.5f, s * 0.64f}, s * 0.055f), Segment(p, {s * 0.5f, s * 0.64f}, {s * 0.5f, s * 0.76f}, s * 0.025f));
    }, Hex(0x7A5200));
    return image;
}

ImageData StarIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    // Set below the middle because a five-pointed star reaches further up than down: its lower
    // tips are only about 0.81 of the outer radius below the centre.
    const glm::vec2 c(s * 0.5f, s * 0.53f);
    // Subtracting from the distance grows the star by that amount and rounds its tips.
    Paint(image, [&](glm::vec2 p) { return Polygon(p, StarPoints(c, s * 0.47f, s * 0.2f, 5)) - s * 0.02f; }, Hex(0xE89B00));
    Paint(image, [&](glm::vec2 p) { return Polygon(p, StarPoints(c, s * 0.4f, s * 0.17f, 5)); }, palette::kSunYellow);
    return image;
}

ImageData PointingHandIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    const glm::vec4 outline = Hex(0x5A3A22);
    // A fist with the index finger pointing up, as in tap prompts.
    auto hand = [&](glm::vec2 p) {
        const float fist = RoundedBox(p, {s * 0.52f, s * 0.68f}, {s * 0.22f, s * 0.18f}, s * 0.08f);
        const float finger = Segment(p, {s * 0.4f, s * 0.15f}, {s * 0.4f, s * 0.6f}, s * 0.075f);
        const float thumb = Segment(p, {s * 0.3f, s * 0.62f}, {s * 0.22f, s * 0.5f}, s * 0.06f);
        // The union's distance is exact outside the hand, so taking 0.03 off it in the next paint
        // gives a rim of even width around fist, finger and thumb together, with no lines where
        // they overlap. The white hand must come second to leave only that rim.
        return std::min({fist, finger, thumb});
    };
    Paint(image, [&](glm::vec2 p) { return hand(p) - s * 0.03f; }, outline);
    Paint(image, hand, palette::kWhite);
    // Two short creases separate the folded fingers.
    for (int k = 0; k < 2; ++k) {
        const float y = s * (0.6f + 0.1f * static_cast<float>(k));
        Paint(image, [&](glm::vec2 p) { return Segment(p, {s * 0.5f, y}, {s * 0.68f, y}, s * 0.012f); }, outline);
    }
    return image;
}

ImageData HeartIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    auto heart = [&](glm::vec2 p) {
        const float left = Circle(p, {s * 0.35f, s * 0.38f}, s * 0.19f);
        const float right = Circle(p, {s * 0.65f, s * 0.38f}, s * 0.19f);
        // The triangle's upper corners meet the lobes' outlines: at y = 0.44 the left circle is
        // 0.18 wide on each side of 0.35, so it ends at 0.17, where the triangle begins.
        const float point = Polygon(p, {{s * 0.17f, s * 0.44f}, {s * 0.83f, s * 0.44f}, {s * 0.5f, s * 0.86f}});
        return std::min({left, right, point});
    };
    Paint(image, [&](glm::vec2 p) { return heart(p) - s * 0.03f; }, Hex(0xA4161A));
    Paint(image, heart, palette::kRed);
    Paint(image, [&](glm::vec2 p) { return Circle(p, {s * 0.33f, s * 0.34f}, s * 0.06f); }, {1, 1, 1, 0.7f});
    return image;
}

ImageData ArrowIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    // Seven corners, clockwise on screen from the upper left of the shaft. Both paints use this
    // list, so outline and fill cannot drift apart.
    const std::vector<glm::vec2> arrow{{s * 0.12f, s * 0.38f}, {s * 0.55f, s * 0.38f}, {s * 0.55f, s * 0.18f},
                                       {s * 0.9f, s * 0.5f},  {s * 0.55f, s * 0.82f}, {s * 0.55f, s * 0.62f},
                                       {s * 0.12f, s * 0.62f}};
    Paint(image, [&](glm::vec2 p) { return Polygon(p, arrow) - s * 0.035f; }, Hex(0x1D3557));
    Paint(image, [&](glm::vec2 p) { return Polygon(p, arrow); }, palette::kWhite);
    return image;
}

ImageData PanelSprite(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    const glm::vec2 c(s * 0.5f);
    // Insets are in pixels, not fractions: 1 pixel stays free for the soft outer edge, and the
    // white box 3 pixels further in leaves the border at that width for any size.
    Paint(image, [&](glm::vec2 p) { return RoundedBox(p, c, glm::vec2(s * 0.5f - 1.0f), s * 0.25f); }, {0.86f, 0.9f, 0.95f, 1.0f});
    Paint(image, [&](glm::vec2 p) { return RoundedBox(p, c, glm::vec2(s * 0.5f - 4.0f), s * 0.22f); }, palette::kWhite);
    return image;
}

// A rounded switch: green with the knob on the right when on, grey with it on the left when off.
ImageData SwitchIcon(bool on, int width) {
    const int height = width / 2;
    ImageData image(width, height, {255, 255, 255, 0});
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const glm::vec2 c(w * 0.5f, h * 0.5f);
    // The corner radius equals the half-height, so both ends are full semicircles.
    Paint(image, [&](glm::vec2 p) { return RoundedBox(p, c, glm::vec2(w * 0.5f - 1.0f, h * 0.5f - 1.0f), h * 0.5f - 1.0f); },
          Hex(on ? 0x1E7F3A : 0x5A6470));
    Paint(image, [&](glm::vec2 p) { return RoundedBox(p, c, glm::vec2(w * 0.5f - 4.0f, h * 0.5f - 4.0f), h * 0.5f - 4.0f); },
          Hex(on ? 0x3CCB5F : 0x9AA4AE));
    const glm::vec2 knob(on ? w - h * 0.5f : h * 0.5f, h * 0.5f);
    // The pixel inset of 7 needs a height above 14 to leave a knob. At width 128 the knob has
    // radius 25 and its centre is at x = 96 when on, 32 when off.
    Paint(image, [&](glm::vec2 p) { return Circle(p, knob, h * 0.5f - 7.0f); }, palette::kWhite);
    return image;
}

ImageData CheckIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    Paint(image, [&](glm::vec2 p) { return Circle(p, glm::vec2(s * 0.5f), s * 0.46f); }, Hex(0x1E9E4A));
    Paint(image, [&](glm::vec2 p) {
        return std::min(Segment(p, {s * 0.27f, s * 0.52f}, {s * 0.44f, s * 0.68f}, s * 0.06f),
                        Segment(p, {s * 0.44f, s * 0.68f}, {s * 0.74f, s * 0.34f}, s * 0.06f));
    }, palette::kWhite);
    return image;
}

namespace {

// The leaping dolphin's outline: a body along an arc from the flukes (t = 0) to the beak
// (t = 1), its half-width at each step, the back on the arc's outer side.
struct DolphinArc {
    glm::vec2 centre;
    float radius = 0.0f;
    float fromRadians = 0.0f;  // the tail's angle; the beak's is toRadians (y up, as in maths)
    float toRadians = 0.0f;

    float Angle(float t) const { return fromRadians + (toRadians - fromRadians) * t; }
    glm::vec2 At(float t) const {
        // Angles count counter-clockwise with y up, so the sine is negated for the image's
        // downward y.
        const float a = Angle(t);
        return centre + radius * glm::vec2(std::cos(a), -std::sin(a));
    }
    glm::vec2 Outward(float t) const {
        const float a = Angle(t);
        return {std::cos(a), -std::sin(a)};
    }
    glm::vec2 Forward(float t) const {
        const float a = Angle(t);
        // The sign follows the direction in which the angle runs, so this unit vector points from
        // tail to beak whether the arc's angles rise or fall.
        const float turn = toRadians > fromRadians ? 1.0f : -1.0f;
        return turn * glm::vec2(-std::sin(a), -std::cos(a));
    }
};

// Half the body's thickness over its length, as a fraction of the icon's size: a slim tail
// stock, the full chest, a rounded melon and a short beak.
float DolphinHalfWidth(float t) {
    // Tapers from 0.028 to 0.016 at the tip. The melon piece also ends at 0.028 at t = 0.9, so the
    // two join there; its square root drops steeply just before that and makes the forehead round.
    if (t > 0.9f) return 0.028f - 0.012f * (t - 0.9f) / 0.1f;                       // beak
    if (t > 0.78f) return 0.028f + 0.062f * std::sqrt(std::max(0.0f, (0.9f - t) / 0.12f)) * 0.85f;  // melon
    const float u = t / 0.78f;
    // From 0.014 at the flukes to 0.086 at the chest. The power above 1 keeps the tail slim for
    // longer before it swells.
    return 0.014f + 0.072f * std::pow(std::sin(kPi * 0.5f * u), 1.6f);
}

std::vector<glm::vec2> DolphinOutline(const DolphinArc& arc, float size, float grow) {
    constexpr int kSteps = 48;
    std::vector<glm::vec2> back, belly;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float w = DolphinHalfWidth(t) * size + grow;
        back.push_back(arc.At(t) + arc.Outward(t) * w);
        belly.push_back(arc.At(t) - arc.Outward(t) * w);
    }
    // One closed loop for Polygon: along the back to the beak, a point at the nose, then the belly
    // in reverse. Adding the belly in forward order would make the outline cross itself. That
    // gives 49 + 1 + 49 points.
    back.push_back(arc.At(1.0f) + arc.Forward(1.0f) * grow);
    back.insert(back.end(), belly.rbegin(), belly.rend());
    return back;
}

}  // namespace

ImageData GameIcon(int size) {
    ImageData image(size, size, {255, 255, 255, 0});
    const float s = static_cast<float>(size);
    const float margin = s * 0.03f;
    const auto tile = [&](glm::vec2 p) { return RoundedBox(p, glm::vec2(s * 0.5f), glm::vec2(s * 0.5f - margin), s * 0.2f); };
    // Sky, sun and sea inside the tile.
    PaintShaded(image, tile, [&](glm::vec2 p) {
        return glm::mix(Hex(0x6CC7F0), Hex(0xD8F3FF), std::clamp(p.y / (s * 0.7f), 0.0f, 1.0f));
    });
    const glm::vec2 sun{s * 0.76f, s * 0.25f};
    // max with the tile keeps only what lies inside both shapes, so nothing spills over the
    // rounded corners. The box's extra pixel leaves room for the soft edge.
    Paint(image, [&](glm::vec2 p) { return std::max(tile(p), Circle(p, sun, s * 0.1f)); }, palette::kSunYellow,
          BoxAround({sun}, s * 0.1f + 1.0f));
    const float sea = s * 0.7f;
    // Three full waves across the width. The highest crest is at 0.678 of the size, and the
    // water's box below starts at 0.67, just above it.
    const auto wave = [&](glm::vec2 p) { return sea + s * 0.022f * std::sin(p.x / s * kPi * 6.0f); };
    const auto water = [&](glm::vec2 p) { return std::max(tile(p), wave(p) - p.y); };
    PaintShaded(image, water, [&](glm::vec2 p) {
        return glm::mix(palette::kPoolBlue, palette::kNavy, std::clamp((p.y - sea) / (s * 0.3f), 0.0f, 1.0f));
    }, PixelBox{{0.0f, sea - s * 0.03f}, glm::vec2(s)});
    // Fine detail depends on size: at 48 pixels these strokes are little more than a pixel thick,
    // and below that they are left out.
    if (size >= 48) {
        for (int k = 0; k < 3; ++k) {
            const float y = sea + s * (0.08f + 0.07f * static_cast<float>(k));
            const float x = s * (0.2f + 0.22f * static_cast<float>(k));
            Paint(image, [&](glm::vec2 p) { return std::max(tile(p), Segment(p, {x, y}, {x + s * 0.14f, y}, s * 0.012f)); },
                  {1, 1, 1, 0.45f}, BoxAround({{x, y}, {x + s * 0.14f, y}}, s * 0.012f + 1.0f));
        }
    }

    // The dolphin leaps out of the water on the left and arcs over to the right.
    const DolphinScheme colours = SchemeOf(DolphinColours::ClassicGrey);
    // The angles fall, so t runs clockwise on screen over the top. As fractions of the size, the
    // tail is near (0.20, 0.64) and the beak near (0.82, 0.54), both above the sea line at 0.7.
    DolphinArc arc{{s * 0.53f, s * 0.72f}, s * 0.34f, kPi * 0.92f, kPi * 0.18f};
    // At least one pixel, which takes over for sizes below about 63.
    const float outline = std::max(1.0f, s * 0.016f);
    const glm::vec4 ink = palette::kNavy;
    // Flukes, fins and body are each painted grown by the outline width in ink first.
    const glm::vec2 tail = arc.At(0.0f);
    const glm::vec2 tailBack = -arc.Forward(0.0f);
    const glm::vec2 tailSide = arc.Outward(0.0f);
    // Root, one tip, the notch between the lobes, then the other tip.
    const std::vector<glm::vec2> flukes{tail + tailBack * (s * 0.02f), tail + tailBack * (s * 0.09f) + tailSide * (s * 0.1f),
                                        tail + tailBack * (s * 0.05f), tail + tailBack * (s * 0.09f) - tailSide * (s * 0.1f)};
    // Only 0.7 of the way out to the skin, so the fin's base is buried in the body and the union
    // has no gap. The flipper's base does the same on the belly side with 0.6.
    const glm::vec2 finBase = arc.At(0.5f) + arc.Outward(0.5f) * (DolphinHalfWidth(0.5f) * s * 0.7f);
    const std::vector<glm::vec2> dorsal{finBase + arc.Forward(0.5f) * (s * 0.07f),
                                        finBase + arc.Outward(0.5f) * (s * 0.1f) - arc.Forward(0.5f) * (s * 0.06f),
                                        finBase - arc.Forward(0.5f) * (s * 0.05f)};
    const glm::vec2 flipperBase = arc.At(0.68f) - arc.Outward(0.68f) * (DolphinHalfWidth(0.68f) * s * 0.6f);
    const std::vector<glm::vec2> flipper{flipperBase + arc.Forward(0.68f) * (s * 0.04f),
                                         flipperBase - arc.Outward(0.68f) * (s * 0.1f) - arc.Forward(0.68f) * (s * 0.05f),
                                         flipperBase - arc.Forward(0.68f) * (s * 0.03f)};
    const std::vector<glm::vec2> body = DolphinOutline(arc, s, 0.0f);
    // No part lies farther than this from the arc, so farther pixels skip the polygons (their
    // distance is at least the one to the arc's band).
    const auto farFromArc = [&](glm::vec2 p) { return std::abs(glm::length(p - arc.centre) - arc.radius) - s * 0.22f; };
    const auto whole = [&](glm::vec2 p) {
        // The early return must exceed what the ink pass subtracts: above outline + 1, the pixel
        // is still more than 1 away after growing and stays unpainted. Moving a fin outward has to
        // respect the 0.22 band; the dorsal tip, the farthest point, is now about 0.15 from the
        // arc.
        if (const float far = farFromArc(p); far > outline + 1.0f) return far;
        return std::min({Polygon(p, body), Polygon(p, flukes), Polygon(p, dorsal), Polygon(p, flipper)});
    };
    // The polygons lie within the box around their corners, so this covers the dolphin; the margin
    // adds the ink outline and its soft edge.
    std::vector<glm::vec2> corners = body;
    corners.insert(corners.end(), flukes.begin(), flukes.end());
    corners.insert(corners.end(), dorsal.begin(), dorsal.end());
    corners.insert(corners.end(), flipper.begin(), flipper.end());
    const PixelBox dolphinBox = BoxAround(corners, outline + 2.0f);
    // All parts are grown as one union, so the ink runs around the whole dolphin and not between
    // body and fins.
    Paint(image, [&](glm::vec2 p) { return whole(p) - outline; }, ink, dolphinBox);
    Paint(image, whole, colours.back, dolphinBox);
    // The pale belly: the inner side of the arc from the flipper to the chin.
    Paint(image, [&](glm::vec2 p) {
        const glm::vec2 q = p - arc.centre;
        const float r = glm::length(q);
        // Undoes DolphinArc::At: the negated y returns to angles with y up, and the next line
        // turns the angle back into t. Directions beyond either end clamp to 0 or 1, where the
        // band is zero.
        const float a = std::atan2(-q.y, q.x);
        const float t = std::clamp((a - arc.fromRadians) / (arc.toRadians - arc.fromRadians), 0.0f, 1.0f);
        // Widening from nothing behind the flipper, narrowing to the chin.
        const float band = std::clamp((t - 0.3f) / 0.25f, 0.0f, 1.0f) * std::clamp((0.98f - t) / 0.1f, 0.0f, 1.0f);
        // The radius where the pale colour begins. With band 0 it is the belly's edge; with band
        // 1, for t from 0.55 to 0.88, it lies only 0.15 of the half-width inside the arc's centre
        // line, so the pale part fills most of the lower half.
        const float inner = arc.radius - DolphinHalfWidth(t) * s * (1.0f - 0.85f * band);
        // Negative means nearer the arc's centre than that limit, hence pale. Where the band is
        // zero, a whole icon size serves as a distance that paints nothing.
        const float onBelly = band > 0.0f ? r - inner : s;
        // A margin of 1 is enough here, since the belly has no outline to grow.
        if (const float far = farFromArc(p); far > 1.0f) return far;
        return std::max(Polygon(p, body), onBelly);
    }, colours.belly, dolphinBox);
    const glm::vec2 eye = arc.At(0.86f) + arc.Outward(0.86f) * (s * 0.012f) - arc.Forward(0.86f) * (s * 0.01f);
    const PixelBox eyeBox = BoxAround({eye}, s * 0.02f + 2.0f);
    // The minimum radius keeps the eye visible in small icons: at size 16 the fraction alone would
    // give 0.29 of a pixel.
    Paint(image, [&](glm::vec2 p) { return Circle(p, eye, std::max(0.6f, s * 0.018f)); }, palette::kInk, eyeBox);
    if (size >= 64) {
        Paint(image, [&](glm::vec2 p) { return Circle(p, eye + glm::vec2(-0.3f, -0.3f) * (s * 0.012f), s * 0.006f); },
              palette::kWhite, eyeBox);
    }

    // The splash where it left the water.
    if (size >= 32) {
        const glm::vec2 splash{tail.x, sea};
        for (int k = 0; k < 4; ++k) {
            // Four drops fan out above the water at 27 to about 151 degrees, all the same distance
            // from the point below the tail.
            const float a = kPi * (0.15f + 0.23f * static_cast<float>(k));
            const glm::vec2 drop = splash + glm::vec2(std::cos(a), -std::sin(a)) * (s * 0.11f);
            Paint(image, [&](glm::vec2 p) { return std::max(tile(p), Circle(p, drop, s * 0.022f)); }, palette::kWhite,
                  BoxAround({drop}, s * 0.022f + 1.0f));
        }
    }
    return image;
}

const std::vector<std::string_view>& TextureNames() {
    // Built once on first use and returned by reference. The views point at string literals, so
    // they stay valid for the whole run. A new texture has to be added both here and in
    // TextureByName, as nothing links the two lists.
    static const std::vector<std::string_view> names{
        "Water", "Tiles", "Net", "SoftCircle", "Droplet", "BubbleRing", "Sparkle", "FireworkSpark",
        "IconCoin", "IconLock", "IconStar", "IconHand", "IconHeart", "IconArrow", "IconCheck", "Panel",
        "SwitchOn", "SwitchOff", "DamageVignette"};
    return names;
}

bool IsTextureName(std::string_view name) {
    const auto& names = TextureNames();
    // An exact, case-sensitive search that draws nothing.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Draws the picture anew on each call, so a caller that needs it repeatedly should keep the
// result. GameIcon has no name here, as it takes its size from the caller.
ImageData TextureByName(std::string_view name) {
    if (name == "Water") return WaterTexture();
    if (name == "Tiles") return TilesTexture();
    if (name == "Net") return NetTexture();
    if (name == "SoftCircle") return SoftCircleSprite();
    if (name == "Droplet") return DropletSprite();
    if (name == "BubbleRing") return BubbleRingSprite();
    if (name == "Sparkle") return SparkleSprite();
    if (name == "FireworkSpark") return FireworkSparkSprite();
    if (name == "IconCoin") return CoinIcon();
    if (name == "IconLock") return LockIcon();
    if (name == "IconStar") return StarIcon();
    if (name == "IconHand") return PointingHandIcon();
    if (name == "IconHeart") return HeartIcon();
    if (name == "IconArrow") return ArrowIcon();
    if (name == "IconCheck") return CheckIcon();
    if (name == "Panel") return PanelSprite();
    if (name == "SwitchOn") return SwitchIcon(true);
    if (name == "SwitchOff") return SwitchIcon(false);
    if (name == "DamageVignette") return DamageVignetteSprite();
    return {};
}

}  // namespace dp::game
