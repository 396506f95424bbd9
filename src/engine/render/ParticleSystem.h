#pragma once
// A particle effect on a scene object (splashes, bubbles, fireworks, sparkles).
//
// Playing: particles are emitted from the object's position, `emissionRate` per second
// plus `burstCount` at the start of each cycle, into a cone of `spreadDegrees` around
// the object's forward axis, for `durationSeconds`; a looping system starts a new cycle
// then, a non-looping one stops emitting. Particles live `startLifetimeSeconds`, fall
// with `gravity` and fade out over their last `fadeOutFraction` of life. They move in
// world space: moving the object afterwards does not drag them along.
//
// Time: the render system simulates every active system in frame step 7 with the scaled
// delta, so a time scale of 0 freezes particles in place. Random values come from the
// world's Random, so a seeded run repeats exactly.
//
// State: IsAlive() is true while the system emits or any particle lives, also while
// paused. Pause() holds everything; Play() resumes a paused system or restarts a stopped
// one; Stop() ends emission and lets live particles finish (StopAndClear drops them).

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Particles.h"

namespace dp {

// How an effect looks and plays. A scene sets these before the first frame, field by
// field or from a named preset of the game's.
struct ParticleSettings {
    float durationSeconds = 1.0f;
    bool looping = false;
    bool playOnAwake = true;              // starts playing when first enabled
    float emissionRate = 20.0f;           // particles per second while emitting
    int burstCount = 0;                   // emitted at once at the start of each cycle
    int maxParticles = 500;
    float startLifetimeSeconds = 1.0f;
    float startSize = 0.3f;
    float startSizeVariation = 0.0f;      // +- fraction of startSize
    glm::vec4 startColour{1.0f};
    float startSpeed = 2.0f;
    float startSpeedVariation = 0.0f;     // +- fraction of startSpeed
    float spreadDegrees = 25.0f;          // cone half-angle around the forward axis; 180 all round
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
    float fadeOutFraction = 0.3f;
    float growPerSecond = 0.0f;           // size change in world units per second
    std::string spriteName{};             // a texture name the render system resolves
    TextureHandle sprite{};               // wins over spriteName when valid
    BlendMode blend = BlendMode::Additive;
};

class ParticleSystem : public Cloneable<ParticleSystem>, public ParticleSettings {
public:
    // Takes every setting at once; a preset and then the fields that differ.
    void Apply(const ParticleSettings& settings) { static_cast<ParticleSettings&>(*this) = settings; }

    void Play();
    void Pause();
    void Stop();
    void StopAndClear();

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsEmitting() const { return emitting_ && state_ != State::Stopped; }
    bool IsAlive() const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    float CycleTimeSeconds() const { return cycleTime_; }

    // Advances by `dt` seconds of scaled time (the render system calls this each frame).
    void Simulate(float dt);

    // The live particles as a batch for the frame (texture left to the caller).
    void AppendBatch(std::vector<ParticleBatch>& out, TextureHandle texture) const;

    std::string ComponentName() const override { return "ParticleSystem"; }

protected:
    void OnEnable() override;

private:
    enum class State { Stopped, Playing, Paused };
    struct Live {
        glm::vec3 position;
        glm::vec3 velocity;
        float size;
        float ageSeconds;
        float lifetimeSeconds;
        float rotationDegrees;
    };

    void Emit(int count);

    std::vector<Live> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    bool playedOnAwake_ = false;
    bool burstDone_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed to the emission rate
};

}  // namespace dp
