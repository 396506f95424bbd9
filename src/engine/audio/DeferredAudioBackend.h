#pragma once
// A backend whose device opens on a worker thread, so starting the game never waits for
// the sound system (a sound server can take a good part of a second to answer). Until
// the device is there, voices are kept in a queue and handed to it when it arrives:
//   - loops (music, ambience) start then, whatever the wait: they are meant to be heard
//     for as long as they play;
//   - one-shots start then only if they were asked for at most kLateOneShotSeconds ago;
//     older ones are dropped on purpose, since a splash heard well after the splash is
//     worse than none. AudioSource keeps its own clock, so the game sees no difference.
// Voices stopped or re-levelled while queued are updated in the queue. If the device
// cannot be opened the worker's backend is the silent one (AudioSystem::OpenDevice).
// Main thread only, apart from the worker's one call to `open`.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dp {

class DeferredAudioBackend final : public AudioBackend {
public:
    using Clock = std::chrono::steady_clock;
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    static constexpr double kLateOneShotSeconds = 0.15;

    explicit DeferredAudioBackend(Opener open);
    ~DeferredAudioBackend() override;   // waits for the worker, then closes what it opened

    std::string_view Name() const override;
    VoiceId StartVoice(const AudioClipPtr& clip, float volume, bool loop) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetPaused(bool paused) override;
    void Poll() override;

    // The device's backend once it is open (null before).
    AudioBackend* Opened() const { return device_.get(); }
    std::size_t QueuedVoiceCount() const { return queued_.size(); }

private:
    struct Queued {
        VoiceId id = 0;
        AudioClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
        Clock::time_point askedAt;
    };
    // Ids handed out while waiting carry this bit, so they never equal a device's own ids.
    static constexpr VoiceId kQueuedBit = VoiceId{1} << 63;

    bool Ready();   // takes the device when the worker has it
    VoiceId DeviceVoice(VoiceId voice) const;

    std::future<std::unique_ptr<AudioBackend>> opening_;
    std::unique_ptr<AudioBackend> device_;
    std::vector<Queued> queued_;
    std::unordered_map<VoiceId, VoiceId> started_;   // queued id -> the device's id
    VoiceId nextQueuedId_ = 1;
    bool paused_ = false;
};

}  // namespace dp
