/*
 * Plays nothing: StartVoice files each voice in a map under a growing id, StopVoice erases it, and
 * the queries read whatever is left, so even a one-shot counts as live until it is stopped.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace dp {

VoiceId SilentAudioBackend::StartVoice(const AudioClipPtr& clip, float volume, bool loop) {
    // Mirror the device: a clip without samples makes no voice.
    if (!clip || clip->SampleCount() == 0) return 0;
    const VoiceId id = nextId_++;
    voices_[id] = Voice{id, clip, volume, loop};
    ++started_;
    return id;
}

void SilentAudioBackend::StopVoice(VoiceId voice) { voices_.erase(voice); }

void SilentAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

std::vector<SilentAudioBackend::Voice> SilentAudioBackend::LiveVoices() const {
    std::vector<Voice> out;
    out.reserve(voices_.size());
    for (const auto& [id, v] : voices_) out.push_back(v);
    return out;
}

// The pointer leads into the map entry itself: starting or stopping other voices leaves it valid,
// but stopping this one ends it.
const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

std::size_t SilentAudioBackend::CountPlaying(const AudioClip& clip) const {
    std::size_t n = 0;
    for (const auto& [id, v] : voices_)
        if (v.clip.get() == &clip) ++n;
    return n;
}

}  // namespace dp
