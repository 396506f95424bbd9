#pragma once
// A backend without a device, for tests and headless runs. It records what a device
// would be playing (clip, volume, loop of each live voice) and how many voices were
// ever started, so tests can assert on what the player would hear.

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dp {

class SilentAudioBackend : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
    };

    std::string_view Name() const override { return "silent"; }
    VoiceId StartVoice(const AudioClipPtr& clip, float volume, bool loop) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override { paused_ = paused; }

    std::vector<Voice> LiveVoices() const;          // in start order
    const Voice* FindVoice(VoiceId voice) const;    // null once stopped
    std::size_t LiveVoiceCount() const { return voices_.size(); }
    std::size_t StartedVoiceCount() const { return started_; }
    // Live voices playing this clip.
    std::size_t CountPlaying(const AudioClip& clip) const;
    bool Paused() const { return paused_; }

private:
    std::map<VoiceId, Voice> voices_;  // ids grow, so map order is start order
    VoiceId nextId_ = 1;
    std::size_t started_ = 0;
    bool paused_ = false;
};

}  // namespace dp
