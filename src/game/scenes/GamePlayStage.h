#pragma once
// The visible world of the "GamePlay" scene: the park with its light, sky, fog and water,
// the trainer figure, the dolphins' models, each level's play objects, the effects and
// the sounds, all from the generated art. Models and sounds are generated once per
// process and shared by every load of the scene, so a retry costs no regeneration.

#include <atomic>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/scenes/LevelData.h"

namespace dp {
class SceneObject;
class World;
}  // namespace dp

namespace dp::game {

struct Model;
struct ModelMeshes;

// The meshes of a generated model, built once per process under `key`.
const ModelMeshes& SharedModel(const std::string& key, const std::function<Model()>& build);

struct GamePlaySounds {
    AudioClipPtr gameplayMusic, underwaterMusic;
    AudioClipPtr splash, eat, damage, ballThrow, bowling, heal, coin, click, levelComplete, gameOver;
};
const GamePlaySounds& SharedGamePlaySounds();
// Makes the clips a level is likely to play (all but the under-water music), for a
// worker thread while the window opens; returns early once `stop` is set.
void PrepareGamePlaySounds(const std::atomic<bool>& stop);

// Sun, ambient light, water surface, pool, stands, sea and clouds.
void BuildParkStage(World& world);

// A camera object with the park's sky and fog; tagged "MainCamera" when `main`.
SceneObject& BuildParkCamera(World& world, const std::string& name, SceneObject* parent, bool main);

// The trainer: root "Instructor"; child 0 "TrainerBody" whose child 0 "TrainerModel" is
// the animated model (state machine with a base and a cheer layer, and the clip player
// with "fem_trainer_swim_01"); child 1 the platform, hidden when the trainer swims.
// The figure faces the pool (-z) while the root keeps no turn of its own.
SceneObject& BuildTrainerFigure(World& world);

// Puts the dolphin model in `colourScheme` under `dolphin` as "DolphinModel" and returns
// the model (part meshes emptied) for the animator controller.
const Model& AddDolphinModel(World& world, SceneObject& dolphin, int colourScheme);
inline constexpr const char* kDolphinModelMount = "DolphinModel";

// The art of one level under its root: the task objects' models (by the level's kind),
// its actors' models and the destination gate, and a navigation marker on every task
// object and the destination.
void DressLevel(World& world, SceneObject& levelRoot, const LevelRecord& record);

// Effects: fireworks over the stands (inactive), the sparkle burst copied where a task
// is collected (inactive template) and the celebration's confetti.
SceneObject& BuildFireworks(World& world);
SceneObject& BuildTaskSparkles(World& world);
void AddConfetti(World& world, SceneObject& parent);
// A dolphin leaping again and again in front of the trainer, for the celebration.
void AddCelebrationDolphin(World& world, SceneObject& parent);

}  // namespace dp::game
