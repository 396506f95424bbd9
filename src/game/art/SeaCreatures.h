#pragma once
// Fish (thrown by the trainer) and the shark (the chaser). Nose along +z.
//   Fish:  0 Body (root)  1 Tail (Body)
//   Shark: 0 Body (root)  1 Tail (Body)  2 Jaw (Body)

#include "game/art/Model.h"

namespace dp::game {

Model BuildFish();
Model BuildShark();

}  // namespace dp::game
