#pragma once
// Where sound actually goes. A backend plays voices (one clip each, once or looping) and
// is told when to stop them; it keeps no playback clock of its own that anyone reads.
// AudioSource keeps the observable state (playing, position, one-shots) from real time,
// so the SDL audio backend and the silent backend behave the same to the game.
// Main thread only.

#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace dp {

using VoiceId = std::uint64_t;  // 0 = no voice (not started)

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // Starts `clip` from its beginning at `volume` (0..1). Returns 0 when it cannot be
    // heard (empty clip, every channel busy); the caller still treats it as playing.
    virtual VoiceId StartVoice(const AudioClipPtr& clip, float volume, bool loop) = 0;
    // Unknown or finished voices are ignored.
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    // Application in the background: everything holds still, then carries on.
    virtual void SetPaused(bool paused) = 0;
    // Once a frame on the main thread (AudioSystem), for backends with work to hand over.
    virtual void Poll() {}
};

}  // namespace dp
