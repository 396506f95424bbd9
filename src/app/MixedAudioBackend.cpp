/*
 * Wraps another audio backend and scales each volume on its way through. StartVoice classifies the
 * voice as music or effect and remembers the answer, so later volume changes use the same factor.
 */
#include "app/MixedAudioBackend.h"

#include <algorithm>

namespace dp::app {

MixedAudioBackend::MixedAudioBackend(std::unique_ptr<AudioBackend> inner, AudioMix mix, MusicTest isMusic)
    : inner_(std::move(inner)), mix_(mix), isMusic_(std::move(isMusic)) {
    mix_.master = std::clamp(mix_.master, 0.0f, 1.0f);
    mix_.music = std::clamp(mix_.music, 0.0f, 1.0f);
    mix_.effects = std::clamp(mix_.effects, 0.0f, 1.0f);
}

// With master 0.5 and music 0.4, a music voice asked for at 0.8 plays at 0.8 * 0.2 = 0.16.
float MixedAudioBackend::Scale(bool music) const { return mix_.master * (music ? mix_.music : mix_.effects); }

VoiceId MixedAudioBackend::StartVoice(const AudioClipPtr& clip, float volume, bool loop) {
    const bool music = isMusic_ && isMusic_(clip);
    const VoiceId voice = inner_->StartVoice(clip, volume * Scale(music), loop);
    // Voice 0 stands for no voice started, so it gets no entry.
    if (voice != 0) voiceIsMusic_[voice] = music;
    return voice;
}

void MixedAudioBackend::StopVoice(VoiceId voice) {
    voiceIsMusic_.erase(voice);
    inner_->StopVoice(voice);
}

void MixedAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    const auto it = voiceIsMusic_.find(voice);
    if (it == voiceIsMusic_.end()) return;  // unknown or stopped: the inner backend would ignore it too
    inner_->SetVoiceVolume(voice, volume * Scale(it->second));
}

}  // namespace dp::app
