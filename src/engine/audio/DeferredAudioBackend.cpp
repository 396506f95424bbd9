/*
 * Stands in for a device that is still opening on a worker. Each call first asks Ready, which
 * takes over the finished device and replays the queue into it; after that, calls pass straight
 * through. Callers keep the ids they got while waiting, and started_ translates them to the
 * device's own.
 */
#include "engine/audio/DeferredAudioBackend.h"

#include <algorithm>
#include <utility>

namespace dp {

// The async policy forces a real thread; a deferred task would never report ready to the
// zero-length wait in Ready.
DeferredAudioBackend::DeferredAudioBackend(Opener open)
    : opening_(std::async(std::launch::async, std::move(open))) {}

DeferredAudioBackend::~DeferredAudioBackend() {
    if (opening_.valid()) opening_.wait();   // the worker's backend closes with the future
}

bool DeferredAudioBackend::Ready() {
    if (device_) return true;
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    device_ = opening_.get();
    if (!device_) return false;
    // Passes on the last pause state asked for while there was no device to receive it.
    device_->SetPaused(paused_);
    const Clock::time_point now = Clock::now();
    for (const Queued& q : queued_) {
        const double waited = std::chrono::duration<double>(now - q.askedAt).count();
        if (!q.loop && waited > kLateOneShotSeconds) continue;
        // Dropped or refused voices get no entry, so DeviceVoice later gives 0 for them and stop
        // or volume calls do nothing.
        if (const VoiceId id = device_->StartVoice(q.clip, q.volume, q.loop); id != 0) started_[q.id] = id;
    }
    queued_.clear();
    return true;
}

std::string_view DeferredAudioBackend::Name() const { return device_ ? device_->Name() : "opening"; }

void DeferredAudioBackend::Poll() {
    if (Ready()) device_->Poll();
}

VoiceId DeferredAudioBackend::DeviceVoice(VoiceId voice) const {
    // Without the top bit it is the device's own id and needs no translation.
    if ((voice & kQueuedBit) == 0) return voice;
    const auto found = started_.find(voice);
    return found == started_.end() ? 0 : found->second;
}

VoiceId DeferredAudioBackend::StartVoice(const AudioClipPtr& clip, float volume, bool loop) {
    if (Ready()) return device_->StartVoice(clip, volume, loop);
    if (!clip || clip->SampleCount() == 0) return 0;
    const VoiceId id = kQueuedBit | nextQueuedId_++;
    queued_.push_back({id, clip, volume, loop, Clock::now()});
    return id;
}

void DeferredAudioBackend::StopVoice(VoiceId voice) {
    if (Ready()) {
        if (const VoiceId id = DeviceVoice(voice); id != 0) device_->StopVoice(id);
        // Frees the translation entry; for a device's own id there is nothing to erase.
        started_.erase(voice);
        return;
    }
    std::erase_if(queued_, [voice](const Queued& q) { return q.id == voice; });
}

void DeferredAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    if (Ready()) {
        if (const VoiceId id = DeviceVoice(voice); id != 0) device_->SetVoiceVolume(id, volume);
        return;
    }
    for (Queued& q : queued_)
        if (q.id == voice) q.volume = volume;
}

void DeferredAudioBackend::SetPaused(bool paused) {
    // Stored before Ready is called, since that call may itself take the device and apply paused_.
    paused_ = paused;
    if (Ready()) device_->SetPaused(paused);
}

}  // namespace dp
