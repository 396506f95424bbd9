#include "engine/audio/SdlMixerBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace dp {

namespace {

bool gOpen = false;  // SDL_mixer has one device per process

int MixerVolume(float volume) {
    const float v = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerBackend::OpenResult SdlMixerBackend::Open(const SdlMixerSettings& settings) {
    if (gOpen) return {nullptr, "the audio device is already open"};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {nullptr, std::string("SDL audio: ") + SDL_GetError()};
    if (Mix_OpenAudio(settings.frequencyHz, AUDIO_S16SYS, settings.outputChannels, settings.bufferFrames) != 0) {
        std::string error = std::string("audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {nullptr, error};
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    backend->frequencyHz_ = frequency;
    backend->deviceChannels_ = channels;
    backend->deviceFormat_ = format;
    const int mixerChannels = Mix_AllocateChannels(std::max(1, settings.mixerChannels));
    backend->channelOwner_.assign(static_cast<std::size_t>(mixerChannels), 0);
    gOpen = true;
    return {std::move(backend), {}};
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : cache_) Mix_FreeChunk(entry.chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

std::vector<std::uint8_t> SdlMixerBackend::ConvertClip(const AudioClip& clip, std::uint16_t format, int channelCount,
                                                      int frequency, std::string* error) {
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
            if (error != nullptr) *error = std::string("no conversion: ") + SDL_GetError();
            return {};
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
                if (error != nullptr) *error = std::string("no conversion: ") + SDL_GetError();
                return {};
            }
            outBytes = static_cast<std::size_t>(cvt.len_cvt);
        }
        pcm.resize(outBytes);
        pcm.shrink_to_fit();   // the converter's room to work in is not kept with the sound
    }
    return pcm;
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.chunk;

    CachedClip entry;
    entry.clip = clip;
    std::string error;
    entry.pcm = ConvertClip(*clip, deviceFormat_, deviceChannels_, frequencyHz_, &error);
    if (!error.empty()) {
        Log::Error("Audio clip '" + clip->Name() + "' cannot be converted: " + error);
        return nullptr;
    }
    clip->ReleaseSamples();   // the chunk is all that plays; a lazy clip can make them again
    // QuickLoad borrows the buffer; the cache entry owns it for the chunk's lifetime.
    entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
    if (entry.chunk == nullptr) {
        Log::Error("Audio clip '" + clip->Name() + "' cannot be loaded: " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    cache_.emplace(clip.get(), std::move(entry));
    return chunk;
}

void SdlMixerBackend::PruneCache() {
    // A clip only the cache still holds cannot be asked for again; drop its chunk.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.clip.use_count() == 1) {
            Mix_FreeChunk(it->second.chunk);  // halts any channel still playing it
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

VoiceId SdlMixerBackend::StartVoice(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->SampleCount() == 0) return 0;
    PruneCache();
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return 0;
    // Hold the mixer so the first samples already play at the voice's volume.
    SDL_LockAudio();
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
    SDL_UnlockAudio();
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return 0;  // all channels busy
    // The channel may have been freed by a voice that ended on its own.
    if (VoiceId previous = channelOwner_[static_cast<std::size_t>(channel)]; previous != 0)
        voiceChannel_.erase(previous);
    const VoiceId id = nextId_++;
    channelOwner_[static_cast<std::size_t>(channel)] = id;
    voiceChannel_[id] = channel;
    return id;
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return -1;
    return channelOwner_[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void SdlMixerBackend::StopVoice(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelOwner_[static_cast<std::size_t>(channel)] = 0;
    voiceChannel_.erase(voice);
}

void SdlMixerBackend::SetVoiceVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

int SdlMixerBackend::PlayingChannelCount() const { return Mix_Playing(-1); }

}  // namespace dp
