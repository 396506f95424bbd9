#pragma once
// PCM sound data: mono float samples in -1..1 at a fixed sample rate.
// Clips are synthesised by the game's own code; nothing is loaded from disk.

#include <memory>
#include <string>
#include <vector>

namespace dp {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<float>& Samples() const { return samples_; }
    float LengthSeconds() const {
        return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_) : 0.0f;
    }

private:
    std::string name_;
    int sampleRate_ = 44100;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace dp
