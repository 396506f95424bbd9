#pragma once
// What makes the "GamePlay" scene's levels playable beyond their task objects: the solid
// scenery the swim sweep stops at, the play screen's parts the player triggers use (eat
// badge, damage overlay, close-up camera, shoot binding), the trainer's fish throwing on
// fish levels and the pickups a level record lists.
//
// Level records name these as actors:
//   { "type": "fish_thrower", "targets": [[x,y,z], ...], "speed": 2, "reach": 2.5 }
//       landing points with their markers, and the fish the trainer throws at them
//   { "type": "pickup", "tag": "Coins" | "Booster" | "Heal" | "Reward Coins" | "Danger",
//     "position": [x,y,z] }
//   { "type": "catch", "position": [x,y,z] }   a hoop at the water line; swimming into it
//       sends the dolphin leaping through and counts one task
//   { "type": "rope", "from": [x,y,z], "to": [x,y,z] }   a lane rope of floats on the water
//       with a net to the floor and a buoy at each end; the dolphin swims round its ends

#include <cstdint>
#include "game/scenes/LevelData.h"

namespace dp {
class Image;
class SceneObject;
class World;
}  // namespace dp

namespace dp::game {

class PlayerTriggers;

// Physics layer of solid scenery: the swim controller's default blocking mask (layer 0).
inline constexpr int kSceneryLayer = 0;
// Physics layer of the unseen fence above the pool's edge: it holds the dolphin in the pool
// through any leap, but the camera sees over it, as a player does.
inline constexpr int kPoolFenceLayer = 1;
// Physics layer of lane ropes and their nets: they hold the dolphin to the course, but a
// line of floats hides nothing, so the camera neither stops at them nor rises over them.
inline constexpr int kLaneRopeLayer = 2;
// Physics layer of what only the follow camera keeps out of (the trainer's body): it touches
// nothing, so fish, balls and triggers pass through as before.
inline constexpr int kCameraOnlyLayer = 3;
// What the follow camera keeps clear of between itself and the dolphin.
inline constexpr std::uint32_t kCameraBlockingMask = (1u << kSceneryLayer) | (1u << kCameraOnlyLayer);
inline constexpr std::uint32_t kDolphinBlockingMask =
    (1u << kSceneryLayer) | (1u << kPoolFenceLayer) | (1u << kLaneRopeLayer);
// The tag of a lane rope's root object; its children <name>_end0 and <name>_end1 are its
// end buoys.
inline constexpr const char* kLaneRopeTag = "LaneRope";

// Solid walls round the pool up to the deck, an unseen fence on them standing well above the
// water so no leap clears it, and a floor just below the deepest the dolphin swims.
void BuildPoolColliders(World& world);

// A tagged trigger sphere at a world position, under `parent`: what the player's triggers
// react to (tasks, pickups, goals).
SceneObject& Trigger(World& world, SceneObject& parent, const std::string& name, const std::string& tag,
                     glm::vec3 position, float radius);

// A solid block round the trainer's platform (child 1 of the figure), below its deck; it
// goes with the platform when the platform is hidden on under-water levels.
void AddTrainerPlatformCollider(World& world, SceneObject& trainerRoot);

// The play screen's parts the triggers of every dolphin share.
struct TriggerWidgets {
    SceneObject* eatButton = nullptr;
    SceneObject* shootButton = nullptr;
    SceneObject* eatAdIcon = nullptr;
    Image* damageOverlay = nullptr;
    SceneObject* mainCamera = nullptr;
    SceneObject* taskParticles = nullptr;
    SceneObject* coinsParticles = nullptr;
    SceneObject* coinSprite = nullptr;
};

// The full-screen damage overlay, clear until a hit; built where it is to be drawn (over
// the under-water tint, under the play panel).
Image& BuildDamageOverlay(World& world, SceneObject& hud);

// Builds the eat button's ad badge and the coin burst template.
TriggerWidgets BuildTriggerWidgets(World& world, SceneObject& eatButton, SceneObject& shootButton, SceneObject& mainCamera,
                                   SceneObject& taskParticles, SceneObject& coinSprite, Image& damageOverlay);

// Points the dolphin's triggers at the shared widgets, gives it its close-up camera and
// binds EAT (and SHOOT, to the dolphin's ball launcher when it has one).
void WirePlayerTriggers(World& world, SceneObject& dolphin, PlayerTriggers& triggers, const TriggerWidgets& widgets);

// The level's fish thrower, pickups and hoops, under its root.
void DressLevelActors(World& world, SceneObject& levelRoot, const LevelRecord& record);

}  // namespace dp::game
