#include "game/scenes/LevelDressing.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Clip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/TrainerProperties.h"
#include "game/art/ModelObjects.h"
#include "game/art/Palette.h"
#include "game/art/Park.h"
#include "game/art/ParticlePresets.h"
#include "game/art/Props.h"
#include "game/art/SeaCreatures.h"
#include "game/gameplay/GameController.h"
#include "game/actors/FootballShooter.h"
#include "game/gameplay/PlayerTriggers.h"
#include "game/scenes/GamePlayStage.h"

namespace dp::game {

namespace {

using glm::vec3;

// --- small builders -----------------------------------------------------------------

SceneObject& SolidBox(World& world, SceneObject& parent, const std::string& name, vec3 centre, vec3 size) {
    // The centre is relative to the parent, so a box under a moving or hidden object follows it.
    // The layer has to stay in the swim controller's blocking mask, or the dolphin passes straight
    // through.
    SceneObject& box = world.CreateObject(name, &parent);
    box.SetLayer(kSceneryLayer);
    box.GetTransform().SetLocalPosition(centre);
    box.AddComponent<BoxCollider>().size = size;
    return box;
}

SceneObject& PutModel(World& world, const std::string& key, const std::function<Model()>& build, SceneObject& parent,
                      vec3 at, float headingDegrees, float scale) {
    // The pose is local to the parent: an empty position puts the model on the parent's origin,
    // and the heading adds to whatever way the parent already faces.
    SceneObject& o = SpawnModel(world, SharedModel(key, build), &parent);
    o.GetTransform().SetLocalPosition(at);
    o.GetTransform().SetLocalRotation(QuatFromEuler({0.0f, headingDegrees, 0.0f}));
    o.GetTransform().SetLocalScale(vec3(scale));
    return o;
}

// Loops one full turn about Y every `seconds`. Key times are fractions of the clip, so the same
// keys serve any duration. The turn is cut into steps of 120 degrees because 0 and 360 are the
// same orientation: with just those two keys, a blend between rotations could stand still, and a
// step under 180 leaves no doubt about the direction.
void Spin(SceneObject& object, const std::string& part, float seconds) {
    auto clip = std::make_shared<Clip>("spin", seconds);
    clip->AddEulerTrack(part, {{0.0f, {0, 0, 0}}, {1.0f / 3.0f, {0, 120, 0}}, {2.0f / 3.0f, {0, 240, 0}}, {1.0f, {0, 360, 0}}});
    object.AddComponent<ClipPlayer>().AddClip(clip, true, 1.0f);
}

void Mark(SceneObject& object, float height, const std::string& icon = "IconStar") {
    auto& indicator = object.AddComponent<NavigationIndicator>();
    indicator.iconName = icon;
    indicator.offsetWorld = {0.0f, height, 0.0f};
    indicator.markerSizePixels = 34.0f;
}

// Accepts exactly three numbers, whole or fractional. Anything else, such as a two-element array
// or one with a string in it, gives the fallback as a whole; good elements of a bad array are not
// kept.
vec3 Vec3(const nlohmann::json& value, vec3 fallback) {
    if (!value.is_array() || value.size() != 3) return fallback;
    for (const auto& v : value)
        if (!v.is_number()) return fallback;
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// A missing key and a value of the wrong type are treated alike, so "speed": "2" gives the
// fallback and not 2.
float Number(const nlohmann::json& entry, const char* key, float fallback) {
    return entry.contains(key) && entry[key].is_number() ? entry[key].get<float>() : fallback;
}

// Searches depth first, parents before their children, and returns the first match, so with
// duplicate names the earlier branch wins. The root itself is not tested; null means no descendant
// has the name.
Transform* FindDescendant(Transform& root, const std::string& name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Transform& child = root.GetChild(i);
        if (child.GetObject().Name() == name) return &child;
        if (Transform* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// The path the clips of `root`'s animator address `part` by.
std::string PathBelow(const Transform& root, const Transform& part) {
    // Walks up from the part and puts each name in front, leaving the root's own name out:
    // RightArm under Body under the root gives "Body/RightArm". The part must lie below the root,
    // otherwise the walk runs on to the top of the hierarchy and the path matches no clip track.
    std::string path;
    for (const Transform* t = &part; t != nullptr && t != &root; t = t->Parent())
        path = path.empty() ? t->GetObject().Name() : t->GetObject().Name() + "/" + path;
    return path;
}

// --- the trainer's fish throwing --------------------------------------------------------

constexpr const char* kThrowState = "Throw";
// A fish is thrown every 3.6 s; a flight of up to 3 s ends before the next point is
// chosen, so the lit marker is always the next fish's.
constexpr float kThrowClipSeconds = 3.6f;
// Both are fractions of the throw clip: 0.1 * 3.6 = 0.36 s and 0.2 * 3.6 = 0.72 s. The next choice
// falls at 3.6 + 0.36 = 3.96 s, which leaves a fish 3.24 s to land. Shortening the clip or moving
// either mark changes that margin.
constexpr float kChooseAt = 0.1f;  // marker lit and the trainer turns ...
constexpr float kThrowAt = 0.2f;   // ... 0.36 s before the fish leaves the hand

// The trainer's state machine with a looping throw in its base layer: the arm winds back
// and lobs, and the clip's events pick the landing point and throw, so fish keep coming
// for as long as the state plays.
std::shared_ptr<const AnimatorController> WithThrowState(const AnimatorController& base, const std::string& armPath) {
    // Works on a copy, so other figures that use the base controller do not gain the throw. A base
    // without layers gets one, since the state needs a layer to live in, and a base that already
    // has a Throw state comes back as an unchanged copy, which keeps the state from being added
    // twice.
    auto controller = std::make_shared<AnimatorController>(base);
    if (controller->layers.empty()) controller->layers.emplace_back();
    for (const AnimatorState& s : controller->layers[0].states)
        if (s.name == kThrowState) return controller;
    // Without an arm path the clip has no track and the arm stays still, but the clip keeps its
    // length and the state its events, so fish are thrown all the same. With one, the arm rests
    // until the choice, winds back by 0.16, whips forward to -110 degrees exactly at the throw
    // mark and is at rest again by 0.35. The first and last keys are equal, so the loop has no
    // jump.
    auto clip = std::make_shared<Clip>("trainer_throw", kThrowClipSeconds);
    if (!armPath.empty())
        clip->AddEulerTrack(armPath,
                            {{0.0f, {-20, 0, 150}}, {kChooseAt, {-20, 0, 150}}, {0.16f, {70, 0, 160}},
                             {kThrowAt, {-110, 0, 170}}, {0.35f, {-20, 0, 150}}, {1.0f, {-20, 0, 150}}},
                            Interpolation::Smooth);
    AnimatorState state;
    state.name = kThrowState;
    state.clip = clip;
    state.loop = true;
    state.events = {{kChooseAt, "ChooseTarget"}, {kThrowAt, "ThrowFishAtRandomTarget"}};
    controller->layers[0].states.push_back(std::move(state));
    return controller;
}

// On a fish level's root: when the level starts, hands the trainer this level's landing
// points, markers and fish, and sets it throwing.
class FishThrowingShow : public Component {
public:
    std::vector<Ref<SceneObject>> targets;
    std::vector<Ref<SceneObject>> markers;
    Ref<SceneObject> fish;
    float speed = 2.0f;
    float landedSeconds = 0.0f;

    std::string ComponentName() const override { return "FishThrowingShow"; }

protected:
    void Start() override {
        GameController* gc = GameController::instance.Get();
        if (gc == nullptr || !gc->Instructor) return;
        Transform& root = gc->Instructor->GetTransform();
        if (root.ChildCount() == 0 || root.GetChild(0).ChildCount() == 0) {
            Log::Error("FishThrowingShow: the trainer has no animated model to throw with");
            return;
        }
        SceneObject& model = root.GetChild(0).GetChild(0).GetObject();
        auto* thrower = model.GetComponent<TrainerProperties>();
        if (thrower == nullptr) thrower = &model.AddComponent<TrainerProperties>();
        thrower->fishTargets = targets;
        thrower->TargetParticles = markers;
        thrower->fishPrefab = fish;
        thrower->fishMoveSpeed = speed;
        thrower->landedFishSeconds = landedSeconds;
        thrower->randomIndex = 0;

        auto* animator = model.GetComponent<Animator>();
        if (animator == nullptr || animator->Controller() == nullptr) {
            Log::Error("FishThrowingShow: the trainer has no state machine to throw with");
            return;
        }
        Transform* arm = FindDescendant(model.GetTransform(), "RightArm");
        animator->SetController(
            WithThrowState(*animator->Controller(), arm != nullptr ? PathBelow(model.GetTransform(), *arm) : ""));
        // Once the level is won or lost the trainer's arm goes on, but no more fish fly.
        const Ref<TrainerProperties> bound(thrower);
        const auto playing = [] { return GameController::instance && !GameController::instance->OutcomeBegun(); };
        animator->OnEvent("ChooseTarget", [bound, playing] { if (bound && playing()) bound->ChooseTarget(); });
        animator->OnEvent("ThrowFishAtRandomTarget", [bound, playing] {
            if (!bound) return;
            if (playing())
                bound->ThrowFishAtRandomTarget();
            else
                bound->ForgoThrow();  // no sparkles left lit over the celebration
        });
        animator->SetEnabled(true);
        animator->Play(kThrowState);
    }
};

ParticleSystem& MarkerSparkles(SceneObject& object) {
    auto& p = object.AddComponent<ParticleSystem>();
    p.Apply(particles::kMarkerSparkles);
    return p;
}

void DressFishThrower(World& world, SceneObject& levelRoot, const ActorLayout& actor) {
    auto& show = levelRoot.AddComponent<FishThrowingShow>();
    show.speed = std::max(0.1f, Number(actor.extra, "speed", 2.0f));
    const float reach = std::max(0.2f, Number(actor.extra, "reach", 2.5f));
    // A landed fish floats where the sparkles were until shortly before the next one is
    // due, so a player waiting there has time to press EAT and finish the bite.
    show.landedSeconds = std::max(0.0f, Number(actor.extra, "landedSeconds", 2.5f));

    const nlohmann::json targets = actor.extra.value("targets", nlohmann::json::array());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const vec3 at = Vec3(targets[i], vec3(0.0f));
        SceneObject& point = world.CreateObject("FishTarget_" + std::to_string(i), &levelRoot);
        point.GetTransform().SetPosition(at);
        SceneObject& marker = world.CreateObject("FishTargetMarker_" + std::to_string(i), &point);
        marker.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        MarkerSparkles(marker);
        Mark(marker, 1.2f);
        marker.SetActive(false);
        show.targets.emplace_back(&point);
        show.markers.emplace_back(&marker);
    }

    SceneObject& fish = world.CreateObject("FishTemplate", &levelRoot);
    fish.SetTag("Fish");
    auto& collider = fish.AddComponent<SphereCollider>();
    collider.isTrigger = true;
    collider.radius = reach;  // the eat button's reach round a flying fish
    SceneObject& visual = world.CreateObject("FishVisual", &fish);
    PutModel(world, "fish", BuildFish, visual, {}, 90.0f, 1.6f);
    Spin(visual, "Fish", 1.2f);
    fish.SetActive(false);  // a template
    show.fish = &fish;
}

void DressPickup(World& world, SceneObject& levelRoot, const ActorLayout& actor, std::size_t index) {
    // The index is the actor's place in the whole list, counting actors of every type, so names
    // are unique within a level but can skip: a coin listed after two hoops is Coins_2. A tag
    // matched by no branch below still leaves its trigger in place, without a model, and logs a
    // warning.
    const std::string tag = actor.extra.value("tag", std::string());
    SceneObject& pickup = Trigger(world, levelRoot, tag + "_" + std::to_string(index), tag, actor.position,
                                  Number(actor.extra, "radius", 1.0f));
    SceneObject& visual = world.CreateObject(pickup.Name() + "_visual", &pickup);
    if (tag == "Coins") {
        PutModel(world, "coin", BuildCoin, visual, {0.0f, 0.6f, 0.0f}, 0.0f, 1.8f);
        Spin(visual, "Coin", 1.6f);
        Mark(pickup, 1.6f, "IconCoin");
    } else if (tag == "Booster") {
        PutModel(world, "booster", BuildBooster, visual, {0.0f, 0.7f, 0.0f}, 0.0f, 1.6f);
        Spin(visual, "Booster", 2.0f);
    } else if (tag == "Heal") {
        PutModel(world, "heal", BuildHealPickup, visual, {0.0f, 0.7f, 0.0f}, 0.0f, 1.6f);
        Spin(visual, "HealPickup", 2.4f);
        Mark(pickup, 1.8f, "IconHeart");
    } else if (tag == "Reward Coins") {
        PutModel(world, "rewardcoins", BuildRewardCoins, visual, {0.0f, 0.2f, 0.0f}, 0.0f, 1.6f);
    } else {
        Log::Warning("Level pickup " + pickup.Name() + " has a tag no pickup uses");
    }
}

// On a level root with hoops: the hoops are a course, swum in the order the level lists
// them. Only the next one is open (its trigger, marker and sparkles shown), so the player
// follows the course round the pool rather than taking whichever hoop is nearest, and the
// legs between hoops are long enough for each one's leap to play out before the next.
class HoopCourse : public Component {
public:
    std::vector<Ref<SceneObject>> gates;  // the hoops' triggers, in course order

    std::string ComponentName() const override { return "HoopCourse"; }

protected:
    void Start() override {
        for (std::size_t i = 0; i < gates.size(); ++i)
            if (SceneObject* gate = gates[i].Get()) gate->SetActive(i == 0);
        next_ = 0;
    }

    void Update(float /*dt*/) override {
        // A hoop swum through hides its trigger: the course opens the one after it.
        while (next_ < gates.size() && (!gates[next_] || !gates[next_]->ActiveSelf())) {
            ++next_;
            if (next_ < gates.size() && gates[next_]) gates[next_]->SetActive(true);
        }
    }

private:
    std::size_t next_ = 0;
};

void DressCatchHoop(World& world, SceneObject& levelRoot, const ActorLayout& actor, std::size_t index) {
    const float heading = Number(actor.extra, "heading", 0.0f);
    // The hoop stays where it is; only its trigger goes once it has been swum through.
    SceneObject& hoop = world.CreateObject("Hoop_" + std::to_string(index), &levelRoot);
    hoop.GetTransform().SetPosition(actor.position + vec3(0.0f, 0.5f, 0.0f));
    PutModel(world, "hoop", BuildHoop, hoop, {}, heading, 1.4f);
    SceneObject& trigger = Trigger(world, levelRoot, "Catch_" + std::to_string(index), "Catch", actor.position, 1.1f);
    Mark(trigger, 2.4f);
    // The open hoop sparkles in its ring.
    SceneObject& sparkles = world.CreateObject("Catch_" + std::to_string(index) + "_sparkles", &trigger);
    sparkles.GetTransform().SetLocalPosition({0.0f, -0.3f, 0.0f});
    sparkles.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    MarkerSparkles(sparkles);
    auto* course = levelRoot.GetComponent<HoopCourse>();
    if (course == nullptr) course = &levelRoot.AddComponent<HoopCourse>();
    course->gates.emplace_back(&trigger);
}

// A lane rope of floats from one point to another across the water, its net hung to the
// pool's floor and a big buoy at each end. Solid to the dolphin from the floor to well above
// any leap, so the only way on is round an open end, but on a layer of its own that the
// follow camera looks past, as a player's eye does over a line of floats.
void DressLaneRope(World& world, SceneObject& levelRoot, const ActorLayout& actor, std::size_t index) {
    const std::string name = "LaneRope_" + std::to_string(index);
    vec3 from = Vec3(actor.extra.value("from", nlohmann::json()), vec3(NAN));
    vec3 to = Vec3(actor.extra.value("to", nlohmann::json()), vec3(NAN));
    from.y = to.y = 0.0f;  // floats lie on the water
    const float length = glm::length(to - from);
    if (std::isnan(from.x) || std::isnan(to.x) || !(length >= 1.0f)) {
        Log::Warning("GamePlay: lane rope " + name + " needs a \"from\" and a \"to\" [x, y, z] at least 1 m apart; left out");
        return;
    }
    const vec3 along = (to - from) / length;
    SceneObject& rope = world.CreateObject(name, &levelRoot);
    rope.SetTag(kLaneRopeTag);
    rope.GetTransform().SetPosition(0.5f * (from + to));
    // The rope's own x axis runs from `from` to `to`.
    rope.GetTransform().SetRotation(QuatFromEuler({0.0f, glm::degrees(std::atan2(-along.z, along.x)), 0.0f}));

    const float netDepth = kPoolDepth;
    const int key = static_cast<int>(std::lround(length * 10.0f));
    SceneObject& floats = PutModel(world, "lanerope" + std::to_string(key),
                                   [length, netDepth] { return BuildLaneRope(length, netDepth); }, rope, {}, 0.0f, 1.0f);
    floats.SetName(name + "_floats");
    for (int end = 0; end < 2; ++end) {
        SceneObject& buoy = world.CreateObject(name + "_end" + std::to_string(end), &rope);
        buoy.GetTransform().SetLocalPosition({(end == 0 ? -0.5f : 0.5f) * length, 0.0f, 0.0f});
        PutModel(world, "ropeendbuoy", BuildRopeEndBuoy, buoy, {}, 0.0f, 1.0f);
    }

    constexpr float kBottom = -kPoolDepth - 2.0f;
    constexpr float kTop = 8.0f;  // above any leap
    SceneObject& solid = SolidBox(world, rope, name + "_solid", {0.0f, 0.5f * (kBottom + kTop), 0.0f},
                                  {length + 0.6f, kTop - kBottom, 0.5f});
    solid.SetLayer(kLaneRopeLayer);
}

}  // namespace

// --- solid scenery ----------------------------------------------------------------------

void BuildPoolColliders(World& world) {
    SceneObject& root = world.CreateObject("PoolColliders");
    constexpr float kThick = 2.0f;
    constexpr float kTop = 8.0f;                        // above any leap
    constexpr float kBottom = -kPoolDepth - 2.0f;
    constexpr float kFloorTop = -kPoolDepth - 0.7f;     // clear of the sweep at the deepest swim height
    const float spanX = 2.0f * (kPoolHalfWidth + kThick);
    const float spanZ = 2.0f * (kPoolHalfLength + kThick);
    const struct {
        const char* name;
        vec3 at;  // centre in x and z
        vec3 size;  // its height is the part's own
    } walls[] = {{"North", {0.0f, 0.0f, kPoolHalfLength + kThick * 0.5f}, {spanX, 0.0f, kThick}},
                 {"South", {0.0f, 0.0f, -kPoolHalfLength - kThick * 0.5f}, {spanX, 0.0f, kThick}},
                 {"East", {kPoolHalfWidth + kThick * 0.5f, 0.0f, 0.0f}, {kThick, 0.0f, spanZ}},
                 {"West", {-kPoolHalfWidth - kThick * 0.5f, 0.0f, 0.0f}, {kThick, 0.0f, spanZ}}};
    for (const auto& wall : walls) {
        const std::string side = wall.name;
        // The wall as seen runs up to the top of the kerb along the pool's edge.
        SolidBox(world, root, "PoolWall_" + side, {wall.at.x, (kBottom + kRimTop) * 0.5f, wall.at.z},
                 {wall.size.x, kRimTop - kBottom, wall.size.z});
        SceneObject& fence = SolidBox(world, root, "PoolFence_" + side, {wall.at.x, (kRimTop + kTop) * 0.5f, wall.at.z},
                                      {wall.size.x, kTop - kRimTop, wall.size.z});
        fence.SetLayer(kPoolFenceLayer);
    }
    SolidBox(world, root, "PoolFloor", {0.0f, kFloorTop - kThick * 0.5f, 0.0f}, {spanX, kThick, spanZ});
}

void AddTrainerPlatformCollider(World& world, SceneObject& trainerRoot) {
    if (trainerRoot.GetTransform().ChildCount() < 2) return;
    SceneObject& platform = trainerRoot.GetTransform().GetChild(1).GetObject();
    // From just above the deck down below the water line the dolphin swims at.
    SolidBox(world, platform, "TrainerPlatformCollider", {0.0f, -1.2f, 0.0f}, {3.4f, 3.0f, 3.6f});
    // The trainer standing on it: the follow camera rises over her or pulls in before her,
    // rather than looking through her body.
    if (PhysicsWorld* physics = world.GetSystem<PhysicsWorld>())
        for (int layer = 0; layer < 32; ++layer) physics->SetLayersCollide(kCameraOnlyLayer, layer, false);
    SceneObject& body = trainerRoot.GetTransform().GetChild(0).GetObject();
    SolidBox(world, body, "TrainerBodyCameraScreen", {0.0f, 0.95f, 0.0f}, {0.9f, 1.9f, 0.9f}).SetLayer(kCameraOnlyLayer);
}

// --- play screen ------------------------------------------------------------------------

Image& BuildDamageOverlay(World& world, SceneObject& hud) {
    SceneObject& overlay = world.CreateObject("DamageEffect_GamePlayPanel", &hud);
    overlay.AddComponent<RectTransform>().Stretch();
    auto& image = overlay.AddComponent<Image>();
    image.sprite = "DamageVignette";
    image.color = {1.0f, 1.0f, 1.0f, 0.0f};
    // The overlay covers the whole screen even while it is clear, so it must not take presses
    // meant for the buttons under it.
    image.raycastTarget = false;
    return image;
}

TriggerWidgets BuildTriggerWidgets(World& world, SceneObject& eatButton, SceneObject& shootButton, SceneObject& mainCamera,
                                   SceneObject& taskParticles, SceneObject& coinSprite, Image& damageOverlay) {
    TriggerWidgets w;
    w.eatButton = &eatButton;
    w.shootButton = &shootButton;
    w.mainCamera = &mainCamera;
    w.taskParticles = &taskParticles;
    w.coinSprite = &coinSprite;
    w.damageOverlay = &damageOverlay;

    // "AD" badge in the eat button's corner until the first bite's ad has been watched.
    SceneObject& badge = world.CreateObject("Eat_ADIcon", &eatButton);
    auto& rect = badge.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.anchoredPosition = {-14.0f, -14.0f};
    rect.sizeDelta = {52.0f, 34.0f};
    auto& badgeImage = badge.AddComponent<Image>();
    badgeImage.sprite = "Panel";
    badgeImage.color = {0.9f, 0.2f, 0.25f, 1.0f};
    badgeImage.raycastTarget = false;
    SceneObject& label = world.CreateObject("Eat_ADIcon_label", &badge);
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>();
    text.text = "AD";
    text.fontSize = 20.0f;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    w.eatAdIcon = &badge;

    SceneObject& coins = world.CreateObject("CoinsParticles");
    coins.GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    coins.AddComponent<ParticleSystem>().Apply(particles::kCoinsBurst);
    coins.SetActive(false);  // a template
    w.coinsParticles = &coins;
    return w;
}

// Meant to be called once for each dolphin. The buttons are shared, so each call adds another
// listener to them, labelled with the dolphin's name; a second call for the same dolphin would add
// its listeners again.
void WirePlayerTriggers(World& world, SceneObject& dolphin, PlayerTriggers& triggers, const TriggerWidgets& widgets) {
    triggers.ThisPlayer = &dolphin;
    triggers.animatorComp = dolphin.GetComponent<Animator>();
    triggers.eatButton = widgets.eatButton;
    triggers.ShootButton = widgets.shootButton;
    triggers.Eat_ADIcon = widgets.eatAdIcon;
    triggers.DamageEffect_GamePlayPanel = widgets.damageOverlay;
    triggers.TaskParticles = widgets.taskParticles;
    triggers.CoinsParticles = widgets.coinsParticles;
    triggers.CoinGain_Sprite = widgets.coinSprite;
    triggers.MainCamera = widgets.mainCamera;

    // In front of the dolphin's head, looking back at the bite.
    SceneObject& closeUp = BuildParkCamera(world, "InfrontCamera", &dolphin, false);
    // The angles aim the camera at the dolphin's origin. Turning 6 degrees past a half turn shifts
    // the view by about 0.38 over the 3.6 ahead, which cancels the 0.4 sideways, and 12 degrees
    // down drops it by about 0.77 of the 0.9 height.
    closeUp.GetTransform().SetLocalPosition({0.4f, 0.9f, 3.6f});
    closeUp.GetTransform().SetLocalEulerAngles({12.0f, 186.0f, 0.0f});
    closeUp.SetActive(false);
    triggers.InfrontCamera = &closeUp;

    const Ref<PlayerTriggers> target(triggers);
    if (widgets.eatButton != nullptr) {
        if (auto* eat = widgets.eatButton->GetComponent<Button>())
            eat->onClick.AddListener([target] { if (target) target->Eat(); }, dolphin.Name() + ".Eat");
    }
    const Ref<SceneObject> self(&dolphin);
    // The launcher is looked up when a ball is set or SHOOT is pressed, not while wiring, so it
    // may be added to the dolphin later. A dolphin without one ignores both calls.
    triggers.SetLauncherBall = [self](SceneObject& ball) {
        if (!self) return;
        if (auto* launcher = self->GetComponent<FootballShooter>()) launcher->ball = &ball;
    };
    if (widgets.shootButton != nullptr) {
        if (auto* shoot = widgets.shootButton->GetComponent<Button>())
            shoot->onClick.AddListener(
                [self] {
                    if (!self) return;
                    if (auto* launcher = self->GetComponent<FootballShooter>()) launcher->Shoot();
                },
                dolphin.Name() + ".Shoot");
    }
}

// --- level actors -----------------------------------------------------------------------

void DressLevelActors(World& world, SceneObject& levelRoot, const LevelRecord& record) {
    for (std::size_t i = 0; i < record.actors.size(); ++i) {
        const ActorLayout& actor = record.actors[i];
        if (actor.type == "fish_thrower") {
            DressFishThrower(world, levelRoot, actor);
        } else if (actor.type == "pickup") {
            DressPickup(world, levelRoot, actor, i);
        } else if (actor.type == "catch") {
            DressCatchHoop(world, levelRoot, actor, i);
        } else if (actor.type == "rope") {
            DressLaneRope(world, levelRoot, actor, i);
        }
    }
}

SceneObject& Trigger(World& world, SceneObject& parent, const std::string& name, const std::string& tag,
                     glm::vec3 position, float radius) {
    SceneObject& object = world.CreateObject(name, &parent);
    object.SetTag(tag);
    // Set as a world position after parenting, so an offset of the level root does not shift the
    // trigger away from its authored place.
    object.GetTransform().SetPosition(position);
    auto& collider = object.AddComponent<SphereCollider>();
    collider.isTrigger = true;
    collider.radius = radius;
    return object;
}

}  // namespace dp::game
