/*
 * Keeps a playback clock for one clip of a list and poses the object from it. Play picks the entry
 * and zeroes the clock; each Advance moves the clock by scaled time times the entry's speed,
 * samples the clip into a scratch pose and writes it through the blender as one full-weight layer.
 * The playing clip is held as an index, with -1 for none.
 */
#include "engine/animation/ClipPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace dp {

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : Cloneable<ClipPlayer, AnimatedComponent>(other), playOnStart(other.playOnStart), clips_(other.clips_) {}

void ClipPlayer::AddClip(std::shared_ptr<const Clip> clip, bool loop, float speed) {
    if (!clip) return;
    Entry e{clip, loop, speed};
    // Replacing in place keeps playing_ valid; a clip replaced while playing carries on from the
    // same seconds_.
    if (const int i = Find(clip->Name()); i >= 0)
        clips_[static_cast<std::size_t>(i)] = std::move(e);
    else
        clips_.push_back(std::move(e));
}

int ClipPlayer::Find(const std::string& name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].clip->Name() == name) return static_cast<int>(i);
    return -1;
}

bool ClipPlayer::HasClip(const std::string& name) const { return Find(name) >= 0; }

bool ClipPlayer::Play(const std::string& name) {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("ClipPlayer on '" + GetObject().Name() + "': no clip named '" + name + "'");
        return false;
    }
    playing_ = i;
    seconds_ = 0.0;
    return true;
}

void ClipPlayer::Stop() {
    playing_ = -1;
    seconds_ = 0.0;
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
    return playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)].clip->Name() == name;
}

bool ClipPlayer::SetSpeed(const std::string& name, float speed) {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("ClipPlayer on '" + GetObject().Name() + "': no clip named '" + name + "'");
        return false;
    }
    clips_[static_cast<std::size_t>(i)].speed = speed;
    return true;
}

float ClipPlayer::Speed(const std::string& name) const {
    const int i = Find(name);
    return i < 0 ? 0.0f : clips_[static_cast<std::size_t>(i)].speed;
}

float ClipPlayer::NormalisedTime() const {
    if (playing_ < 0) return 0.0f;
    const Entry& e = clips_[static_cast<std::size_t>(playing_)];
    const double p = seconds_ / e.clip->LengthSeconds();
    return static_cast<float>(e.loop ? p : std::min(p, 1.0));
}

void ClipPlayer::OnEnable() {
    AnimatedComponent::OnEnable();
    // autoPlayed_ keeps a later re-enable from starting the clip again, and a clip already started
    // by Play is left running.
    if (autoPlayed_ || playOnStart.empty()) return;
    autoPlayed_ = true;
    if (!IsPlaying()) Play(playOnStart);
}

void ClipPlayer::Advance(float scaledDt) {
    if (playing_ < 0 || scaledDt <= 0.0f) return;
    const Entry& e = clips_[static_cast<std::size_t>(playing_)];
    seconds_ += static_cast<double>(scaledDt) * e.speed;
    double p = seconds_ / e.clip->LengthSeconds();
    // seconds_ keeps counting and only p wraps: 5 s into a looping 2 s clip is 2.5, sampled at
    // 0.5. With a negative speed floor wraps too, -0.25 becoming 0.75.
    if (e.loop)
        p -= std::floor(p);
    else
        p = std::clamp(p, 0.0, 1.0);
    // Sample only sets values, so those of a clip played before would linger without this.
    scratch_.Clear();
    e.clip->Sample(static_cast<float>(p), scratch_);
    blender_.Begin(GetObject());
    blender_.BeginLayer(1.0f);
    blender_.Add(scratch_, 1.0f);
    blender_.EndLayer();
    blender_.Apply();
    // A finished non-looping clip stops, leaving its last pose.
    if (!e.loop && seconds_ >= e.clip->LengthSeconds()) playing_ = -1;
}

}  // namespace dp
