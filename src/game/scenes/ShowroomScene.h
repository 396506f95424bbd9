#pragma once
// "Showroom": every generated model in the park over the water, a camera circling
// slowly, fountain droplets, sparkles and fireworks, a small HUD and navigation markers.
// Built from scene objects and render components like any scene, so it runs the real
// gathering path. The window smoke test and the window benchmark render it.

#include <string_view>

#include "engine/core/World.h"

namespace dp::game {

inline constexpr std::string_view kShowroomSceneName = "Showroom";
inline constexpr int kShowroomBuildPosition = 80;   // past the game's own scenes

void RegisterShowroomScene(World& world);
void BuildShowroomScene(World& world);

}  // namespace dp::game
