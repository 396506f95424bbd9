#pragma once
// Owns the audio backend and advances every sounding AudioSource once per frame (step 1,
// before any Update reads IsPlaying) with the real, unscaled frame time.
//
//   world.AddSystem<AudioSystem>(std::make_unique<SilentAudioBackend>());
//   world.AddSystem<AudioSystem>(AudioSystem::OpenDevice());   // device, or silent
//
// The application going to the background pauses the backend and the sources' clocks.

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace dp {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // The SDL audio device when it opens, otherwise the silent backend with a warning
    // line saying why, so a machine without sound still runs the game.
    static std::unique_ptr<AudioBackend> OpenDevice();
    // The same, opened on a worker while the caller gets on (DeferredAudioBackend).
    static std::unique_ptr<AudioBackend> OpenDeviceInBackground();

    AudioBackend& Backend() { return *backend_; }
    template <class T>
    T* BackendAs() { return dynamic_cast<T*>(backend_.get()); }

    SystemPhase Phase() const override { return SystemPhase::Audio; }
    void OnInput(World& world) override;
    // Advances every tracked source by `realDeltaSeconds` (what OnInput does each frame).
    void Advance(float realDeltaSeconds);
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    // Sources call this when they start something; each is tracked until it falls silent.
    void Track(AudioSource& source);
    std::size_t TrackedSourceCount() const;  // live sources still sounding

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    bool paused_ = false;
};

}  // namespace dp
