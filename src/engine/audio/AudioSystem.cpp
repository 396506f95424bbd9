#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dp {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // Backend() dereferences the pointer unchecked, so it must not stay null.
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() {
    // Sources can outlive the system and would otherwise keep a dangling system_.
    for (const auto& ref : sources_)
        if (AudioSource* s = ref.Get(); s != nullptr && s->system_ == this) s->system_ = nullptr;
}

std::unique_ptr<AudioBackend> AudioSystem::OpenDevice() {
    auto opened = SdlAudioBackend::Open();
    if (opened) return std::move(*opened);
    Log::Warning("No sound: " + opened.error());
    return std::make_unique<SilentAudioBackend>();
}

std::unique_ptr<AudioBackend> AudioSystem::OpenDeviceInBackground() {
#ifdef __EMSCRIPTEN__
    // A browser's audio output belongs to the page's main thread, and opening it is quick
    // there; a worker asking for it would wait on the main thread that is busy starting up.
    return OpenDevice();
#else
    return std::make_unique<DeferredAudioBackend>([] { return OpenDevice(); });
#endif
}

void AudioSystem::OnInput(World& world) {
    backend_->Poll();
    // Pausing before Advance stops the clocks in the same frame as the backend.
    SetPaused(world.ApplicationPaused());
    Advance(world.GetTime().UnscaledDeltaSeconds());
}

void AudioSystem::Advance(float realDeltaSeconds) {
    if (paused_) return;
    // A source may start another one from nowhere here only through game code, which does
    // not run inside Advance; still iterate by index in case the list grows.
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i].Get();
        if (s == nullptr) continue;
        if (!s->Advance(realDeltaSeconds)) {
            // Without this, Track would take the source for listed and its next sound would never
            // advance.
            s->system_ = nullptr;
            sources_[i].Reset();
        }
    }
    // Removal waits until the loop is over so that the indices stay valid.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r.Alive(); });
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->SetPaused(paused);
}

std::size_t AudioSystem::TrackedSourceCount() const {
    return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& r) { return r.Alive(); }));
}

void AudioSystem::Track(AudioSource& source) {
    if (source.system_ == this) return;
    source.system_ = this;
    sources_.emplace_back(source);
}

}  // namespace dp
