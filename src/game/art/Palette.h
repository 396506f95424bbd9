/*
 * Turns packed 24-bit colour numbers into float colours at compile time and names the ones the
 * generated models share. The channels are only divided by 255, with no gamma conversion.
 */
#pragma once
// The game's colours: bright, saturated and friendly.

#include <cstdint>

#include <glm/vec4.hpp>

namespace dp::game {

// 0xRRGGBB to a 0..1 colour.
constexpr glm::vec4 Hex(std::uint32_t rgb, float alpha = 1.0f) {
    // Each channel is shifted down and masked to 8 bits, so bits above the low 24 are ignored:
    // 0xFF8C1A gives about (1.0, 0.549, 0.102). Alpha is passed through as given.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

namespace palette {
inline constexpr glm::vec4 kWhite = Hex(0xFFFFFF);
inline constexpr glm::vec4 kInk = Hex(0x1B1F2A);
inline constexpr glm::vec4 kCoral = Hex(0xFF6F61);
inline constexpr glm::vec4 kSunYellow = Hex(0xFFD23F);
inline constexpr glm::vec4 kGold = Hex(0xF5B700);
inline constexpr glm::vec4 kOrange = Hex(0xFF8C1A);
inline constexpr glm::vec4 kRed = Hex(0xE63946);
inline constexpr glm::vec4 kLeaf = Hex(0x3BB273);
inline constexpr glm::vec4 kTeal = Hex(0x14B8A6);
inline constexpr glm::vec4 kPoolBlue = Hex(0x3FA7D6);
inline constexpr glm::vec4 kNavy = Hex(0x1D3557);
inline constexpr glm::vec4 kPurple = Hex(0x8E5CF7);
inline constexpr glm::vec4 kPink = Hex(0xFF8FB1);
inline constexpr glm::vec4 kSkin = Hex(0xF2C29B);
inline constexpr glm::vec4 kConcrete = Hex(0xE9E4DA);
}  // namespace palette

}  // namespace dp::game
