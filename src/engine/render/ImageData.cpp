/*
 * Pixels live in one tightly packed byte array, and At and Set share the same row-major index into
 * it. Float colours pass through ToBytes before they are stored. HalfSize lets CheckImage vet the
 * buffer before HalfSizePixels does the averaging, because that function indexes its input without
 * checking it.
 */
#include "engine/render/ImageData.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace dp {

ImageData::ImageData(int w, int h, glm::u8vec4 fill) : width(w), height(h) {
    // Negative sizes count as zero, so the buffer is empty; widening before the product avoids int
    // overflow.
    const std::size_t count = static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0));
    pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 0] = fill.r;
        pixels[i * 4 + 1] = fill.g;
        pixels[i * 4 + 2] = fill.b;
        pixels[i * 4 + 3] = fill.a;
    }
}

glm::u8vec4 ImageData::At(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void ImageData::Set(int x, int y, glm::u8vec4 colour) {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    pixels[i] = colour.r;
    pixels[i + 1] = colour.g;
    pixels[i + 2] = colour.b;
    pixels[i + 3] = colour.a;
}

void ImageData::SetFloat(int x, int y, const glm::vec4& colour) { Set(x, y, ToBytes(colour)); }

glm::u8vec4 ToBytes(const glm::vec4& colour) {
    auto byte = [](float v) {
        // Clamping first keeps the rounded value within a byte: 0.5 becomes 128, and 1.7 becomes
        // 255.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)};
}

// The caller must pass sizes of at least 1 and a buffer of width * height * channels bytes.
std::vector<std::uint8_t> HalfSizePixels(const std::vector<std::uint8_t>& pixels, int width, int height, int channels) {
    // An odd size above 1 loses its last column or row: width 5 gives 2, made from columns 0 to 3.
    const int hw = std::max(width / 2, 1);
    const int hh = std::max(height / 2, 1);
    const auto c = static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> half(static_cast<std::size_t>(hw) * static_cast<std::size_t>(hh) * c);
    const auto w = static_cast<std::size_t>(width);
    for (int y = 0; y < hh; ++y) {
        // The clamp matters when a side is 1: the same row or column is then read twice, so
        // dividing by four still gives the mean.
        const auto y0 = static_cast<std::size_t>(std::min(y * 2, height - 1));
        const auto y1 = static_cast<std::size_t>(std::min(y * 2 + 1, height - 1));
        for (int x = 0; x < hw; ++x) {
            const auto x0 = static_cast<std::size_t>(std::min(x * 2, width - 1));
            const auto x1 = static_cast<std::size_t>(std::min(x * 2 + 1, width - 1));
            const std::size_t corners[4] = {(y0 * w + x0) * c, (y0 * w + x1) * c, (y1 * w + x0) * c, (y1 * w + x1) * c};
            const std::size_t out = (static_cast<std::size_t>(y) * static_cast<std::size_t>(hw) + static_cast<std::size_t>(x)) * c;
            for (std::size_t k = 0; k < c; ++k) {
                const unsigned sum = pixels[corners[0] + k] + pixels[corners[1] + k] + pixels[corners[2] + k] + pixels[corners[3] + k];
                // Adding 2 rounds to nearest, halves up: a sum of 42 gives 11. The largest sum,
                // 1020, gives 255 and still fits.
                half[out + k] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

ImageData HalfSize(const ImageData& image) {
    // An image that fails the check yields an empty one, not an error.
    if (!CheckImage(image).empty()) return {};
    ImageData half(std::max(image.width / 2, 1), std::max(image.height / 2, 1));
    half.pixels = HalfSizePixels(image.pixels, image.width, image.height, 4);
    return half;
}

std::string CheckImage(const ImageData& image) {
    // Testing this first keeps negative sizes out of the unsigned product below.
    if (image.IsEmpty()) return "image has no pixels";
    const std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.pixels.size() != expected) return "image pixel buffer does not match its size";
    return {};
}

}  // namespace dp
