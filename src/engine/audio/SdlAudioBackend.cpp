#include "engine/audio/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/Log.h"

namespace dp {

namespace {

bool gOpen = false;  // one device per process: the game has one sound output

// Holds the device's lock, which SDL also holds around each callback.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

Result<std::unique_ptr<SdlAudioBackend>> SdlAudioBackend::Open(const SdlAudioSettings& settings) {
    if (gOpen) return Failure{"the audio device is already open"};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failure{std::string("SDL audio: ") + SDL_GetError()};
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(settings.voices));
    SDL_AudioSpec wanted{};
    wanted.freq = settings.frequencyHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(std::clamp(settings.outputChannels, 1, 8));
    wanted.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, 64, 8192));
    wanted.callback = &SdlAudioBackend::Fill;
    wanted.userdata = backend.get();
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts our mix to whatever the hardware takes, so the
    // callback always gets the format, rate and channels asked for.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) return Failure{std::string("audio device: ") + SDL_GetError()};  // the backend quits audio
    backend->device_ = device;
    backend->frequencyHz_ = got.freq;
    backend->channels_ = got.channels;
    backend->mixer_.SetReleaseSamples(got.freq * got.channels / 5);  // the limiter's 0.2 s
    SDL_PauseAudioDevice(device, 0);
    gOpen = true;
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a callback under way; after it nothing reads the cached samples.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        gOpen = false;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);   // the count Open took, opened or not
}

void SdlAudioBackend::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    backend->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

Result<std::vector<std::uint8_t>> SdlAudioBackend::ConvertClip(const AudioClip& clip, std::uint16_t format,
                                                               int channelCount, int frequency) {
    std::vector<std::uint8_t> pcm;
    if (format == AUDIO_S16SYS && clip.SampleRate() == frequency && channelCount >= 1) {
        // The device's own format: straight to 16-bit, each sample on every channel, with no
        // float copy at the converter's worst-case size on the way, and none at all from a
        // clip that was prepared as 16-bit.
        const auto channels = static_cast<std::size_t>(channelCount);
        auto fill = [&](std::size_t count, auto sampleAt) {
            pcm.resize(count * channels * sizeof(std::int16_t));
            auto* out = reinterpret_cast<std::int16_t*>(pcm.data());
            for (std::size_t i = 0; i < count; ++i) {
                const std::int16_t v = sampleAt(i);
                for (std::size_t c = 0; c < channels; ++c) out[i * channels + c] = v;
            }
        };
        const bool from16 = clip.WithPcm16([&](const std::vector<std::int16_t>& samples) {
            fill(samples.size(), [&](std::size_t i) { return samples[i]; });
        });
        if (!from16) {
            const auto& samples = clip.Samples();
            fill(samples.size(), [&](std::size_t i) { return AudioClip::ToPcm16(samples[i]); });
        }
    } else {
        const auto& samples = clip.Samples();
        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.SampleRate(), format,
                                            static_cast<Uint8>(channelCount), frequency);
        if (built < 0) {
            return Failure{std::string("no conversion: ") + SDL_GetError()};
        }
        const std::size_t inBytes = samples.size() * sizeof(float);
        pcm.resize(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        // Out-of-range samples would wrap in integer formats; clamp them first.
        auto* in = reinterpret_cast<float*>(pcm.data());
        for (std::size_t i = 0; i < samples.size(); ++i) in[i] = AudioClip::Clipped(samples[i]);
        std::size_t outBytes = inBytes;
        if (built == 1) {
            cvt.buf = pcm.data();
            cvt.len = static_cast<int>(inBytes);
            if (SDL_ConvertAudio(&cvt) != 0) {
                return Failure{std::string("no conversion: ") + SDL_GetError()};
            }
            outBytes = static_cast<std::size_t>(cvt.len_cvt);
        }
        pcm.resize(outBytes);
        pcm.shrink_to_fit();   // the converter's room to work in is not kept with the sound
    }
    return pcm;
}

const SdlAudioBackend::CachedClip* SdlAudioBackend::CachedFor(const AudioClipPtr& clip) {
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return &it->second;

    CachedClip entry;
    entry.clip = clip;
    Result<std::vector<std::uint8_t>> pcm = ConvertClip(*clip, AUDIO_S16SYS, channels_, frequencyHz_);
    if (!pcm) {
        Log::Error("Audio clip '" + clip->Name() + "' cannot be converted: " + pcm.error());
        return nullptr;
    }
    entry.pcm = std::move(*pcm);
    clip->ReleaseSamples();   // the cached samples are all that plays; a lazy clip can make them again
    return &cache_.emplace(clip.get(), std::move(entry)).first->second;
}

void SdlAudioBackend::PruneCache() {
    // A clip only the cache still holds cannot be asked for again; drop its samples, and
    // first any voice still playing them.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.clip.use_count() == 1) {
            {
                DeviceLock lock(device_);
                mixer_.StopAllFrom(it->second.Samples());
            }
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

VoiceId SdlAudioBackend::StartVoice(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->SampleCount() == 0) return 0;
    PruneCache();
    const CachedClip* cached = CachedFor(clip);
    if (cached == nullptr || cached->SampleCount() == 0) return 0;
    int slot = -1;
    {
        DeviceLock lock(device_);
        slot = mixer_.Start(cached->Samples(), cached->SampleCount(), volume, loop);
    }
    if (slot < 0) return 0;  // every slot busy
    // The slot may have been freed by a voice that ended on its own: its id goes stale.
    const VoiceId id = nextId_++;
    slotOwner_[static_cast<std::size_t>(slot)] = id;
    return id;
}

int SdlAudioBackend::SlotOf(VoiceId voice) const {
    if (voice == 0) return -1;
    const auto it = std::find(slotOwner_.begin(), slotOwner_.end(), voice);
    return it != slotOwner_.end() ? static_cast<int>(it - slotOwner_.begin()) : -1;
}

void SdlAudioBackend::StopVoice(VoiceId voice) {
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    {
        DeviceLock lock(device_);
        mixer_.Stop(slot);
    }
    slotOwner_[static_cast<std::size_t>(slot)] = 0;
}

void SdlAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    DeviceLock lock(device_);
    mixer_.SetVolume(slot, volume);
}

void SdlAudioBackend::SetPaused(bool paused) {
    DeviceLock lock(device_);
    mixer_.SetPaused(paused);
}

int SdlAudioBackend::PlayingVoiceCount() const {
    DeviceLock lock(device_);
    return mixer_.PlayingCount();
}

}  // namespace dp
