#pragma once
// A named-clip player: a list of clips by name, one playing at a time, each with its own
// speed and wrap mode. Play(name) starts that clip from its beginning.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/Clip.h"
#include "engine/animation/PoseBlender.h"
#include "engine/core/Component.h"

namespace dp {

class ClipPlayer : public Cloneable<ClipPlayer, AnimatedComponent> {
public:
    // Played when the component is first enabled, if set and known.
    std::string playOnStart;

    ClipPlayer() = default;
    ClipPlayer(const ClipPlayer& other);  // same clips and speeds, not playing

    // Adds a clip under its own name (a clip of the same name is replaced).
    void AddClip(std::shared_ptr<const Clip> clip, bool loop = true, float speed = 1.0f);
    bool HasClip(const std::string& name) const;

    // false (and a warning) for an unknown name.
    bool Play(const std::string& name);
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(const std::string& name) const;
    bool SetSpeed(const std::string& name, float speed);
    float Speed(const std::string& name) const;  // 0 for an unknown name
    float NormalisedTime() const;                // of the clip playing; counts loops

    void Advance(float scaledDt) override;
    std::string ComponentName() const override { return "ClipPlayer"; }

protected:
    void OnEnable() override;

private:
    struct Entry {
        std::shared_ptr<const Clip> clip;
        bool loop = true;
        float speed = 1.0f;
    };
    int Find(const std::string& name) const;

    std::vector<Entry> clips_;
    int playing_ = -1;
    double seconds_ = 0.0;
    bool autoPlayed_ = false;
    PoseBlender blender_;
    Pose scratch_;
};

}  // namespace dp
