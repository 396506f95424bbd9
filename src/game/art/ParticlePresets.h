#pragma once
// The game's particle effects by name. A scene adds a ParticleSystem and applies one of
// these; effects made of several systems (fireworks, confetti) set each copy's colour and,
// for fireworks, its period after the preset, so the bursts do not go off together.

#include "engine/render/ParticleSystem.h"
#include "game/art/Palette.h"

namespace dp::game::particles {

// Soft gold sparkles drifting up from where a level ends.
inline const ParticleSettings kDestinationSparkles{
    .looping = true, .emissionRate = 12.0f, .startLifetimeSeconds = 1.4f, .startSize = 0.45f,
    .startColour = palette::kSunYellow, .startSpeed = 1.0f, .spreadDegrees = 70.0f, .gravity = {0.0f, 0.0f, 0.0f},
    .spriteName = "Sparkle"};

// Gold sparkles over a task object, falling back a little, so the eye finds the next task.
inline const ParticleSettings kMarkerSparkles{
    .looping = true, .emissionRate = 18.0f, .startLifetimeSeconds = 1.0f, .startSize = 0.5f,
    .startColour = palette::kSunYellow, .startSpeed = 1.4f, .spreadDegrees = 60.0f, .gravity = {0.0f, -0.5f, 0.0f},
    .spriteName = "Sparkle"};

// One burst of pale gold sparkles where a task is collected.
inline const ParticleSettings kTaskSparkles{
    .durationSeconds = 0.5f, .emissionRate = 0.0f, .burstCount = 40, .startLifetimeSeconds = 0.9f, .startSize = 0.5f,
    .startColour = {1.0f, 0.92f, 0.5f, 1.0f}, .startSpeed = 3.5f, .startSpeedVariation = 0.4f, .spreadDegrees = 70.0f,
    .gravity = {0.0f, -3.0f, 0.0f}, .spriteName = "Sparkle"};

// Gold coins thrown up where reward coins are taken.
inline const ParticleSettings kCoinsBurst{
    .durationSeconds = 0.5f, .emissionRate = 0.0f, .burstCount = 24, .startLifetimeSeconds = 1.1f, .startSize = 0.45f,
    .startColour = {1.0f, 1.0f, 1.0f, 1.0f}, .startSpeed = 4.5f, .startSpeedVariation = 0.3f, .spreadDegrees = 40.0f,
    .gravity = {0.0f, -6.0f, 0.0f}, .spriteName = "IconCoin"};

// One firework of the level-complete show: a ball of sparks every period, slowly falling.
inline const ParticleSettings kLevelFireworks{
    .looping = true, .emissionRate = 0.0f, .burstCount = 60, .startLifetimeSeconds = 1.6f, .startSize = 0.9f,
    .startSpeed = 6.0f, .startSpeedVariation = 0.2f, .spreadDegrees = 180.0f, .gravity = {0.0f, -2.0f, 0.0f},
    .fadeOutFraction = 0.8f, .spriteName = "FireworkSpark"};

// A fountain of confetti over the celebration.
inline const ParticleSettings kConfetti{
    .looping = true, .emissionRate = 30.0f, .startLifetimeSeconds = 1.8f, .startSize = 0.3f, .startSpeed = 3.0f,
    .spreadDegrees = 50.0f, .gravity = {0.0f, -2.5f, 0.0f}, .spriteName = "Sparkle", .blend = BlendMode::Alpha};

// A stream of small pale bubbles rising around the dolphin while it is under water.
inline const ParticleSettings kBubbles{
    .looping = true, .emissionRate = 14.0f, .startLifetimeSeconds = 1.6f, .startSize = 0.12f,
    .startSizeVariation = 0.5f, .startColour = {0.85f, 0.95f, 1.0f, 0.7f}, .startSpeed = 1.2f,
    .startSpeedVariation = 0.4f, .spreadDegrees = 35.0f, .gravity = {0.0f, 0.8f, 0.0f},  // buoyant
    .spriteName = "BubbleRing", .blend = BlendMode::Alpha};

// A white burst thrown up and out when the dolphin falls back into the water; played on cue.
inline const ParticleSettings kSplash{
    .durationSeconds = 0.3f, .looping = false, .playOnAwake = false, .emissionRate = 0.0f, .burstCount = 60,
    .startLifetimeSeconds = 1.1f, .startSize = 0.35f, .startSizeVariation = 0.4f,
    .startColour = {0.95f, 0.98f, 1.0f, 0.9f}, .startSpeed = 6.0f, .startSpeedVariation = 0.35f,
    .spreadDegrees = 40.0f, .spriteName = "Droplet", .blend = BlendMode::Alpha};

// The showroom's fountain of droplets.
inline const ParticleSettings kFountain{
    .durationSeconds = 2.0f, .looping = true, .emissionRate = 40.0f, .startLifetimeSeconds = 1.0f,
    .startSize = 0.22f, .startColour = {0.9f, 0.97f, 1.0f, 0.9f}, .startSpeed = 4.0f, .startSpeedVariation = 0.3f,
    .spreadDegrees = 20.0f, .spriteName = "Droplet", .blend = BlendMode::Alpha};

// The showroom's sparkles hanging over its coins.
inline const ParticleSettings kCoinSparkles{
    .looping = true, .emissionRate = 14.0f, .startLifetimeSeconds = 1.2f, .startSize = 0.35f,
    .startColour = {1.0f, 0.92f, 0.5f, 1.0f}, .startSpeed = 0.5f, .spreadDegrees = 80.0f,
    .gravity = {0.0f, 0.0f, 0.0f}, .spriteName = "Sparkle"};

// The showroom's fireworks: smaller and sparser than the level-complete show.
inline const ParticleSettings kShowroomFireworks{
    .looping = true, .emissionRate = 0.0f, .burstCount = 40, .startLifetimeSeconds = 1.8f, .startSize = 0.8f,
    .startSpeed = 5.0f, .spreadDegrees = 180.0f, .gravity = {0.0f, -2.0f, 0.0f}, .fadeOutFraction = 0.8f,
    .spriteName = "FireworkSpark"};

}  // namespace dp::game::particles
