/*
 * Builds what the scene shows from generated models: the park, cameras, trainer, dolphins, level
 * props and particle effects. Models pass through one keyed cache, so a second object or a second
 * load with the same key spawns from the stored meshes. DressLevel hangs its art on objects it
 * finds by name under the level root, so the Task_, Destination and Actors objects must exist
 * before it runs. The fireworks and sparkle roots are returned inactive and the trainer's two
 * animation players disabled, so nothing of them runs until later code switches it on.
 */
#include "game/scenes/GamePlayStage.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Clip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Water.h"
#include "game/art/Dolphin.h"
#include "game/art/ModelObjects.h"
#include "game/art/Palette.h"
#include "game/art/Park.h"
#include "game/art/ParticlePresets.h"
#include "game/art/Props.h"
#include "game/art/SeaCreatures.h"
#include "game/art/Sounds.h"
#include "game/art/Trainer.h"

namespace dp::game {

namespace {

using glm::vec3;

// Generated once per process: building a mesh or a music loop costs far more than a frame.
const ModelMeshes& Shared(const std::string& key, const std::function<Model()>& build) {
    // Held while the model is built, so two threads asking for one key cannot both generate it.
    // The mutex is not recursive: a build function must not call Shared itself.
    static std::mutex mutex;
    // Entries are never erased or replaced, so a returned reference stays valid as the map grows.
    // The key alone decides: a different build function under a known key is not called.
    static std::map<std::string, std::unique_ptr<ModelMeshes>> cache;
    const std::lock_guard lock(mutex);
    // A new key starts as a null slot. If the build throws, the slot stays null and the next call
    // tries again.
    auto& slot = cache[key];
    if (!slot) slot = std::make_unique<ModelMeshes>(ShareMeshes(build()));
    return *slot;
}


// The environment is worked out once, and the light, the water and every park camera read this
// same frame, so they agree on sky and fog.
const RenderFrame& Park() {
    static const RenderFrame park = [] {
        RenderFrame frame;
        ApplyParkEnvironment(frame);
        return frame;
    }();
    return park;
}

// Position, heading and scale are relative to the parent. Only a turn about the vertical axis and
// an even scale can be given; a caller that needs more changes the returned object.
SceneObject& Put(World& world, const ModelMeshes& model, SceneObject* parent, vec3 at, float headingDegrees,
                 float scale = 1.0f) {
    SceneObject& o = SpawnModel(world, model, parent);
    o.GetTransform().SetLocalPosition(at);
    o.GetTransform().SetLocalRotation(QuatFromEuler({0.0f, headingDegrees, 0.0f}));
    o.GetTransform().SetLocalScale(vec3(scale));
    return o;
}

// A clip player turning `part` once round the vertical axis per `seconds`.
void AddSpin(SceneObject& object, const std::string& part, float seconds) {
    // Key times are fractions of the clip's length, not seconds: in a 3 second spin the key at 1/3
    // falls at 1 second.
    auto clip = std::make_shared<dp::Clip>("spin", seconds);
    // The turn goes in thirds because 0 and 360 degrees are the same rotation: blended as
    // rotations, those two keys alone would give no motion, while each 120 degree step has one
    // shortest way round.
    clip->AddEulerTrack(part, {{0.0f, {0, 0, 0}}, {1.0f / 3.0f, {0, 120, 0}}, {2.0f / 3.0f, {0, 240, 0}}, {1.0f, {0, 360, 0}}});
    object.AddComponent<ClipPlayer>().AddClip(clip, true, 1.0f);
}

// The height lifts the marker clear of the art: 1.6 for task objects, 2.8 for the destination,
// whose gate is larger and raised.
void Mark(SceneObject& object, float height) {
    auto& indicator = object.AddComponent<NavigationIndicator>();
    indicator.iconName = "IconStar";
    indicator.offsetWorld = {0.0f, height, 0.0f};
    indicator.markerSizePixels = 34.0f;
}

// Part paths below the trainer's animated model, as the clips address them.
std::string TrainerPath(const Model& trainer, const std::string& part) {
    // Climbs from the part to the root through the parent indices, putting each name in front. A
    // part C under B under A gives "A/B/C", then the model's name goes before it. A negative index
    // from FindPart skips the loop and leaves only the model's name and a slash.
    std::string path;
    for (int i = trainer.FindPart(part); i >= 0; i = trainer.parts[static_cast<std::size_t>(i)].parent)
        path = path.empty() ? trainer.parts[static_cast<std::size_t>(i)].name
                            : trainer.parts[static_cast<std::size_t>(i)].name + "/" + path;
    return trainer.name + "/" + path;
}

// The paths begin with the model's own name, so the Animator has to sit on the object above the
// spawned model, as in BuildTrainerFigure.
std::shared_ptr<const AnimatorController> TrainerController(const Model& trainer) {
    auto controller = std::make_shared<AnimatorController>();
    // Standing: a gentle sway, the signalling arm waving over the head.
    auto idle = std::make_shared<dp::Clip>("trainer_idle", 2.4f);
    // Each track in both clips ends on the pose it began with, so the looping states close without
    // a jump.
    idle->AddEulerTrack(TrainerPath(trainer, "RightArm"),
                        {{0.0f, {-20, 0, 150}}, {0.5f, {-20, 0, 125}}, {1.0f, {-20, 0, 150}}}, Interpolation::Smooth);
    idle->AddEulerTrack(TrainerPath(trainer, "LeftArm"),
                        {{0.0f, {0, 0, -10}}, {0.5f, {10, 0, -18}}, {1.0f, {0, 0, -10}}}, Interpolation::Smooth);
    idle->AddEulerTrack(TrainerPath(trainer, "Head"), {{0.0f, {-4, -8, 0}}, {0.5f, {-4, 8, 0}}, {1.0f, {-4, -8, 0}}},
                        Interpolation::Smooth);
    // The final level's cheer: both arms up and down.
    auto cheer = std::make_shared<dp::Clip>("trainer_cheer", 0.8f);
    // The cheer keys only the arms, which idle also drives; the head sway exists in the idle clip
    // alone.
    cheer->AddEulerTrack(TrainerPath(trainer, "LeftArm"), {{0.0f, {0, 0, -150}}, {0.5f, {0, 0, -175}}, {1.0f, {0, 0, -150}}},
                         Interpolation::Smooth);
    cheer->AddEulerTrack(TrainerPath(trainer, "RightArm"), {{0.0f, {0, 0, 150}}, {0.5f, {0, 0, 175}}, {1.0f, {0, 0, 150}}},
                         Interpolation::Smooth);
    auto state = [](std::string name, std::shared_ptr<const dp::Clip> clip) {
        AnimatorState s;
        s.name = std::move(name);
        s.clip = std::move(clip);
        s.loop = true;
        return s;
    };
    AnimatorLayer base;
    base.name = "Base";
    base.states = {state("Idle", idle)};
    // Layer 1 starts silent; the game controller raises it on the last level.
    AnimatorLayer cheerLayer;
    cheerLayer.name = "Cheer";
    cheerLayer.weight = 0.0f;
    cheerLayer.states = {state("Wave", cheer)};
    // The order is the layer's index: the base must stay at 0 and the cheer at 1, where the game
    // controller raises it.
    controller->layers = {base, cheerLayer};
    return controller;
}

// Face down in the water: the swimming pose's torso and legs, the arms in a crawl stroke.
std::shared_ptr<const dp::Clip> TrainerSwimClip(const Model& trainer) {
    auto clip = std::make_shared<dp::Clip>("fem_trainer_swim_01", 1.6f);
    // Two equal keys hold the torso at this offset for the whole clip.
    clip->AddPositionTrack(TrainerPath(trainer, "Torso"), {{0.0f, {0.0f, 0.15f, -0.6f}}, {1.0f, {0.0f, 0.15f, -0.6f}}});
    // The 90 degree pitch lays the torso flat while the last angle rolls it 8 degrees to either
    // side.
    clip->AddEulerTrack(TrainerPath(trainer, "Torso"), {{0.0f, {90, 0, -8}}, {0.5f, {90, 0, 8}}, {1.0f, {90, 0, -8}}},
                        Interpolation::Smooth);
    clip->AddEulerTrack(TrainerPath(trainer, "Head"), {{0.0f, {-50, 0, 0}}, {1.0f, {-50, 0, 0}}});
    // The arms run half a cycle apart: at the start the left is at 180 and the right at 60, and
    // 0.8 seconds later they have changed places. The legs alternate in the same way between 15
    // and -15.
    clip->AddEulerTrack(TrainerPath(trainer, "LeftArm"), {{0.0f, {180, 0, -12}}, {0.5f, {60, 0, -12}}, {1.0f, {180, 0, -12}}},
                        Interpolation::Smooth);
    clip->AddEulerTrack(TrainerPath(trainer, "RightArm"), {{0.0f, {60, 0, 12}}, {0.5f, {180, 0, 12}}, {1.0f, {60, 0, 12}}},
                        Interpolation::Smooth);
    clip->AddEulerTrack(TrainerPath(trainer, "LeftLeg"), {{0.0f, {15, 0, -4}}, {0.5f, {-15, 0, -4}}, {1.0f, {15, 0, -4}}},
                        Interpolation::Smooth);
    clip->AddEulerTrack(TrainerPath(trainer, "RightLeg"), {{0.0f, {-15, 0, 4}}, {0.5f, {15, 0, 4}}, {1.0f, {-15, 0, 4}}},
                        Interpolation::Smooth);
    return clip;
}

// Applies the preset first and then hands back the component, so a caller's own colour or duration
// is set on top of the preset's values.
ParticleSystem& Particles(SceneObject& object, const ParticleSettings& preset) {
    auto& p = object.AddComponent<ParticleSystem>();
    p.Apply(preset);
    return p;
}

}  // namespace

// Callers elsewhere share one set of keys with this code. A key already used here, such as "fish"
// or "dolphin0", returns that model whatever build function is passed.
const ModelMeshes& SharedModel(const std::string& key, const std::function<Model()>& build) { return Shared(key, build); }

const GamePlaySounds& SharedGamePlaySounds() {
    // Lazy: a clip is made when first played or when PrepareGamePlaySounds gets to it.
    static const GamePlaySounds sounds = [] {
        GamePlaySounds s;
        s.gameplayMusic = LazySound(Sound::GameplayMusic);
        s.underwaterMusic = LazySound(Sound::UnderwaterMusic);
        s.splash = LazySound(Sound::WaterSplash);
        s.eat = LazySound(Sound::Eat);
        s.damage = LazySound(Sound::Damage);
        s.ballThrow = LazySound(Sound::BallKick);
        s.bowling = LazySound(Sound::Bowling);
        s.heal = LazySound(Sound::Heal);
        s.coin = LazySound(Sound::Coin);
        s.click = LazySound(Sound::ButtonClick);
        s.levelComplete = LazySound(Sound::LevelComplete);
        s.gameOver = LazySound(Sound::GameOver);
        return s;
    }();
    return sounds;
}

void PrepareGamePlaySounds(const std::atomic<bool>& stop) {
    const GamePlaySounds& s = SharedGamePlaySounds();
    // The music first: it starts with the scene. The under-water music is left to the
    // levels that play it.
    for (const AudioClipPtr& clip : {s.gameplayMusic, s.splash, s.eat, s.coin, s.click, s.damage, s.ballThrow, s.bowling,
                                     s.heal, s.levelComplete, s.gameOver}) {
        // The flag is read between clips, so a clip already being prepared is finished before the
        // function returns.
        if (stop.load()) return;
        clip->Prepare();
    }
}

void BuildParkStage(World& world) {
    const RenderFrame& park = Park();
    SpawnParkLightAndWater(world, park);

    SceneObject& root = world.CreateObject("Park");
    SpawnModel(world, Shared("pool", BuildPool), &root);
    SpawnModel(world, Shared("sea", BuildSeaHorizon), &root);
    SpawnModel(world, Shared("clouds", BuildClouds), &root);
    // The rim is 1.2 wide and the end stand sits 3 beyond it. The side stands use the same
    // distance as one sum, 1.2 + 3 = 4.2.
    const float rimOuter = kPoolHalfLength + 1.2f;
    const ModelMeshes& stands = Shared("stands", BuildStands);
    // The headings turn each stand towards the pool. The -z end gets no stand.
    Put(world, stands, &root, {0.0f, kDeckHeight, rimOuter + 3.0f}, 180.0f);
    Put(world, stands, &root, {-(kPoolHalfWidth + 4.2f), kDeckHeight, 0.0f}, 90.0f);
    Put(world, stands, &root, {kPoolHalfWidth + 4.2f, kDeckHeight, 0.0f}, -90.0f);
}

// `main` changes only the field of view, 60 degrees against 50. Sky and fog come from the shared
// park frame, so a cut from one camera to another keeps the same backdrop.
SceneObject& BuildParkCamera(World& world, const std::string& name, SceneObject* parent, bool main) {
    const RenderFrame& park = Park();
    SceneObject& object = world.CreateObject(name, parent);
    // Every camera of the scene carries the tag: the first active one in creation order
    // is drawn, so the intro and celebration cameras, made first, win while they are on.
    object.SetTag(Camera::kMainCameraTag);
    auto& camera = object.AddComponent<Camera>();
    camera.sky = park.sky;
    camera.fog = park.fog;
    camera.fieldOfViewDegrees = main ? 60.0f : 50.0f;
    camera.nearClipPlane = 0.15f;
    camera.farClipPlane = 4000.0f;
    return object;
}

// The body must be created before the platform, because the two are addressed as child 0 and child
// 1 of the root.
SceneObject& BuildTrainerFigure(World& world) {
    const ModelMeshes& trainer = Shared("trainer", [] { return BuildTrainer(TrainerPose::Standing); });
    SceneObject& root = world.CreateObject("Instructor");
    SceneObject& body = world.CreateObject("TrainerBody", &root);
    // The half turn sits on the body, which leaves the root's own rotation free for whoever places
    // or steers the trainer.
    body.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // A holder above the spawned model: the clip paths start with the model's name, which has to
    // be found below the object that carries the players.
    SceneObject& model = world.CreateObject("TrainerModel", &body);
    SpawnModel(world, trainer, &model);
    auto& animator = model.AddComponent<Animator>();
    animator.SetController(TrainerController(trainer.model));
    animator.SetEnabled(false);  // the game controller enables the state machine or the clip player
    auto& clips = model.AddComponent<ClipPlayer>();
    // This clip and the Animator's states move the same arms and head, so only one of the two
    // players should be enabled at a time.
    clips.AddClip(TrainerSwimClip(trainer.model), true, 1.0f);
    clips.SetEnabled(false);

    // Child 1: the platform the trainer stands on, reaching down into the water.
    SceneObject& platform = world.CreateObject("TrainerPlatform", &root);
    SceneObject& stand = SpawnModel(world, Shared("platform", BuildTrainerPlatform), &platform);
    constexpr float kTop = 0.7f;
    constexpr float kReach = 1.8f;  // from the standing height down below the surface
    // The model's top is 0.7 above its origin. Scaling by 1.8 / 0.7, about 2.57, raises the top to
    // 1.8, and lowering the stand by 1.8 brings it back to the root's height, where the trainer
    // stands. Changing kReach alone keeps the top in place.
    stand.GetTransform().SetLocalPosition({0.0f, -kReach, 0.0f});
    stand.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // its lectern behind the trainer
    stand.GetTransform().SetLocalScale({1.0f, kReach / kTop, 1.0f});
    return root;
}

const Model& AddDolphinModel(World& world, SceneObject& dolphin, int colourScheme) {
    // Dolphin data may hold a scheme up to 1000, so the number is brought into the range of the
    // known colours: anything above Rival becomes Rival, anything negative becomes 0.
    const int scheme = std::clamp(colourScheme, 0, static_cast<int>(DolphinColours::Rival));
    // The key uses the clamped number, so every scheme beyond the range shares the Rival entry and
    // its meshes.
    const ModelMeshes& model = Shared("dolphin" + std::to_string(scheme),
                                      [scheme] { return BuildDolphin(static_cast<DolphinColours>(scheme)); });
    SceneObject& root = SpawnModel(world, model, &dolphin);
    // The mount name replaces the model's own, so a path from the dolphin object down to a part
    // has to begin with it.
    root.SetName(kDolphinModelMount);
    return model.model;
}

// Walks the record's tasks, then the destination, then the actors. An object missing from the
// level is passed over and the rest are still dressed.
void DressLevel(World& world, SceneObject& levelRoot, const LevelRecord& record) {
    const std::string& kind = record.kind;
    for (std::size_t i = 0; i < record.tasks.size(); ++i) {
        // The name carries the index in the record: the third task is "Task_2" and its art goes
        // under "Task_2_visual", or under the task itself when it has no such child.
        Transform* task = levelRoot.GetTransform().FindChild("Task_" + std::to_string(i));
        if (task == nullptr) continue;
        Transform* visualTransform = task->FindChild("Task_" + std::to_string(i) + "_visual");
        SceneObject& visual = visualTransform != nullptr ? visualTransform->GetObject() : task->GetObject();
        if (kind == "eat_fish") {
            Put(world, Shared("fish", BuildFish), &visual, {0.0f, 0.2f, 0.0f}, 0.0f, 1.6f);
            // The spin addresses the spawned model by its name below `visual`, so the player goes
            // on `visual` and the name must match the model's.
            AddSpin(visual, "Fish", 3.0f);
        } else if (kind == "ball_goal") {
            Put(world, Shared("ball", BuildFootball), &visual, {0.0f, 0.1f, 0.0f}, 0.0f, 2.0f);
        } else if (kind == "pins") {
            Put(world, Shared("ball", BuildFootball), &visual, {0.0f, 0.1f, 0.0f}, 0.0f, 2.0f);
        } else if (kind == "hoops") {
            Put(world, Shared("hoop", BuildHoop), &visual, {}, 0.0f, 1.3f);
        } else {
            // The fallback for every kind not named above, so a new kind shows coins until it gets
            // a branch.
            Put(world, Shared("coin", BuildCoin), &visual, {0.0f, 0.6f, 0.0f}, 0.0f, 1.8f);
            AddSpin(visual, "Coin", 1.6f);
        }
        // The marker goes on the task object itself, whichever object received the art.
        Mark(task->GetObject(), 1.6f);
    }
    if (Transform* destination = levelRoot.GetTransform().FindChild("Destination")) {
        // The same hoop meshes as a play hoop, at scale 2 instead of 1.3, and renamed so the gate
        // can be told from the hoops.
        SceneObject& gate = Put(world, Shared("hoop", BuildHoop), &destination->GetObject(), {0.0f, 0.6f, 0.0f}, 0.0f, 2.0f);
        gate.SetName("DestinationGate");
        SceneObject& glow = world.CreateObject("DestinationSparkles", &destination->GetObject());
        // Tips the emitter so that its local z axis points straight up; the task sparkles and
        // confetti are turned the same way.
        glow.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        Particles(glow, particles::kDestinationSparkles);
        Mark(destination->GetObject(), 2.8f);
    }

    Transform* actors = levelRoot.GetTransform().FindChild("Actors");
    if (actors == nullptr) return;
    for (std::size_t i = 0; i < record.actors.size(); ++i) {
        // The number is the place in the whole actor list, not a count per type: in ball, goal,
        // ball the last one is "ball_2".
        Transform* markerTransform = actors->FindChild(record.actors[i].type + "_" + std::to_string(i));
        if (markerTransform == nullptr) continue;
        SceneObject& marker = markerTransform->GetObject();
        const std::string& type = record.actors[i].type;
        // A type with no branch below keeps its marker without a model.
        if (type == "ball") {
            Put(world, Shared("ball", BuildFootball), &marker, {0.0f, 0.1f, 0.0f}, 0.0f, 2.0f);
        } else if (type == "goal") {
            Put(world, Shared("goal", BuildGoal), &marker, {0.0f, -0.5f, 0.0f}, 180.0f, 1.3f);
        } else if (type == "pins") {
            const ModelMeshes& pin = Shared("pin", BuildBowlingPin);
            // A triangle of six pins: row 0 has one, row 1 two, row 2 three. Pins stand 0.7 apart,
            // centred on the marker, and rows 0.6 apart in depth, so row 2 has x of -0.7, 0 and
            // 0.7 at z 1.2.
            for (int row = 0; row < 3; ++row)
                for (int k = 0; k <= row; ++k)
                    Put(world, pin, &marker,
                        {(static_cast<float>(k) - static_cast<float>(row) * 0.5f) * 0.7f, 0.0f, static_cast<float>(row) * 0.6f},
                        0.0f, 1.3f);
        } else if (type == "hoop") {
            Put(world, Shared("hoop", BuildHoop), &marker, {}, 0.0f, 1.3f);
        } else if (type == "chaser") {
            if (kind == "race") {
                // Forms the same key as AddDolphinModel does for this scheme, so a rival and a
                // player's dolphin in these colours share meshes.
                const ModelMeshes& rival = Shared("dolphin" + std::to_string(static_cast<int>(DolphinColours::Rival)),
                                                  [] { return BuildDolphin(DolphinColours::Rival); });
                Put(world, rival, &marker, {}, 0.0f);
            } else {
                Put(world, Shared("shark", BuildShark), &marker, {}, 0.0f, 1.2f);
            }
        } else if (type == "fish_thrower") {
            Put(world, Shared("fish", BuildFish), &marker, {0.6f, 0.0f, 0.0f}, 90.0f, 1.4f);
        }
    }
}

SceneObject& BuildFireworks(World& world) {
    SceneObject& root = world.CreateObject("FireWorks_Particles");
    const glm::vec4 colours[] = {palette::kPink, palette::kSunYellow, palette::kTeal, palette::kPurple, palette::kCoral};
    // The count must not exceed the colours listed above, which are read by the same index.
    for (int i = 0; i < 5; ++i) {
        SceneObject& burst = world.CreateObject("Fireworks" + std::to_string(i), &root);
        // Spreads the bursts from x -16 to 16 in steps of 8, at heights of 12 and 15 in turn:
        // burst 1 is at (-8, 15, 20).
        burst.GetTransform().SetPosition(
            {-16.0f + 8.0f * static_cast<float>(i), 12.0f + 3.0f * static_cast<float>(i % 2), 20.0f});
        auto& p = Particles(burst, particles::kLevelFireworks);
        p.startColour = colours[i];
        // From 1.6 to 2.8 seconds, so no two bursts last equally long.
        p.durationSeconds = 1.6f + 0.3f * static_cast<float>(i);
    }
    root.SetActive(false);
    return root;
}

SceneObject& BuildTaskSparkles(World& world) {
    SceneObject& object = world.CreateObject("TaskParticles");
    object.GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    Particles(object, particles::kTaskSparkles);
    object.SetActive(false);  // a template: copies are spawned where tasks are collected
    return object;
}

void AddConfetti(World& world, SceneObject& parent) {
    const glm::vec4 colours[] = {palette::kPink, palette::kSunYellow, palette::kTeal};
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = world.CreateObject("Confetti" + std::to_string(i), &parent);
        // Places the three emitters at x -1.5, 0 and 1.5, four units above the parent, and they
        // move with it.
        o.GetTransform().SetLocalPosition({-1.5f + 1.5f * static_cast<float>(i), 4.0f, 0.0f});
        o.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        Particles(o, particles::kConfetti).startColour = colours[i];
    }
}

void AddCelebrationDolphin(World& world, SceneObject& parent) {
    // The key has to mean the same colours as scheme 0 in AddDolphinModel, since whichever call
    // comes first builds the model for both.
    const ModelMeshes& model = Shared("dolphin0", [] { return BuildDolphin(DolphinColours::ClassicGrey); });
    SceneObject& leaper = world.CreateObject("CelebrationDolphin", &parent);
    // In front of the trainer (who faces -z), at the water line below the standing height,
    // leaping across the view.
    leaper.GetTransform().SetLocalPosition({0.0f, -1.5f, -3.2f});
    // A quarter turn lays the clip's z axis along the parent's x axis, so the leap from z -3 to 3
    // runs sideways.
    leaper.GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    SpawnModel(world, model, &leaper);
    auto leap = std::make_shared<dp::Clip>("celebration_leap", 1.5f);
    // The track moves the model while the leaper stays put. The loop jumps from z 3 back to -3
    // with the dolphin 0.8 below the water line, so the jump is not made in mid-air.
    leap->AddPositionTrack(model.model.name, {{0.0f, {0.0f, -0.8f, -3.0f}}, {0.5f, {0.0f, 2.6f, 0.0f}}, {1.0f, {0.0f, -0.8f, 3.0f}}},
                           Interpolation::Smooth);
    // Nose up 50 degrees on leaving the water, level at the top of the arc and nose down 50 on the
    // way in.
    leap->AddEulerTrack(model.model.name, {{0.0f, {-50, 0, 0}}, {0.5f, {0, 0, 0}}, {1.0f, {50, 0, 0}}});
    leaper.AddComponent<ClipPlayer>().AddClip(leap, true, 1.0f);
}

}  // namespace dp::game
