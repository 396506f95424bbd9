#pragma once
// Sums the voices that are playing into the sound device's buffer: 16-bit samples, each
// voice scaled by its volume, then through a limiter on the sum: where the sum would pass
// the ceiling (a little under full scale) the whole mix is turned down at once, just enough,
// and comes back up smoothly over the release time, so loud overlaps neither wrap nor clip
// and a mix that stays under the ceiling passes untouched. A voice is a run of samples in
// the device's own format, played once or looped, on one of a fixed number of slots.
// Not locked by itself: the device's callback runs Mix on the audio thread while the
// device is locked, and the owner locks the device around every other call.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dp {

class VoiceMixer {
public:
    static constexpr float kCeiling = 29204.0f;  // -1 dB of full scale
    static constexpr int kDefaultReleaseSamples = 8820;  // 0.2 s at 44.1 kHz

    explicit VoiceMixer(int slots);
    // How many samples the limiter takes to come most of the way back (the device's rate
    // decides what that is in time).
    void SetReleaseSamples(int samples);
    float LimiterGain() const { return gain_; }

    int SlotCount() const { return static_cast<int>(voices_.size()); }
    // Starts `count` samples (borrowed: they must outlive the voice) on a free slot at
    // `volume` (0..1). Returns the slot, or -1 when every slot is busy or there is nothing
    // to play.
    int Start(const std::int16_t* samples, std::size_t count, float volume, bool loop);
    void Stop(int slot);
    void SetVolume(int slot, float volume);
    // Paused: silence out, every voice keeps its place (new ones wait there too).
    void SetPaused(bool paused) { paused_ = paused; }
    bool Playing(int slot) const;
    int PlayingCount() const;
    // Stops every voice that plays from `samples`, before they are freed.
    void StopAllFrom(const std::int16_t* samples);

    // Fills `out` with the next `count` samples of the mix. A one-shot that reaches its
    // end frees its slot; a loop starts over. Allocates nothing.
    void Mix(std::int16_t* out, std::size_t count);

private:
    struct Voice {
        const std::int16_t* samples = nullptr;
        std::size_t count = 0;
        std::size_t position = 0;
        float volume = 1.0f;
        bool loop = false;
        bool active = false;
    };
    Voice* At(int slot);

    std::vector<Voice> voices_;
    bool paused_ = false;
    float gain_ = 1.0f;
    float release_ = 0.0f;  // per-sample share of the way back to unity gain
};

}  // namespace dp
