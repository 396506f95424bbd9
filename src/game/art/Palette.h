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

// The screens' colours: menus, panels, cards and buttons drawn over the park. Softer than
// the park's own, and the panels let the park show through.
namespace palette::screen {
inline constexpr glm::vec4 kDeepBlue{0.04f, 0.26f, 0.5f, 0.94f};
inline constexpr glm::vec4 kSkyBlue{0.45f, 0.8f, 0.98f, 1.0f};
inline constexpr glm::vec4 kSunYellow{1.0f, 0.8f, 0.2f, 1.0f};
inline constexpr glm::vec4 kLeafGreen{0.3f, 0.8f, 0.36f, 1.0f};
inline constexpr glm::vec4 kCoral{1.0f, 0.5f, 0.42f, 1.0f};
inline constexpr glm::vec4 kFoam{0.93f, 0.97f, 1.0f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.08f, 0.12f, 0.24f, 1.0f};

// Panels that open over a screen (settings, daily rewards, the play screen's menus, the
// unlock offer): opaque, so nothing of what they cover can be read through them.
inline constexpr glm::vec4 kOverlayPanel{0.04f, 0.26f, 0.5f, 1.0f};
inline constexpr glm::vec4 kMenuPanel{0.05f, 0.32f, 0.55f, 1.0f};

// The play screen's and the character shop's panels and buttons.
inline constexpr glm::vec4 kPanelBlue{0.05f, 0.32f, 0.55f, 0.92f};
inline constexpr glm::vec4 kButtonYellow{1.0f, 0.78f, 0.2f, 1.0f};
inline constexpr glm::vec4 kButtonGreen{0.3f, 0.78f, 0.35f, 1.0f};
inline constexpr glm::vec4 kButtonBlue{0.55f, 0.85f, 1.0f, 1.0f};
inline constexpr glm::vec4 kButtonInk{0.1f, 0.1f, 0.2f, 1.0f};

// The daily-reward cards, by whether the day is claimed, claimable now or still to come.
inline constexpr glm::vec4 kCardClaimed{0.62f, 0.86f, 0.66f, 1.0f};
inline constexpr glm::vec4 kCardClaimable{1.0f, 0.84f, 0.25f, 1.0f};
inline constexpr glm::vec4 kCardLater{0.9f, 0.96f, 1.0f, 1.0f};

// The rate-us card, light so it reads as lying over the blue completion menu, and its
// stars: the gold star sprite, as drawn or faded.
inline constexpr glm::vec4 kRateCard{0.97f, 0.98f, 1.0f, 1.0f};
inline constexpr glm::vec4 kStarOn{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kRateStarOff{1.0f, 1.0f, 1.0f, 0.28f};

// The store's own review sheet, in the store's greyer ink and paler faded star.
inline constexpr glm::vec4 kSheetInk{0.13f, 0.16f, 0.2f, 1.0f};
inline constexpr glm::vec4 kSheetStarOff{1.0f, 1.0f, 1.0f, 0.25f};
}  // namespace palette::screen

}  // namespace dp::game
