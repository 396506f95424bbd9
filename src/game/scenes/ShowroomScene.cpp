/*
 * Assembles a display scene in one pass: camera, light and water first, then the models, then
 * particles and the HUD. Put places a model, and Orbit adds an OrbitMotion to those that move,
 * which from then on sets their position and rotation. The HUD comes last because it needs the
 * star and the objective objects to exist already. The particle positions are fixed numbers that
 * have to agree with the models they accompany.
 */
#include "game/scenes/ShowroomScene.h"

#include <string>

#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/HudNavigation.h"
#include "engine/render/Light.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Water.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/Dolphin.h"
#include "game/art/ModelObjects.h"
#include "game/art/Palette.h"
#include "game/art/Park.h"
#include "game/art/ParticlePresets.h"
#include "game/art/Props.h"
#include "game/art/SeaCreatures.h"
#include "game/art/Trainer.h"
#include "game/scenes/OrbitMotion.h"

namespace dp::game {

namespace {

using palette::kNavy;

// Heading 0 faces along +z and 90 along +x; a positive pitch tips the nose down.
SceneObject& Put(World& world, const ModelMeshes& model, glm::vec3 at, float headingDegrees, float scale = 1.0f,
                 float pitchDegrees = 0.0f) {
    SceneObject& o = SpawnModel(world, model);
    o.GetTransform().SetPositionAndRotation(at, QuatFromEuler({pitchDegrees, headingDegrees, 0.0f}));
    o.GetTransform().SetLocalScale(glm::vec3(scale));
    return o;
}

// Leaves the centre at the origin and the bob at nothing; callers change those through the
// returned component. The motion overwrites the position and rotation given to Put but leaves the
// scale alone.
OrbitMotion& Orbit(SceneObject& o, float radiusX, float radiusZ, float height, float degreesPerSecond,
                   float startDegrees) {
    auto& m = o.AddComponent<OrbitMotion>();
    m.radiusX = radiusX;
    m.radiusZ = radiusZ;
    m.height = height;
    m.degreesPerSecond = degreesPerSecond;
    m.startDegrees = startDegrees;
    return m;
}

RectTransform& Widget(World& world, const std::string& name, SceneObject& parent, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size) {
    SceneObject& o = world.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    // The pivot follows the anchor, so the position runs from a corner or edge of the parent to
    // the same corner or edge of the widget. An anchor of {0, 1} with {20, -20} puts the top left
    // corner 20 units in and 20 down.
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

void BuildEnvironment(World& world) {
    // A scratch frame that only collects the park's settings: the camera copies the sky and fog,
    // and the light and water are spawned from the same frame so that they match.
    RenderFrame park;
    ApplyParkEnvironment(park);

    SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(Camera::kMainCameraTag);
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.sky = park.sky;
    camera.fog = park.fog;
    camera.fieldOfViewDegrees = 55.0f;
    camera.nearClipPlane = 0.2f;
    camera.farClipPlane = 4000.0f;
    // One round takes 360 / 4.6, about 78 seconds, starting near (10.9, 6.5, -15.6).
    auto& orbit = Orbit(cameraObject, 19.0f, 19.0f, 6.5f, 4.6f, -55.0f);
    orbit.lookAtCentre = true;
    orbit.lookOffset = {0.0f, 0.6f, 0.0f};

    SpawnParkLightAndWater(world, park);
}

void BuildEffects(World& world) {
    SceneObject& fountain = world.CreateObject("Fountain");
    // A pitch of -90 turns the emitter's forward axis straight up.
    fountain.GetTransform().SetPositionAndRotation({0.0f, 0.1f, 0.0f}, QuatFromEuler({-90.0f, 0.0f, 0.0f}));
    fountain.AddComponent<ParticleSystem>().Apply(particles::kFountain);

    SceneObject& sparkleObject = world.CreateObject("CoinSparkles");
    // The x of 4.9 is that of the middle coin in BuildShowroomScene (2.5 + 1.2 * 2), just below
    // its height of 1.4, so the sparkles have to move with the row.
    sparkleObject.GetTransform().SetPositionAndRotation({4.9f, 1.2f, -5.0f}, QuatFromEuler({-90.0f, 0.0f, 0.0f}));
    sparkleObject.AddComponent<ParticleSystem>().Apply(particles::kCoinSparkles);

    const glm::vec4 colours[] = {palette::kPink, palette::kSunYellow, palette::kTeal};
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = world.CreateObject("Fireworks" + std::to_string(i));
        // The three stand at x -14, 0 and 14, with the middle one raised from 16 to 19.
        o.GetTransform().SetPosition({-14.0f + 14.0f * static_cast<float>(i), 16.0f + 3.0f * static_cast<float>(i % 2), 28.0f});
        auto& fireworks = o.AddComponent<ParticleSystem>();
        fireworks.Apply(particles::kShowroomFireworks);
        // The colour and duration are set after Apply so that the preset does not overwrite them.
        // The durations are 2.5, 2.9 and 3.3 seconds, so the three do not keep time with each
        // other.
        fireworks.startColour = colours[i];
        fireworks.durationSeconds = 2.5f + 0.4f * static_cast<float>(i);
    }
}

void BuildHud(World& world, SceneObject& star, const std::vector<SceneObject*>& objectives) {
    SceneObject& canvasObject = world.CreateObject("HUD");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<RectTransform>().Stretch();

    auto& panel = Widget(world, "CoinPanel", canvasObject, {0.0f, 1.0f}, {20.0f, -20.0f}, {210.0f, 64.0f});
    auto& panelImage = panel.GetObject().AddComponent<Image>();
    panelImage.sprite = "Panel";
    panelImage.color = {1.0f, 1.0f, 1.0f, 0.88f};
    auto& coinIcon = Widget(world, "CoinIcon", panel.GetObject(), {0.0f, 0.5f}, {10.0f, 0.0f}, {52.0f, 52.0f});
    coinIcon.GetObject().AddComponent<Image>().sprite = "IconCoin";
    // The icon spans 10 to 62 from the panel's left edge, so the number starts 12 units after it
    // and ends at 204, inside the panel's 210.
    auto& coins = Widget(world, "Coins_txt", panel.GetObject(), {0.0f, 0.5f}, {74.0f, 0.0f}, {130.0f, 52.0f});
    auto& coinsText = coins.GetObject().AddComponent<Text>();
    coinsText.text = "1,250";
    coinsText.fontSize = 34.0f;
    coinsText.color = kNavy;
    coinsText.alignment = TextAlignment::MiddleLeft;

    auto& title = Widget(world, "Title_txt", canvasObject, {0.5f, 1.0f}, {0.0f, -18.0f}, {600.0f, 60.0f});
    auto& titleText = title.GetObject().AddComponent<Text>();
    titleText.text = "Dolphin Park";
    titleText.fontSize = 48.0f;
    titleText.alignment = TextAlignment::UpperCenter;

    auto& hud = canvasObject.AddComponent<HudNavigation>();
    // The HUD treats the leaping star as its player; each objective carries its own indicator, 1.4
    // units above its origin.
    hud.player = Ref<SceneObject>(&star);
    hud.arrowName = "IconArrow";
    for (SceneObject* objective : objectives) {
        auto& indicator = objective->AddComponent<NavigationIndicator>();
        indicator.iconName = "IconStar";
        indicator.offsetWorld = {0.0f, 1.4f, 0.0f};
    }
}

}  // namespace

void RegisterShowroomScene(World& world) {
    world.RegisterScene(std::string(kShowroomSceneName), kShowroomBuildPosition, [](World& w) { BuildShowroomScene(w); });
}

void BuildShowroomScene(World& world) {
    BuildEnvironment(world);

    const ModelMeshes pool = ShareMeshes(BuildPool());
    // Shared once and placed twice below, so both stands use the same meshes.
    const ModelMeshes stands = ShareMeshes(BuildStands());
    const ModelMeshes platform = ShareMeshes(BuildTrainerPlatform());
    SpawnModel(world, pool);
    SpawnModel(world, ShareMeshes(BuildSeaHorizon()));
    SpawnModel(world, ShareMeshes(BuildClouds()));
    // The outer edge of the rim along z; what stands on the deck beyond either end is placed from
    // it, so it moves with the pool's length.
    const float rimOuter = kPoolHalfLength + 1.2f;
    // The headings turn each piece's +z side to the pool: 180 at the +z end, 90 on the -x side and
    // 0 at the -z end.
    Put(world, stands, {0.0f, kDeckHeight, rimOuter + 3.0f}, 180.0f);
    Put(world, stands, {-(kPoolHalfWidth + 4.2f), kDeckHeight, 0.0f}, 90.0f);
    Put(world, platform, {0.0f, kDeckHeight, -(rimOuter + 1.4f)}, 0.0f);
    // Shares the platform's x and z and stands 0.7 above the deck, so the two have to be moved
    // together.
    Put(world, ShareMeshes(BuildTrainer(TrainerPose::Standing)), {0.0f, kDeckHeight + 0.7f, -(rimOuter + 1.4f)}, 0.0f);
    Put(world, ShareMeshes(BuildTrainer(TrainerPose::Swimming)), {9.0f, -0.05f, 7.0f}, -120.0f);

    // The star leaps at the centre; the other colours circle round it.
    SceneObject& star = Put(world, ShareMeshes(BuildDolphin(DolphinColours::ClassicGrey)), {}, 0.0f, 1.25f);
    auto& leap = Orbit(star, 1.2f, 1.2f, 1.1f, 25.0f, 0.0f);
    // With the height of 1.1, the star moves between y 0.75 and 1.45, once every 5 seconds.
    leap.bobAmplitude = 0.35f;
    leap.bobPerSecond = 0.2f;
    leap.pitchDegrees = -15.0f;
    for (int i = 1; i <= kPlayableDolphinColourCount; ++i) {
        // The indexes below the count give playable colours; the last pass, where i equals the
        // count, adds the Rival.
        const auto colours = i < kPlayableDolphinColourCount ? static_cast<DolphinColours>(i) : DolphinColours::Rival;
        SceneObject& d = Put(world, ShareMeshes(BuildDolphin(colours)), {}, 0.0f, 1.1f);
        // All swimmers share one path and speed, so they keep their spacing. Steps of 72 degrees
        // fill the circle evenly for five of them; another number needs another step.
        auto& swim = Orbit(d, 8.0f, 6.0f, 0.12f, 14.0f, 72.0f * static_cast<float>(i));
        swim.bobAmplitude = 0.06f;
        swim.bobPerSecond = 0.3f;
    }

    SceneObject& shark = Put(world, ShareMeshes(BuildShark()), {-11.0f, -0.35f, 6.5f}, 100.0f);
    // The centre keeps y 0 because the height already supplies the -0.35; giving it in both would
    // put the shark at -0.7. The negative rate sends it round the opposite way to the dolphins.
    Orbit(shark, 2.0f, 1.0f, -0.35f, -8.0f, 0.0f).centre = {-11.0f, 0.0f, 6.5f};
    const ModelMeshes fish = ShareMeshes(BuildFish());
    // The fish rise from y 1.0 to 2.2 along x, pitched from 20 degrees nose up through level to 20
    // nose down.
    for (int i = 0; i < 3; ++i)
        Put(world, fish, {-2.0f + 2.0f * static_cast<float>(i), 1.0f + 0.6f * static_cast<float>(i), -9.0f}, 0.0f, 1.6f,
            -20.0f + 20.0f * static_cast<float>(i));

    SceneObject& ball = Put(world, ShareMeshes(BuildFootball()), {6.0f, 0.15f, 2.5f}, 0.0f, 1.6f);
    SceneObject& goal = Put(world, ShareMeshes(BuildGoal()), {kPoolHalfWidth - 1.4f, -0.5f, 0.0f}, -90.0f, 1.3f);
    const ModelMeshes pin = ShareMeshes(BuildBowlingPin());
    // A triangle of six pins: row 0 has one, row 2 has three at x -9.6, -9.0 and -8.4. Half the
    // row number is taken off k to keep each row centred on x -9, and each row stands 0.55 further
    // from the pool.
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k <= row; ++k)
            Put(world, pin, {-9.0f + (static_cast<float>(k) - static_cast<float>(row) * 0.5f) * 0.6f, kDeckHeight + 0.1f,
                             -(rimOuter + 2.0f) - static_cast<float>(row) * 0.55f}, 0.0f);
    Put(world, ShareMeshes(BuildHoop()), {-5.0f, 1.3f, -4.0f}, 50.0f, 1.3f);
    const ModelMeshes coin = ShareMeshes(BuildCoin());
    // The coins run from x 2.5 to 7.3, each turned 25 degrees more than the last.
    for (int i = 0; i < 5; ++i) Put(world, coin, {2.5f + 1.2f * static_cast<float>(i), 1.4f, -5.0f}, 25.0f * static_cast<float>(i), 1.4f);
    SceneObject& booster = Put(world, ShareMeshes(BuildBooster()), {10.0f, 1.0f, -6.0f}, 0.0f, 1.4f);
    SceneObject& heal = Put(world, ShareMeshes(BuildHealPickup()), {-12.0f, 1.0f, -3.0f}, 0.0f, 1.4f);
    Put(world, ShareMeshes(BuildRewardCoins()), {12.0f, kDeckHeight + 0.12f, -(rimOuter + 2.0f)}, 20.0f, 1.4f);

    BuildEffects(world);
    BuildHud(world, star, {&ball, &goal, &booster, &heal});
}

}  // namespace dp::game
