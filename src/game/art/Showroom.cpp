/*
 * Uploads the park's models and textures once, then composes a complete animated frame from
 * nothing but the time and the screen size. The constructor fills the texture table first, because
 * Add looks up part textures there, and then adds the models in the order of ModelIndex. Fill sets
 * the environment and camera, calls Emit to turn posed models into draw items, and appends
 * particles and HUD. It keeps no state between frames, so the same time gives the same picture.
 * The destructor returns the handles to the renderer.
 */
#include "game/art/Showroom.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Rotation.h"
#include "game/art/Dolphin.h"
#include "game/art/Palette.h"
#include "game/art/Park.h"
#include "game/art/Props.h"
#include "game/art/SeaCreatures.h"
#include "game/art/Textures.h"
#include "game/art/Trainer.h"

namespace dp::game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Model indices in the order the constructor adds them.
enum ModelIndex {
    // These values index `models_` directly. A model added or moved in the constructor needs the
    // same change here, or Emit draws the wrong one.
    kPool, kStands, kPlatform, kSea, kClouds, kTrainer, kTrainerSwimming,
    kDolphinFirst,                                      // the playable schemes, then the rival
    kFish = kDolphinFirst + kPlayableDolphinColourCount + 1,
    kShark, kFootball, kGoal, kPin, kHoop, kCoin, kBooster, kHeal, kRewardCoins,
};

// Angles are in degrees; models have their front along +z, which heading turns about the vertical
// axis.
glm::mat4 Place(const glm::vec3& position, float headingDegrees, float scale = 1.0f, float pitchDegrees = 0.0f,
                float rollDegrees = 0.0f) {
    return ComposeTransform(position, QuatFromEuler({pitchDegrees, headingDegrees, rollDegrees}), glm::vec3(scale));
}

// A small hash for stable per-particle variety.
float Hash01(int i, int salt) {
    // Unsigned arithmetic wraps by definition, so the result is the same everywhere. It lies in 0
    // to 1, both ends included; another salt gives the same particle a separate value.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

}  // namespace

Showroom::Showroom(Renderer& renderer) : renderer_(renderer) {
    for (std::string_view name : TextureNames()) {
        // Headless, a handle is all a texture needs.
        const TextureHandle handle = renderer_.CreateTexture(
            renderer_.ShowsPixels() ? TextureByName(name) : ImageData(1, 1, {255, 255, 255, 255}));
        // The handle is stored even when invalid, so the failure shows up in the count and not as
        // a missing name.
        if (!handle.IsValid()) ++failedUploads_;
        textures_[std::string(name)] = handle;
    }
    Add(BuildPool());
    Add(BuildStands());
    Add(BuildTrainerPlatform());
    Add(BuildSeaHorizon());
    Add(BuildClouds());
    Add(BuildTrainer(TrainerPose::Standing));
    Add(BuildTrainer(TrainerPose::Swimming));
    // Relies on the playable colours being numbered from 0 without gaps; the rival must follow
    // directly.
    for (int i = 0; i < kPlayableDolphinColourCount; ++i) Add(BuildDolphin(static_cast<DolphinColours>(i)));
    Add(BuildDolphin(DolphinColours::Rival));
    Add(BuildFish());
    Add(BuildShark());
    Add(BuildFootball());
    Add(BuildGoal());
    Add(BuildBowlingPin());
    Add(BuildHoop());
    Add(BuildCoin());
    Add(BuildBooster());
    Add(BuildHealPickup());
    Add(BuildRewardCoins());
}

Showroom::~Showroom() {
    // Frames filled earlier still hold these handles, so they must not be drawn once the showroom
    // is gone.
    for (const UploadedModel& uploaded : models_) {
        for (MeshHandle mesh : uploaded.meshes) renderer_.DestroyMesh(mesh);
    }
    for (const auto& [name, texture] : textures_) renderer_.DestroyTexture(texture);
}

TextureHandle Showroom::Texture(const std::string& name) const {
    const auto found = textures_.find(name);
    return found == textures_.end() ? TextureHandle{} : found->second;
}

int Showroom::Add(Model model) {
    UploadedModel uploaded;
    for (ModelPart& part : model.parts) {
        const MeshHandle mesh = renderer_.CreateMesh(part.mesh);
        if (!mesh.IsValid()) ++failedUploads_;
        uploaded.meshes.push_back(mesh);
        Material material = part.material;
        if (!part.textureName.empty()) material.texture = Texture(part.textureName);
        uploaded.materials.push_back(material);
        // The vertices are with the renderer now. Dropping them here also spares Emit, which
        // copies the whole model on each call, from copying them too.
        part.mesh = {};
    }
    uploaded.model = std::move(model);
    models_.push_back(std::move(uploaded));
    return static_cast<int>(models_.size()) - 1;
}

// Entry i of `extraRotations` turns part i. A short list leaves the remaining parts at rest and
// surplus entries are ignored. `index` is not checked, so it must come from ModelIndex.
void Showroom::Emit(RenderFrame& frame, int index, const glm::mat4& placement,
                    const std::vector<glm::quat>& extraRotations) const {
    const UploadedModel& uploaded = models_[static_cast<std::size_t>(index)];
    Model posed = uploaded.model;
    for (std::size_t i = 0; i < extraRotations.size() && i < posed.parts.size(); ++i) {
        // Multiplied on the right, the extra turn acts in the part's own axes, before its rest
        // rotation. The rotations are set on a copy, and before any matrix is taken, so that a
        // child follows its parent's final pose.
        posed.parts[i].rotation = posed.parts[i].rotation * extraRotations[i];
    }
    for (std::size_t i = 0; i < posed.parts.size(); ++i) {
        frame.items.push_back({uploaded.meshes[i], uploaded.materials[i], placement * posed.PartMatrix(static_cast<int>(i))});
    }
}

void Showroom::Fill(RenderFrame& frame, float t, int width, int height) const {
    frame.Clear();
    ApplyParkEnvironment(frame);
    frame.water.timeSeconds = t;
    frame.water.textureOffset = glm::vec2(0.02f, 0.035f) * t;
    frame.water.texture = Texture("Water");

    // Orbit slowly around the pool centre, looking slightly down at the leaping dolphin.
    const float orbit = 0.6f + t * 0.08f;
    const float radius = 19.0f;
    frame.camera.position = {std::sin(orbit) * radius, 6.5f, -std::cos(orbit) * radius};
    const glm::vec3 target(0.0f, 0.6f, 0.0f);
    frame.camera.rotation = LookRotation(target - frame.camera.position);
    frame.camera.verticalFovDegrees = 55.0f;
    frame.camera.nearPlane = 0.2f;
    frame.camera.farPlane = 4000.0f;

    Emit(frame, kPool, glm::mat4(1.0f));
    Emit(frame, kSea, glm::mat4(1.0f));
    Emit(frame, kClouds, glm::mat4(1.0f));
    const float rimOuter = kPoolHalfLength + 1.2f;
    // The tiers face +z, so this stand behind the +z side is turned by 180 degrees to face the
    // pool, and the one at -x by 90.
    Emit(frame, kStands, Place({0, kDeckHeight, rimOuter + 3.0f}, 180.0f));
    Emit(frame, kStands, Place({-(kPoolHalfWidth + 4.2f), kDeckHeight, 0}, 90.0f));
    Emit(frame, kPlatform, Place({0, kDeckHeight, -(rimOuter + 1.4f)}, 0.0f));
    // The 0.7 is the height of the platform's top, so the trainer's feet rest on it.
    Emit(frame, kTrainer, Place({0, kDeckHeight + 0.7f, -(rimOuter + 1.4f)}, 0.0f));
    Emit(frame, kTrainerSwimming, Place({9.0f, -0.05f, 7.0f}, -120.0f));

    // Dolphins: a swimming beat bends the rear body, tail and flukes about x.
    auto beat = [&](float phase, float strength) {
        // The entries follow the dolphin's part order, with the root left still. The swing grows
        // from 6 to 10 to 16 degrees towards the flukes.
        const float s = std::sin(t * 4.0f + phase);
        return std::vector<glm::quat>{glm::quat(1, 0, 0, 0), QuatFromEuler({s * 6.0f * strength, 0, 0}),
                                      QuatFromEuler({s * 10.0f * strength, 0, 0}), QuatFromEuler({s * 16.0f * strength, 0, 0})};
    };
    // The star of the show leaps at the centre, arching with the jump.
    const float leap = std::sin(t * 1.3f);
    // Height follows the sine and pitch its cosine, the slope of the path: the dolphin is level at
    // the top and bottom of the jump and tilted most halfway.
    Emit(frame, kDolphinFirst + static_cast<int>(DolphinColours::ClassicGrey),
         Place({0.0f, 1.1f + 0.35f * leap, 0.0f}, 35.0f + t * 12.0f, 1.25f, -18.0f * std::cos(t * 1.3f)), beat(0.0f, 1.6f));
    for (int i = 1; i <= kPlayableDolphinColourCount; ++i) {
        // Spreads the swimmers evenly round the loop. The count starts at 1 and runs one past the
        // last playable scheme, where the index is the rival's.
        const float a = t * 0.25f + static_cast<float>(i) * 2.0f * kPi / kPlayableDolphinColourCount;
        const glm::vec3 at(std::cos(a) * 8.0f, 0.12f + 0.06f * std::sin(t * 2.0f + static_cast<float>(i)), std::sin(a) * 6.0f);
        // Heading along the circle: the tangent of (cos a, sin a) is (-sin a, cos a).
        const float heading = std::atan2(-std::sin(a), std::cos(a)) * 180.0f / kPi;
        const int model = i < kPlayableDolphinColourCount ? kDolphinFirst + i : kDolphinFirst + kPlayableDolphinColourCount;
        Emit(frame, model, Place(at, heading, 1.1f), beat(static_cast<float>(i), 1.0f));
    }
    Emit(frame, kShark, Place({-11.0f + std::sin(t * 0.3f) * 2.0f, -0.35f, 6.5f}, 100.0f, 1.0f),
         {glm::quat(1, 0, 0, 0), QuatFromEuler({0, std::sin(t * 3.0f) * 12.0f, 0})});
    for (int i = 0; i < 3; ++i) {
        // Runs from 0 up to 1 and starts over, a third of a cycle apart for the three fish. The
        // time must not be negative, because fmod keeps the sign. The arc peaks at phase 0.5, at
        // height 2, where the pitch passes through 0.
        const float phase = std::fmod(t * 0.7f + static_cast<float>(i) * 0.33f, 1.0f);
        const glm::vec3 at(-2.0f + static_cast<float>(i) * 2.0f, 1.0f + 4.0f * phase * (1.0f - phase), -9.5f + phase * 3.0f);
        Emit(frame, kFish, Place(at, 0.0f, 1.6f, 60.0f * (phase - 0.5f)), {glm::quat(1, 0, 0, 0), QuatFromEuler({0, std::sin(t * 9.0f) * 25.0f, 0})});
    }
    Emit(frame, kFootball, Place({6.0f, 0.12f + 0.05f * std::sin(t * 1.7f), 2.5f}, t * 20.0f, 1.6f));
    // Turned so that the mouth faces the pool's centre, and sunk by 0.5 so that the lower bars lie
    // under water.
    Emit(frame, kGoal, Place({kPoolHalfWidth - 1.4f, -0.5f, 0.0f}, -90.0f, 1.3f));
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k <= row; ++k) {
            // Rows of one, two and three pins centred on x = -9; the last row stands at -9.6, -9
            // and -8.4.
            const float x = -9.0f + (static_cast<float>(k) - static_cast<float>(row) * 0.5f) * 0.6f;
            Emit(frame, kPin, Place({x, kDeckHeight + 0.1f, -(rimOuter + 2.0f) - static_cast<float>(row) * 0.55f}, 0.0f));
        }
    }
    Emit(frame, kHoop, Place({-5.0f, 1.3f, -4.0f}, 50.0f, 1.3f));
    for (int i = 0; i < 5; ++i) {
        Emit(frame, kCoin, Place({2.5f + static_cast<float>(i) * 1.2f, 1.4f + 0.15f * std::sin(t * 2.0f + static_cast<float>(i)), -5.0f},
                                 t * 140.0f + static_cast<float>(i) * 25.0f, 1.4f));
    }
    Emit(frame, kBooster, Place({10.0f, 1.0f + 0.2f * std::sin(t * 1.5f), -6.0f}, t * 60.0f, 1.4f));
    Emit(frame, kHeal, Place({-12.0f, 1.0f + 0.2f * std::sin(t * 1.5f + 1.0f), -3.0f}, t * 60.0f, 1.4f));
    Emit(frame, kRewardCoins, Place({12.0f, kDeckHeight + 0.12f, -(rimOuter + 2.0f)}, 20.0f, 1.4f));

    // Effects: sparkles round the coins, droplets under the leaping dolphin, fireworks.
    ParticleBatch sparkles{Texture("Sparkle"), BlendMode::Additive, {}};
    for (int i = 0; i < 24; ++i) {
        const float life = std::fmod(t * 0.8f + Hash01(i, 1), 1.0f);
        const glm::vec3 at(2.3f + Hash01(i, 2) * 5.2f, 1.0f + Hash01(i, 3) * 0.9f + life * 0.4f, -5.0f + (Hash01(i, 4) - 0.5f) * 0.8f);
        // The size is 0 at both ends of a life, so a sparkle's jump back to its start is not seen.
        // The x range of 2.3 to 7.5 covers the coins at 2.5 to 7.3.
        sparkles.particles.push_back({at, 0.35f * std::sin(life * kPi), {1.0f, 0.92f, 0.5f, 1.0f}, life * 90.0f});
    }
    frame.particles.push_back(std::move(sparkles));
    ParticleBatch droplets{Texture("Droplet"), BlendMode::Alpha, {}};
    for (int i = 0; i < 30; ++i) {
        const float life = std::fmod(t * 1.1f + Hash01(i, 5), 1.0f);
        const float a = Hash01(i, 6) * 2.0f * kPi;
        const float speed = 1.2f + Hash01(i, 7) * 1.5f;
        // The height peaks near 0.8 a little before half the life and ends at -0.1, just under the
        // water, as the alpha reaches 0.
        const glm::vec3 at(std::cos(a) * speed * life, 0.1f + life * 3.0f - life * life * 3.2f, std::sin(a) * speed * life);
        droplets.particles.push_back({at, 0.22f, {0.9f, 0.97f, 1.0f, 0.9f * (1.0f - life)}, 0.0f});
    }
    frame.particles.push_back(std::move(droplets));
    ParticleBatch fireworks{Texture("FireworkSpark"), BlendMode::Additive, {}};
    const glm::vec4 burstColours[] = {palette::kPink, palette::kSunYellow, palette::kTeal};
    for (int burst = 0; burst < 3; ++burst) {
        const float life = std::fmod(t * 0.35f + static_cast<float>(burst) * 0.33f, 1.0f);
        const glm::vec3 centre(-14.0f + static_cast<float>(burst) * 14.0f, 16.0f + static_cast<float>(burst % 2) * 3.0f, 28.0f);
        for (int i = 0; i < 40; ++i) {
            const float a = Hash01(i, 8 + burst) * 2.0f * kPi;
            // Taking the arc cosine of an even spread from -1 to 1 scatters the sparks evenly over
            // a sphere; an evenly chosen angle would crowd them at the poles. The salts 8 to 10
            // and 20 to 22 do not overlap, so the bursts differ in shape.
            const float b = std::acos(2.0f * Hash01(i, 20 + burst) - 1.0f);
            const glm::vec3 dir(std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a));
            glm::vec4 colour = burstColours[burst];
            colour.a = 1.0f - life;
            fireworks.particles.push_back({centre + dir * (life * 6.0f) - glm::vec3(0, life * life * 2.0f, 0), 0.8f, colour, 0.0f});
        }
    }
    frame.particles.push_back(std::move(fireworks));

    // HUD: coin counter panel, title and an edge arrow.
    dp::UiLayerRect panel;
    panel.position = {20, 20};
    panel.size = {210, 64};
    panel.colour = {1.0f, 1.0f, 1.0f, 0.88f};
    panel.cornerRadius = 22.0f;
    frame.ui.AddRect(panel);
    dp::UiLayerRect coin;
    coin.position = {30, 26};
    coin.size = {52, 52};
    coin.texture = Texture("IconCoin");
    frame.ui.AddRect(coin);
    frame.ui.AddText(dp::UiLayerText{"1,250", {94, 32}, 34.0f, palette::kNavy, dp::TextAlign::Left});
    const float centreX = static_cast<float>(width) * 0.5f;
    // A faint dark copy, 2 pixels right and down, goes in ahead of the white title as its shadow.
    frame.ui.AddText(dp::UiLayerText{"Dolphin Park", {centreX + 2.0f, 24}, 48.0f, {0.0f, 0.0f, 0.0f, 0.25f}, dp::TextAlign::Centre});
    frame.ui.AddText(dp::UiLayerText{"Dolphin Park", {centreX, 22}, 48.0f, palette::kWhite, dp::TextAlign::Centre});
    dp::UiLayerRect arrow;
    // Keeps the 64-pixel arrow 36 pixels from the right edge and centred in height: at 1280 by 720
    // it lies at (1180, 328).
    arrow.position = {static_cast<float>(width) - 100.0f, static_cast<float>(height) * 0.5f - 32.0f};
    arrow.size = {64, 64};
    arrow.texture = Texture("IconArrow");
    arrow.rotationDegrees = 15.0f * std::sin(t);
    frame.ui.AddRect(arrow);
}

}  // namespace dp::game
