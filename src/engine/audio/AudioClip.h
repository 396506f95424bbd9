#pragma once
// PCM sound data: mono float samples in -1..1 at a fixed sample rate.
// Clips are synthesised by the game's own code; nothing is loaded from disk.
//
// A clip may be lazy: its length is known at once, its samples are made by a function the
// first time anyone asks for them (Samples or Prepare), on whichever thread asks first;
// others asking meanwhile wait for that one result. So a run that never plays a sound
// (headless, a level without under-water music) never pays for making it, and a worker
// thread can make the clips while the window opens. Prepare keeps what it made as 16-bit
// samples, half the size of float and what a sound device plays anyway; a player reads
// those (WithPcm16) or asks for float again. A player that has converted a lazy clip to
// its own format may release the samples (ReleaseSamples).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dp {

class AudioClip {
public:
    using Maker = std::function<std::vector<float>()>;

    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(samples.size()),
          lazy_(std::make_shared<Lazy>()) {
        lazy_->samples = std::move(samples);
        lazy_->made = true;
    }
    // `make` must give `sampleCount` samples; a different count is cut or padded with silence.
    AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Maker make)
        : name_(std::move(name)), sampleRate_(sampleRate), sampleCount_(sampleCount), lazy_(std::make_shared<Lazy>()) {
        lazy_->make = std::move(make);
    }

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    std::size_t SampleCount() const { return sampleCount_; }
    // The reference stays good until ReleaseSamples.
    const std::vector<float>& Samples() const {
        static const std::vector<float> kNone;
        if (!lazy_) return kNone;
        std::lock_guard lock(lazy_->mutex);
        if (!lazy_->made) {
            if (!lazy_->pcm16.empty()) {
                lazy_->samples.resize(lazy_->pcm16.size());
                for (std::size_t i = 0; i < lazy_->pcm16.size(); ++i) lazy_->samples[i] = FromPcm16(lazy_->pcm16[i]);
                lazy_->pcm16 = std::vector<std::int16_t>();
            } else if (lazy_->make) {
                lazy_->samples = lazy_->make();
                lazy_->samples.resize(sampleCount_, 0.0f);
            }
            lazy_->made = true;
        }
        return lazy_->samples;
    }
    // Calls `use` with the clip's 16-bit samples and returns true when it holds them that
    // way (a prepared lazy clip not asked for as float since); false, without calling it,
    // otherwise.
    template <typename Use>
    bool WithPcm16(Use&& use) const {
        if (!lazy_) return false;
        std::lock_guard lock(lazy_->mutex);
        if (lazy_->made || lazy_->pcm16.empty()) return false;
        use(static_cast<const std::vector<std::int16_t>&>(lazy_->pcm16));
        return true;
    }
    // A sample as it can play: outside -1..1 clipped, what is not a number silence.
    static float Clipped(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }
    // The 16-bit value a float sample plays as.
    static std::int16_t ToPcm16(float v) { return static_cast<std::int16_t>(std::lround(Clipped(v) * 32767.0f)); }
    static float FromPcm16(std::int16_t v) { return static_cast<float>(v) / 32767.0f; }
    // A lazy clip's samples are freed and made again if asked for: for a player that keeps
    // the sound in its own format (16-bit, a quarter of these). A clip made from samples
    // keeps them. True when something was freed.
    bool ReleaseSamples() const {
        if (!lazy_) return false;
        std::lock_guard lock(lazy_->mutex);
        if (!lazy_->make || (!lazy_->made && lazy_->pcm16.empty())) return false;
        lazy_->samples = std::vector<float>();
        lazy_->pcm16 = std::vector<std::int16_t>();
        lazy_->made = false;
        return true;
    }
    // Makes a lazy clip's samples now and keeps them as 16-bit; a clip made from samples,
    // or one already made, stays as it is.
    void Prepare() const {
        if (!lazy_) return;
        std::lock_guard lock(lazy_->mutex);
        if (lazy_->made || !lazy_->pcm16.empty() || !lazy_->make) return;
        std::vector<float> made = lazy_->make();
        made.resize(sampleCount_, 0.0f);
        lazy_->pcm16.resize(made.size());
        for (std::size_t i = 0; i < made.size(); ++i) lazy_->pcm16[i] = ToPcm16(made[i]);
    }
    // The samples of a clip made from them, moved out when no copy shares them (a copy
    // otherwise): a maker that builds a clip and hands on its samples keeps one copy, not two.
    std::vector<float> TakeSamples() && {
        if (!lazy_) return {};
        if (lazy_.use_count() == 1 && lazy_->made && !lazy_->make) return std::move(lazy_->samples);
        return Samples();
    }
    float LengthSeconds() const {
        return sampleRate_ > 0 ? static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_) : 0.0f;
    }

private:
    struct Lazy {
        std::mutex mutex;
        Maker make;   // kept, so released samples can be made again
        std::vector<float> samples;         // when made
        std::vector<std::int16_t> pcm16;    // when prepared and not made since
        bool made = false;
    };

    std::string name_;
    int sampleRate_ = 44100;
    std::size_t sampleCount_ = 0;
    std::shared_ptr<Lazy> lazy_;   // shared by copies: the samples are made once
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace dp
