#pragma once
// The sound device through SDL_mixer: each voice is a mixer channel, clips are converted
// once to the device format and cached while someone still holds them. SDL_mixer is
// process-wide, so at most one backend is open at a time.
// Works with SDL's dummy audio driver (SDL_AUDIODRIVER=dummy) where there is no device.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace dp {

struct SdlMixerSettings {
    int frequencyHz = 44100;
    // Our clips are mono: a mono mix holds half the converted sound and mixes half the
    // samples; SDL spreads it to both speakers (or opens stereo when the device insists).
    int outputChannels = 1;
    int bufferFrames = 1024;
    int mixerChannels = 32;    // voices at once: one-shots plus each source's main clip
};

class SdlMixerBackend : public AudioBackend {
public:
    struct OpenResult {
        std::unique_ptr<SdlMixerBackend> backend;  // null on failure
        std::string error;                          // why, when null
    };
    // Opens the audio device. Fails (with the reason) when SDL's audio cannot start, the
    // device cannot be opened or another SdlMixerBackend is already open.
    static OpenResult Open(const SdlMixerSettings& settings = {});

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view Name() const override { return "sdl_mixer"; }
    VoiceId StartVoice(const AudioClipPtr& clip, float volume, bool loop) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override;

    // What the device runs at, as opened.
    int DeviceFrequencyHz() const { return frequencyHz_; }
    int DeviceChannels() const { return deviceChannels_; }
    // Voices the mixer still plays (a finished one-shot drops out on its own).
    int PlayingChannelCount() const;
    std::size_t CachedClipCount() const { return cache_.size(); }
    // A clip's samples in a device's format (an SDL AUDIO_* format, channels, rate), each
    // sample on every channel, clamped to -1..1; empty with the reason in `error` when SDL
    // has no conversion for it.
    static std::vector<std::uint8_t> ConvertClip(const AudioClip& clip, std::uint16_t format, int channelCount,
                                                 int frequency, std::string* error);

private:
    struct CachedClip {
        AudioClipPtr clip;  // keeps the clip alive while its chunk exists
        std::vector<std::uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void PruneCache();
    int ChannelOf(VoiceId voice) const;  // -1 when the voice no longer owns a channel

    int frequencyHz_ = 0;
    int deviceChannels_ = 0;
    std::uint16_t deviceFormat_ = 0;
    std::unordered_map<const AudioClip*, CachedClip> cache_;
    std::vector<VoiceId> channelOwner_;  // voice now on each channel, 0 = none
    std::unordered_map<VoiceId, int> voiceChannel_;
    VoiceId nextId_ = 1;
};

}  // namespace dp
