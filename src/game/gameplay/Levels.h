#pragma once
// One level of the gameplay scene, as the scene authors it. A plain record: the game
// controller holds the ordered list (the level index is the position in it) and is its
// only reader. TaskCount counts down in memory while the level is played; a reloaded
// scene starts again from the authored value.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

struct Levels {
    std::string LevelName;                  // authoring label; nothing reads it at run time
    std::string TaskDescription;            // the trainer's instruction, shown during the intro
    Ref<SceneObject> LevelPrefab;           // root of the level's own objects; inactive until set-up
    std::vector<Ref<SceneObject>> Tasks;    // the level's task objects, for authoring
    std::int32_t TaskCount = 0;             // tasks left; the level is complete at 0 or less
    Ref<SceneObject> PlayerSpawnPoint;      // its position is where the dolphin starts
    Ref<SceneObject> InstructorSpawnPoint;  // its position is where the trainer starts
    bool IsUnderwater = false;              // underwater music, swimming trainer, underwater intro shot
};

}  // namespace dp::game
