#pragma once
// The player's volume settings, applied where sound leaves the game: every voice is scaled
// by the master volume and by the music or the effects volume, on top of the volumes the
// game itself sets (the sound manager's music level, its switches, one-shot scales). The
// game's own mix stays as it is; the settings only turn the whole of it up or down.

#include <functional>
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace dp::app {

struct AudioMix {
    float master = 1.0f;   // 0..1
    float music = 1.0f;    // 0..1, voices the classifier calls music
    float effects = 1.0f;  // 0..1, every other voice
};

class MixedAudioBackend final : public AudioBackend {
public:
    // True when `clip` is starting as music. Asked once per voice, at its start.
    using MusicTest = std::function<bool(const AudioClipPtr& clip)>;

    MixedAudioBackend(std::unique_ptr<AudioBackend> inner, AudioMix mix, MusicTest isMusic);

    std::string_view Name() const override { return inner_->Name(); }
    void Poll() override { inner_->Poll(); }
    VoiceId StartVoice(const AudioClipPtr& clip, float volume, bool loop) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override { inner_->SetPaused(paused); }

    AudioBackend& Inner() { return *inner_; }
    const AudioMix& Mix() const { return mix_; }

private:
    float Scale(bool music) const;

    std::unique_ptr<AudioBackend> inner_;
    AudioMix mix_;
    MusicTest isMusic_;
    std::map<VoiceId, bool> voiceIsMusic_;  // live voices only
};

}  // namespace dp::app
