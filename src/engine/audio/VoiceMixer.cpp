/*
 * Keeps a fixed table of voices and renders them into 16-bit output. Start fills the first free
 * slot, and its index is how callers reach the voice afterwards. Mix adds the active voices into a
 * float block, then limits and writes it sample by sample; the gain carries over between blocks
 * and calls, so the level doesn't jump at their edges.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace dp {

namespace {

// The finite test comes first because clamp would let NaN through; infinity also becomes 0, not 1.
float SafeVolume(float volume) { return std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f); }

}  // namespace

VoiceMixer::VoiceMixer(int slots) : voices_(static_cast<std::size_t>(std::max(slots, 1))) {
    SetReleaseSamples(kDefaultReleaseSamples);
}

void VoiceMixer::SetReleaseSamples(int samples) {
    // Exponential approach: after `samples` steps the gap to unity gain has shrunk to 1/e, so
    // about 63% is recovered.
    release_ = 1.0f - std::exp(-1.0f / static_cast<float>(std::max(samples, 1)));
}

VoiceMixer::Voice* VoiceMixer::At(int slot) {
    if (slot < 0 || slot >= SlotCount()) return nullptr;
    return &voices_[static_cast<std::size_t>(slot)];
}

int VoiceMixer::Start(const std::int16_t* samples, std::size_t count, float volume, bool loop) {
    // Mix relies on active voices having count > 0: an empty loop would never advance there.
    if (samples == nullptr || count == 0) return -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.active) continue;
        v = Voice{samples, count, 0, SafeVolume(volume), loop, true};
        return static_cast<int>(i);
    }
    return -1;
}

void VoiceMixer::Stop(int slot) {
    if (Voice* v = At(slot)) *v = Voice{};
}

void VoiceMixer::SetVolume(int slot, float volume) {
    if (Voice* v = At(slot)) v->volume = SafeVolume(volume);
}

bool VoiceMixer::Playing(int slot) const {
    return slot >= 0 && slot < SlotCount() && voices_[static_cast<std::size_t>(slot)].active;
}

int VoiceMixer::PlayingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void VoiceMixer::StopAllFrom(const std::int16_t* samples) {
    for (Voice& v : voices_)
        if (v.samples == samples) v = Voice{};
}

void VoiceMixer::Mix(std::int16_t* out, std::size_t count) {
    // Summed in floats a block at a time, on the stack: nothing allocated on the audio thread.
    constexpr std::size_t kBlock = 256;
    float sum[kBlock];
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kBlock, count - done);
        std::fill_n(sum, n, 0.0f);
        if (!paused_) {
            for (Voice& v : voices_) {
                std::size_t i = 0;
                // A loop shorter than the block wraps within it: 100 samples fill 256 as 100 + 100
                // + 56. A finished one-shot clears `active`, which ends this.
                while (v.active && i < n) {
                    const std::size_t take = std::min(n - i, v.count - v.position);
                    const std::int16_t* from = v.samples + v.position;
                    for (std::size_t k = 0; k < take; ++k) sum[i + k] += static_cast<float>(from[k]) * v.volume;
                    i += take;
                    v.position += take;
                    if (v.position == v.count) {
                        if (v.loop)
                            v.position = 0;
                        else
                            v = Voice{};
                    }
                }
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            // Recover first, then cut, so the sample that is too loud is itself held to the
            // ceiling. From gain 1, a sum of 60000 sets the gain to 29204 / 60000, about 0.487,
            // and comes out as 29204.
            gain_ += (1.0f - gain_) * release_;
            const float level = std::abs(sum[k]) * gain_;
            if (level > kCeiling) gain_ *= kCeiling / level;
            out[done + k] = static_cast<std::int16_t>(std::clamp(std::lround(sum[k] * gain_), -32768L, 32767L));
        }
        done += n;
    }
}

}  // namespace dp
