/*
 * Simulates particles on the CPU and turns the live ones into render batches. Play, Pause and Stop
 * only change the state; Simulate does the work, first ageing and removing existing particles,
 * then emitting new ones cycle by cycle through Emit. State and emission are tracked separately: a
 * one-shot system stops emitting at the end of its cycle but stays Playing until its last particle
 * dies.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace dp {

void ParticleSystem::OnEnable() {
    if (playOnAwake && !playedOnAwake_) {
        // Never reset, so disabling and enabling the component again does not replay the effect.
        playedOnAwake_ = true;
        Play();
    }
}

void ParticleSystem::Play() {
    // Resuming returns before the resets below, so the cycle time, burst flag and emission debt
    // carry on where they were.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing) return;
    state_ = State::Playing;
    emitting_ = true;
    burstDone_ = false;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSystem::Stop() {
    state_ = State::Stopped;
    emitting_ = false;
}

void ParticleSystem::StopAndClear() {
    Stop();
    particles_.clear();
}

bool ParticleSystem::IsAlive() const { return IsEmitting() || !particles_.empty(); }

void ParticleSystem::Simulate(float dt) {
    if (state_ == State::Paused || dt <= 0.0f) return;

    for (Live& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + growPerSecond * dt);
        p.ageSeconds += dt;
    }
    // Removal comes before emission, so new particles start at age 0 and free places count towards
    // maxParticles.
    std::erase_if(particles_, [](const Live& p) { return p.ageSeconds >= p.lifetimeSeconds; });
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;

    if (state_ != State::Playing || !emitting_) return;

    // Emission runs cycle by cycle so a long frame still ends one cycle and starts the next.
    float remaining = dt;
    // A duration of 0 would make every step 0 and the loop below would never end.
    const float duration = std::max(durationSeconds, 1e-3f);
    while (remaining > 0.0f && emitting_) {
        if (!burstDone_) {
            Emit(burstCount);
            burstDone_ = true;
        }
        // Stops at the cycle's end: with a duration of 1, a cycle time of 0.9 and dt 0.3, a
        // looping system takes steps of 0.1 and 0.2, with a new burst between them.
        const float step = std::min(remaining, duration - cycleTime_);
        emitDebt_ += std::max(0.0f, emissionRate) * step;
        // Carries the fraction over: 20 per second at 60 frames per second adds about 0.33 a
        // frame, so roughly every third frame emits one particle.
        const int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        Emit(whole);
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ >= duration) {
            if (looping) {
                cycleTime_ = 0.0f;
                burstDone_ = false;
            } else {
                emitting_ = false;
                cycleTime_ = duration;
            }
        }
    }
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Random& random = GetWorld().GetRandom();
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::vec3 forward = t.Forward();
    const glm::vec3 right = t.Right();
    const glm::vec3 up = t.Up();
    const float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
    // Particles refused at the limit are not made up later, as the caller has already taken them
    // off the debt.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosTheta = 1.0f - random.Value() * (1.0f - std::cos(spread));
        // Rounding can push the difference slightly below 0, which would make the root NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random.Value() * glm::two_pi<float>();
        const glm::vec3 dir = forward * cosTheta + (right * std::cos(phi) + up * std::sin(phi)) * sinTheta;
        const float speed = startSpeed * (1.0f + startSpeedVariation * random.Range(-1.0f, 1.0f));
        const float size = startSize * (1.0f + startSizeVariation * random.Range(-1.0f, 1.0f));
        // The minimum lifetime keeps AppendBatch from dividing by zero.
        particles_.push_back(Live{origin, dir * speed, std::max(0.0f, size), 0.0f,
                                  std::max(startLifetimeSeconds, 1e-3f), random.Range(0.0f, 360.0f)});
    }
}

void ParticleSystem::AppendBatch(std::vector<ParticleBatch>& out, TextureHandle texture) const {
    if (particles_.empty()) return;
    ParticleBatch batch;
    batch.texture = texture;
    batch.blend = blend;
    batch.particles.reserve(particles_.size());
    const float fade = std::clamp(fadeOutFraction, 0.0f, 1.0f);
    for (const Live& p : particles_) {
        const float lifeLeft = 1.0f - p.ageSeconds / p.lifetimeSeconds;
        glm::vec4 colour = startColour;
        // With a fade of 0.3 and a lifetime of 1 s, a particle aged 0.85 s has 0.15 of its life
        // left and is drawn at half its alpha.
        if (fade > 0.0f) colour.a *= std::clamp(lifeLeft / fade, 0.0f, 1.0f);
        batch.particles.push_back(Particle{p.position, p.size, colour, p.rotationDegrees});
    }
    out.push_back(std::move(batch));
}

}  // namespace dp
