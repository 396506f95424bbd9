/*
 * Runs playback on the source's own clocks and uses backend voices only as output: a voice id of 0
 * means unheard, yet the clock advances just the same. Play and PlayOneShot start a voice and
 * register the source with the AudioSystem, whose frame step calls Advance to move the clocks and
 * end whatever has run its clip's length. Volume and mute changes are pushed to the voices already
 * started.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dp {

namespace {

// The finite test comes first because std::clamp would let NaN through; infinity therefore gives
// 0, not 1.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// Playback fields and system_ keep their defaults: a copied voice id would let one source stop the
// other's sound, and a copied system_ would make Track skip the copy.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      mute_(other.mute_),
      playOnEnable_(other.playOnEnable_) {}

AudioBackend* AudioSource::Backend() {
    // system_ is set only while tracked, so a source starting its first sound has to look the
    // system up in the world.
    if (system_ != nullptr) return &system_->Backend();
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    return system != nullptr ? &system->Backend() : nullptr;
}

bool AudioSource::CanPlay(const char* what) {
    if (IsActiveAndEnabled()) return true;
    Log::Warning("AudioSource on '" + GetObject().Name() + "' is inactive; " + what + " ignored");
    return false;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    if (playing_) StopMain();
    // StopMain leaves the position alone, so it is reset here, for a stopped source too.
    positionSeconds_ = 0.0f;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolumes();
}

void AudioSource::ApplyVolumes() {
    AudioBackend* backend = Backend();
    if (backend == nullptr) return;
    if (mainVoice_ != 0) backend->SetVoiceVolume(mainVoice_, EffectiveVolume());
    // Each one-shot keeps its own scale, so unmuting restores its level: volume 0.5 with scale 0.5
    // gives 0.25.
    for (const OneShot& s : oneShots_)
        if (s.voice != 0) backend->SetVoiceVolume(s.voice, EffectiveVolume() * s.volumeScale);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip_) {
        Log::Warning("AudioSource on '" + GetObject().Name() + "' has no clip to play");
        return;
    }
    // Must come before mainVoice_ is overwritten, or the old voice's id is lost and nothing here
    // could stop it.
    StopMain();
    AudioBackend* backend = Backend();
    playing_ = true;
    positionSeconds_ = 0.0f;
    // SetLoop changes only loop_; this records how the voice was really started, for Advance to
    // compare at the clip's end.
    voiceLoops_ = loop_;
    mainVoice_ = backend != nullptr ? backend->StartVoice(clip_, EffectiveVolume(), loop_) : 0;
    if (AudioSystem* system = GetWorld().GetSystem<AudioSystem>()) system->Track(*this);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!clip) {
        Log::Warning("AudioSource on '" + GetObject().Name() + "' was given no clip for a one-shot");
        return;
    }
    OneShot shot;
    shot.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    AudioBackend* backend = Backend();
    shot.voice = backend != nullptr ? backend->StartVoice(clip, EffectiveVolume() * shot.volumeScale, false) : 0;
    // Moved only after StartVoice has used it. The one-shot holds its own pointer, so SetClip
    // cannot affect it.
    shot.clip = std::move(clip);
    oneShots_.push_back(std::move(shot));
    if (AudioSystem* system = GetWorld().GetSystem<AudioSystem>()) system->Track(*this);
}

void AudioSource::StopMain() {
    if (mainVoice_ != 0)
        if (AudioBackend* backend = Backend()) backend->StopVoice(mainVoice_);
    mainVoice_ = 0;
    playing_ = false;
    voiceLoops_ = false;
}

void AudioSource::Stop() {
    StopMain();
    positionSeconds_ = 0.0f;
    AudioBackend* backend = Backend();
    for (const OneShot& s : oneShots_)
        if (s.voice != 0 && backend != nullptr) backend->StopVoice(s.voice);
    oneShots_.clear();
}

bool AudioSource::Advance(float realDeltaSeconds) {
    const float dt = std::isfinite(realDeltaSeconds) ? std::max(0.0f, realDeltaSeconds) : 0.0f;
    AudioBackend* backend = Backend();
    if (playing_) {
        positionSeconds_ += dt;
        const float length = clip_ ? clip_->LengthSeconds() : 0.0f;
        if (positionSeconds_ >= length) {
            if (loop_ && length > 0.0f) {
                // Keeps the overshoot so the loop stays in time: a 2 s clip at 1.9 s with a 0.3 s
                // step reaches 2.2 and wraps to 0.2. The length test above keeps fmod from
                // dividing by zero.
                positionSeconds_ = std::fmod(positionSeconds_, length);
                // Looping was switched on after the voice started once-only: the device
                // has just run out, so start it again looping.
                if (!voiceLoops_ && backend != nullptr) {
                    if (mainVoice_ != 0) backend->StopVoice(mainVoice_);
                    mainVoice_ = backend->StartVoice(clip_, EffectiveVolume(), true);
                    // Set even when no voice could be started, so a failed restart is not tried
                    // again at every wrap.
                    voiceLoops_ = true;
                }
            } else {
                StopMain();
                positionSeconds_ = 0.0f;
            }
        }
    }
    std::erase_if(oneShots_, [&](OneShot& s) {
        s.elapsedSeconds += dt;
        // The clip is never null, since PlayOneShot rejects that; one of zero length ends at its
        // first Advance.
        if (s.elapsedSeconds < s.clip->LengthSeconds()) return false;
        if (s.voice != 0 && backend != nullptr) backend->StopVoice(s.voice);
        return true;
    });
    // False makes the AudioSystem drop this source until the next Play or PlayOneShot tracks it
    // again.
    return playing_ || !oneShots_.empty();
}

void AudioSource::OnEnable() {
    if (playOnEnable_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace dp
