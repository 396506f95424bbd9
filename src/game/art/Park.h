#pragma once
// The marine park: the pool with tiled walls and rim in a deck, the stands, the trainer's
// platform, the far sea and clouds, and the sky, light and water settings that go with them.
// The calm water surface is at y = 0; the deck top at y = kDeckHeight.

#include "engine/render/RenderFrame.h"
#include "game/art/Model.h"

namespace dp::game {

inline constexpr float kPoolHalfWidth = 18.0f;    // along x
inline constexpr float kPoolHalfLength = 12.0f;   // along z
inline constexpr float kPoolDepth = 5.0f;
inline constexpr float kDeckHeight = 0.4f;
inline constexpr float kRimTop = kDeckHeight + 0.22f;  // the white kerb round the pool's edge

Model BuildPool();             // parts Pool (floor and walls), Rim, Deck; textured "Tiles"
Model BuildStands();           // tiers facing +z, front edge on the origin, 24 wide
Model BuildTrainerPlatform();  // standing on the origin, its top at y = 0.7
Model BuildSeaHorizon();       // a flat ring of sea from beyond the deck to the horizon
Model BuildClouds();

// Sky, sun, ambient light, fog and the water surface of a sunny day at the park.
void ApplyParkEnvironment(RenderFrame& frame);

}  // namespace dp::game
