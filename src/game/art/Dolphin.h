#pragma once
// The dolphin model: a smooth lofted body in three bendable parts with flippers, dorsal fin
// and tail flukes. Nose along +z, back along +y. Parts and parents:
//   0 BodyFront (root, pivot mid-body)  1 BodyRear (BodyFront)  2 Tail (BodyRear)
//   3 Flukes (Tail)  4 LeftFlipper (BodyFront)  5 RightFlipper (BodyFront)  6 DorsalFin (BodyRear)
// Animation clips bend BodyRear and Tail about their pivots (x for the swimming beat).

#include <string_view>

#include "game/art/Model.h"

namespace dp::game {

enum class DolphinColours { ClassicGrey, Pink, Blue, Gold, Orca, Rival };

inline constexpr int kPlayableDolphinColourCount = 5;   // ClassicGrey .. Orca; Rival is the opponent's

struct DolphinScheme {
    glm::vec4 back;
    glm::vec4 belly;
    glm::vec4 fins;
    glm::vec4 patch;      // the orca's eye patch; equals belly for the others
    bool hasEyePatch = false;
};

DolphinScheme SchemeOf(DolphinColours colours);
std::string_view NameOf(DolphinColours colours);

Model BuildDolphin(DolphinColours colours);

// Body length from beak tip to fluke tips, in scene units.
inline constexpr float kDolphinLength = 2.7f;

}  // namespace dp::game
