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

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.chunk;

    const auto& samples = clip->Samples();
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->SampleRate(), deviceFormat_,
                                        static_cast<Uint8>(deviceChannels_), frequencyHz_);
    if (built < 0) {
        Log::Error("Audio clip '" + clip->Name() + "' cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    const std::size_t inBytes = samples.size() * sizeof(float);
    CachedClip entry;
    entry.clip = clip;
    entry.pcm.resize(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    // Out-of-range samples would wrap in integer formats; clamp them first.
    auto* in = reinterpret_cast<float*>(entry.pcm.data());
    for (std::size_t i = 0; i < samples.size(); ++i)
        in[i] = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    std::size_t outBytes = inBytes;
    if (built == 1) {
        cvt.buf = entry.pcm.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("Audio clip '" + clip->Name() + "' cannot be converted: " + SDL_GetError());
            return nullptr;
        }
        outBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    entry.pcm.resize(outBytes);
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
    if (!clip || clip->Samples().empty()) return 0;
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
