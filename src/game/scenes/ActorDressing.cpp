/*
 * Turns the plain marker objects of a loaded level into working actors. DressActors walks the
 * level record, finds each entry's marker by type and index, and passes it to the maker for that
 * type. A ball becomes a new object that takes the marker in as its model, goals and pins gain a
 * trigger volume as a child, and a chaser gets its components on the marker itself. The animation
 * controllers are built in code against the names of the marker's children, so names and build
 * order matter. AttachBallLaunchers is a separate step that works on the dolphins and the shoot
 * button.
 */
#include "game/scenes/ActorDressing.h"
#include "game/scenes/GoalCue.h"

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Clip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/Destroy.h"
#include "game/actors/EnemyFollow.h"
#include "game/actors/FootballShooter.h"
#include "game/actors/Rotator.h"
#include "game/art/ModelObjects.h"
#include "game/art/Props.h"
#include "game/gameplay/GameController.h"

namespace dp::game {

namespace {

using glm::vec3;
using nlohmann::json;

// Built at the first call and kept for the whole run, so all balls share one set of halo meshes.
const ModelMeshes& HaloRing() {
    static const ModelMeshes ring = ShareMeshes(BuildHoop());
    return ring;
}

// Writes into `out` as it reads, so after a false return `out` may hold some of the new values:
// [1, 2, "x"] sets x and y and then fails. Use `out` only when this returns true.
bool ReadPoint(const json& value, vec3& out) {
    if (!value.is_array() || value.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return false;
        out[static_cast<int>(i)] = value[i].get<float>();
    }
    return true;
}

// The contains() test has to come first, because operator[] on a const json object must not be
// given a missing key. A value of another type, such as "5" in quotes, gives the fallback as well.
float Number(const json& entry, const char* key, float fallback) {
    return entry.contains(key) && entry[key].is_number() ? entry[key].get<float>() : fallback;
}

// The fallback number is the entry's place among all actors, not among goals: an unnamed goal that
// is the fourth entry becomes "Goal_3". Since goals are paired in name order, adding actors ahead
// of unnamed goals changes their names.
std::string GoalName(const ActorLayout& actor, std::size_t index) {
    if (actor.extra.contains("name") && actor.extra["name"].is_string()) return actor.extra["name"].get<std::string>();
    return "Goal_" + std::to_string(index);
}

// A ball waiting to be kicked: no gravity, a trigger the dolphin touches, and as its first
// child a spinning halo with the ball's navigation marker (both go at the kick).
void MakeBall(World& world, SceneObject& actors, SceneObject& marker, std::size_t index) {
    SceneObject& ball = world.CreateObject("Ball_" + std::to_string(index), &actors);
    ball.GetTransform().SetPosition(marker.GetTransform().Position());
    ball.SetTag("Football");
    auto& collider = ball.AddComponent<SphereCollider>();
    collider.isTrigger = true;
    collider.radius = 0.7f;
    auto& body = ball.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.mass = 0.45f;

    // Made before the marker is moved under the ball, which is what keeps the halo the first
    // child.
    SceneObject& halo = world.CreateObject("BallHalo", &ball);
    halo.GetTransform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    SceneObject& ring = SpawnModel(world, HaloRing(), &halo);
    ring.GetTransform().SetLocalScale(vec3(0.55f));
    // Spun rather than turned to the camera: the level's objects start under the intro
    // camera, which a billboard would keep facing all level long.
    auto& haloSpin = halo.AddComponent<Rotator>();
    haloSpin.angle = Angles::y;
    haloSpin.rotateAngle = 120.0f;
    haloSpin.speed = 1.0f;
    auto& indicator = halo.AddComponent<NavigationIndicator>();
    indicator.iconName = "IconStar";
    indicator.offsetWorld = {0.0f, 1.4f, 0.0f};
    indicator.markerSizePixels = 34.0f;

    // The marker carries the ball's model; it turns slowly while the ball waits.
    marker.GetTransform().SetParent(&ball.GetTransform());
    auto& spin = marker.AddComponent<Rotator>();
    spin.angle = Angles::y;
    spin.rotateAngle = 45.0f;
    spin.speed = 1.0f;
}

// The goal's target point and trigger volume, inside its mouth (the goal model opens
// towards -z, 3.9 wide and 2 high as the level shows it).
Destroy& MakeGoalMouth(World& world, SceneObject& parent, const std::string& name, SceneObject* effect) {
    SceneObject& mouth = world.CreateObject(name, &parent);
    mouth.SetTag("Goal");
    // Local to the goal model, so the volume follows the marker's position and heading.
    mouth.GetTransform().SetLocalPosition({0.0f, 0.4f, 0.5f});
    auto& box = mouth.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {3.6f, 2.2f, 1.6f};
    // Before the goal's own handler, which takes the ball out of play.
    mouth.AddComponent<GoalCue>();
    // Returned to the caller because the pins need one more field set on it.
    auto& destroy = mouth.AddComponent<Destroy>();
    destroy.DestroyParticle = effect;
    return destroy;
}

// The pin models become Pin_0.. so the fall clip can tip each one its own way.
std::shared_ptr<const AnimatorController> PinsController(SceneObject& pins) {
    auto fall = std::make_shared<Clip>("pins_fall", 0.9f);
    for (int i = 0; i < pins.GetTransform().ChildCount(); ++i) {
        // Reads the children as they are now, so the pin models must already be in place. The
        // names given here are the ones the clip's tracks look for; renaming a pin later would
        // leave it standing.
        SceneObject& pin = pins.GetTransform().GetChild(i).GetObject();
        // A skipped child still uses up its number, so the Pin_ names can have gaps.
        if (pin.Name() == "GoalMouth" || pin.CompareTag("Goal")) continue;
        pin.SetName("Pin_" + std::to_string(i));
        // Even pins lean one way and odd ones the other, by 10, 18 or 26 degrees: pins 0 to 5 get
        // 10, -18, 26, -10, 18, -26, and then the pattern repeats.
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (10.0f + 8.0f * static_cast<float>(i % 3));
        // Staggers the start in steps of 0.08 of the clip. The third key moves by only 0.3 of the
        // delay, so for the longest delay, 0.24, it lies at 0.822 and the keys stay in order
        // before the last one at 1.0.
        const float delay = 0.08f * static_cast<float>(i % 4);
        fall->AddEulerTrack(pin.Name(), {{0.0f, {0, 0, 0}}, {delay, {0, 0, 0}}, {0.75f + delay * 0.3f, {82, side, side * 0.5f}},
                                         {1.0f, {88, side, side * 0.5f}}},
                            Interpolation::Smooth);
    }
    // Has no clip, so the pins keep the pose of their models until the trigger fires.
    AnimatorState standing;
    standing.name = "Standing";
    AnimatorState fallen;
    fallen.name = "Fallen";
    fallen.clip = fall;
    AnimatorLayer base;
    base.name = "Base";
    base.states = {standing, fallen};
    // The trigger name here must match the one in the controller's trigger list below. There is no
    // way back from "Fallen", so a set of pins falls once.
    base.transitions = {{"Fall", "Standing", "Fallen", 0.0f}};
    auto controller = std::make_shared<AnimatorController>();
    controller->layers = {base};
    controller->triggers = {"Fall"};
    return controller;
}

// Swimming: a slow sway of the whole model; biting: a quick snap forward.
std::shared_ptr<const AnimatorController> CreatureController(const std::string& model) {
    auto swim = std::make_shared<Clip>("creature_swim", 0.9f);
    // First and last keys are equal, so the loop closes without a jump; the same holds for both
    // bite tracks.
    swim->AddEulerTrack(model, {{0.0f, {0, -7, 0}}, {0.5f, {0, 7, 0}}, {1.0f, {0, -7, 0}}}, Interpolation::Smooth);
    auto bite = std::make_shared<Clip>("creature_bite", 0.35f);
    bite->AddEulerTrack(model, {{0.0f, {0, 0, 0}}, {0.4f, {-14, 0, 0}}, {1.0f, {0, 0, 0}}}, Interpolation::Smooth);
    bite->AddPositionTrack(model, {{0.0f, {0, 0, 0}}, {0.4f, {0, 0, 0.25f}}, {1.0f, {0, 0, 0}}}, Interpolation::Smooth);
    AnimatorState swimState;
    swimState.name = "SwimForward";
    swimState.clip = swim;
    swimState.loop = true;
    AnimatorState biteState;
    biteState.name = "BiteForward";
    biteState.clip = bite;
    biteState.loop = true;
    AnimatorLayer base;
    base.name = "Base";
    base.states = {swimState, biteState};
    // Has no transitions or triggers: a change between swimming and biting must be asked for from
    // outside, by state name.
    auto controller = std::make_shared<AnimatorController>();
    controller->layers = {base};
    return controller;
}

// Only the exact text "racer" makes a rival; a missing role, another word or a value that is not
// text gives a predator.
void MakeChaser(World& world, SceneObject& actors, SceneObject& marker, const ActorLayout& actor) {
    const bool predator =
        !(actor.extra.contains("role") && actor.extra["role"].is_string() && actor.extra["role"].get<std::string>() == "racer");
    marker.SetTag(predator ? "Danger" : "Rival");
    auto& follow = marker.AddComponent<EnemyFollow>();
    // The component's own defaults serve as fallbacks, so tuning left out of the level data keeps
    // the values EnemyFollow starts with.
    follow.moveSpeed = Number(actor.extra, "moveSpeed", follow.moveSpeed);
    follow.playerChaseRange = Number(actor.extra, "chaseRange", follow.playerChaseRange);
    // "route" wins as soon as the key exists, even if its value is not a list; "patrol" is then
    // not tried and the chaser gets no waypoints.
    const char* routeKey = actor.extra.contains("route") ? "route" : "patrol";
    if (actor.extra.contains(routeKey) && actor.extra[routeKey].is_array()) {
        for (const json& point : actor.extra[routeKey]) {
            vec3 p{0.0f};
            if (!ReadPoint(point, p)) {
                Log::Warning("GamePlay: a waypoint of " + marker.Name() + " is not [x, y, z]; left out");
                continue;
            }
            // Placed under "Actors" rather than under the chaser, or the waypoints would travel
            // along with it. The number counts accepted points: if the second of three is bad, the
            // others become _wp0 and _wp1.
            SceneObject& waypoint =
                world.CreateObject(marker.Name() + "_wp" + std::to_string(follow.target.size()), &actors);
            waypoint.GetTransform().SetPosition(p);
            follow.target.emplace_back(&waypoint);
        }
    }
    if (!follow.target.empty()) {
        // Start out facing the first waypoint rather than the park's +z.
        const vec3 ahead = follow.target.front()->GetTransform().Position() - marker.GetTransform().Position();
        // The squared length must exceed 1e-6, about a millimetre of distance, because a waypoint
        // right on the marker gives no direction to face.
        if (glm::dot(ahead, ahead) > 1e-6f) marker.GetTransform().SetForward(ahead);
    }
    // The clips address the model by the name of the marker's first child. A marker without a
    // model gets no animator, but it keeps its tag and its route.
    if (marker.GetTransform().ChildCount() > 0) {
        const std::string model = marker.GetTransform().GetChild(0).GetObject().Name();
        marker.AddComponent<Animator>(CreatureController(model));
    }
}

}  // namespace

void DressActors(World& world, SceneObject& levelRoot, const LevelRecord& record, SceneObject* effect) {
    Transform* actorsTransform = levelRoot.GetTransform().FindChild("Actors");
    if (actorsTransform == nullptr) return;
    SceneObject& actors = actorsTransform->GetObject();
    for (std::size_t i = 0; i < record.actors.size(); ++i) {
        const ActorLayout& actor = record.actors[i];
        // Markers are named by type and place in the record, so the third entry, if a ball, is
        // "ball_2". The record must keep the order it had when the markers were made.
        Transform* markerTransform = actorsTransform->FindChild(actor.type + "_" + std::to_string(i));
        // One missing marker leaves out that actor alone; the rest are still dressed.
        if (markerTransform == nullptr) continue;
        SceneObject& marker = markerTransform->GetObject();
        if (actor.type == "ball") {
            MakeBall(world, actors, marker, i);
        } else if (actor.type == "goal") {
            MakeGoalMouth(world, marker, GoalName(actor, i), effect);
        } else if (actor.type == "pins") {
            // The controller is built before the goal mouth is added, while the marker's children
            // are still just the models to be tipped over.
            auto& animator = marker.AddComponent<Animator>(PinsController(marker));
            // The pins stand behind their goal line, so the ball dropping there bowls them.
            Destroy& mouth = MakeGoalMouth(world, marker, GoalName(actor, i), effect);
            // Gives the goal's handler the animator that holds the "Fall" trigger.
            mouth.Pins_AnimationController = &animator;
            // A set of pins knocked down is a strike, not a goal.
            if (auto* cue = mouth.GetObject().GetComponent<GoalCue>()) cue->message = "STRIKE!";
        } else if (actor.type == "chaser") {
            MakeChaser(world, actors, marker, actor);
        }
    }
}

void AttachBallLaunchers(World& world, const std::vector<SceneObject*>& dolphins, Button& shootButton) {
    // One badge serves all dolphins: each shooter below gets the same button and the same icon.
    SceneObject& badge = world.CreateObject("Shoot_ADIcon", &shootButton.GetObject());
    auto& rect = badge.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.anchoredPosition = {-14.0f, -14.0f};
    rect.sizeDelta = {44.0f, 44.0f};
    auto& icon = badge.AddComponent<Image>();
    icon.sprite = "Panel";
    icon.color = {0.85f, 0.15f, 0.2f, 1.0f};
    // Lets a press on the badge's image go through to the shoot button beneath it.
    icon.raycastTarget = false;
    SceneObject& label = world.CreateObject("Shoot_ADIcon_label", &badge);
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>();
    text.text = "AD";
    text.fontSize = 18.0f;
    text.alignment = TextAlignment::MiddleCenter;
    for (SceneObject* dolphin : dolphins) {
        auto& shooter = dolphin->AddComponent<FootballShooter>();
        shooter.ShootButton = &shootButton.GetObject();
        shooter.Shoot_ADIcon = &badge;
    }
}

}  // namespace dp::game
