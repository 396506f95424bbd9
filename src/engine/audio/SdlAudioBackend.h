#pragma once
// The sound device through SDL's own audio: SDL's callback runs our VoiceMixer, so the
// game's synthesised clips need no mixing library with its codecs (about 4.5 MB resident
// and a dozen more libraries loaded at start). Each voice is a mixer slot; clips are
// converted once to the device format and cached while someone still holds them. At most
// one backend is open at a time.
// Works with SDL's dummy audio driver (SDL_AUDIODRIVER=dummy) where there is no device.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Result.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceMixer.h"

namespace dp {

struct SdlAudioSettings {
    int frequencyHz = 44100;
    // Our clips are mono: a mono mix holds half the converted sound and mixes half the
    // samples; SDL spreads it to both speakers.
    int outputChannels = 1;
    int bufferFrames = 1024;
    int voices = 32;    // voices at once: one-shots plus each source's main clip
};

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device. Fails (with the reason) when SDL's audio cannot start, the
    // device cannot be opened or another SdlAudioBackend is already open.
    static Result<std::unique_ptr<SdlAudioBackend>> Open(const SdlAudioSettings& settings = {});

    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string_view Name() const override { return "sdl_audio"; }
    VoiceId StartVoice(const AudioClipPtr& clip, float volume, bool loop) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override;

    // What the mix runs at (SDL converts to the device's own format behind it).
    int DeviceFrequencyHz() const { return frequencyHz_; }
    int DeviceChannels() const { return channels_; }
    // Voices still playing (a finished one-shot drops out on its own).
    int PlayingVoiceCount() const;
    std::size_t CachedClipCount() const { return cache_.size(); }
    // A clip's samples in a device's format (an SDL AUDIO_* format, channels, rate), each
    // sample on every channel, clamped to -1..1. Fails when SDL has no conversion for it.
    static Result<std::vector<std::uint8_t>> ConvertClip(const AudioClip& clip, std::uint16_t format, int channelCount,
                                                         int frequency);

private:
    struct CachedClip {
        AudioClipPtr clip;  // keeps the clip alive while its samples are cached
        std::vector<std::uint8_t> pcm;   // 16-bit samples in the device's layout
        const std::int16_t* Samples() const { return reinterpret_cast<const std::int16_t*>(pcm.data()); }
        std::size_t SampleCount() const { return pcm.size() / sizeof(std::int16_t); }
    };

    explicit SdlAudioBackend(int voices) : mixer_(voices), slotOwner_(static_cast<std::size_t>(mixer_.SlotCount()), 0) {}
    static void Fill(void* self, std::uint8_t* stream, int bytes);   // on the audio thread
    const CachedClip* CachedFor(const AudioClipPtr& clip);
    void PruneCache();
    int SlotOf(VoiceId voice) const;  // -1 when the voice no longer owns a slot

    std::uint32_t device_ = 0;
    int frequencyHz_ = 0;
    int channels_ = 0;
    VoiceMixer mixer_;   // shared with the audio thread: touched only with the device locked
    std::unordered_map<const AudioClip*, CachedClip> cache_;
    std::vector<VoiceId> slotOwner_;  // voice last started on each slot, 0 = none
    VoiceId nextId_ = 1;
};

}  // namespace dp
