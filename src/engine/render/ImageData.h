#pragma once
// An RGBA8 picture on the CPU side, top row first. Textures are made from these.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace dp {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, rows top to bottom

    ImageData() = default;
    ImageData(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Coordinates outside the image are a programmer error (asserted).
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 colour);
    // Stores a 0..1 colour, clamping each channel.
    void SetFloat(int x, int y, const glm::vec4& colour);
};

// Why an image cannot be uploaded, or an empty string when it can.
std::string CheckImage(const ImageData& image);

// The next mip level: each pixel the mean of (up to) 2x2 source pixels, sizes halved and
// rounded down but at least 1. Made on the CPU because a software GL driver compiles a
// shader of its own for glGenerateMipmap, which costs more than the whole chain here.
ImageData HalfSize(const ImageData& image);
// The same for pixels of `channels` bytes each, rows top first (a one-byte coverage map).
std::vector<std::uint8_t> HalfSizePixels(const std::vector<std::uint8_t>& pixels, int width, int height, int channels);

// Converts a 0..1 colour to bytes, clamping each channel.
glm::u8vec4 ToBytes(const glm::vec4& colour);

enum class TextureWrap { Repeat, Clamp };

struct TextureOptions {
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;   // smooth minification for tiled ground and water
};

// A texture living in a renderer. Id 0 is "no texture" (draws as plain white).
struct TextureHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

}  // namespace dp
