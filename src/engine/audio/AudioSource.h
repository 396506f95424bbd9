#pragma once
// A sound emitter on a scene object: one main clip (Play/Stop, optionally looping) and any
// number of one-shots that overlap it and each other.
//
// Playback state is kept here and advanced by the AudioSystem with real (unscaled) time,
// so a paused game (time scale 0) keeps its music going, and IsPlaying turns false once a
// non-looping clip has run its length. Without an AudioSystem in the world nothing is
// heard and the position does not move.
//
// Rules worth knowing:
//   Play()          starts the main clip from the beginning, also when it is already
//                   playing (callers that must not restart test Clip() and IsPlaying()).
//   PlayOneShot()   does not touch the main clip, its position or IsPlaying(); a volume
//                   scale of 0 still starts the one-shot (silently).
//   Stop()          stops the main clip and every one-shot.
//   SetClip()       to a different clip stops the main clip; one-shots carry on.
//   Disabling the component or deactivating its object stops everything.
//   Play on an inactive source does nothing but log a warning.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace dp {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // Copies the settings (clip, loop, volume, mute), never what is playing.
    AudioSource(const AudioSource& other);

    const AudioClipPtr& Clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1; applies to sounding voices at once
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    // Plays the clip when the object is first activated (off by default: scenes are code).
    bool PlayOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

    void Play();
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    void Stop();

    bool IsPlaying() const { return playing_; }             // the main clip
    float TimeSeconds() const { return positionSeconds_; }  // position in the main clip
    std::size_t OneShotCount() const { return oneShots_.size(); }  // one-shots still sounding
    float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }
    VoiceId MainVoice() const { return mainVoice_; }

    // Called by the AudioSystem once per frame with the frame's real delta.
    // Returns true while anything is still sounding.
    bool Advance(float realDeltaSeconds);

    std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }
    std::string ComponentName() const override { return "AudioSource"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    struct OneShot {
        AudioClipPtr clip;
        float volumeScale = 1.0f;
        float elapsedSeconds = 0.0f;
        VoiceId voice = 0;
    };

    AudioBackend* Backend();
    bool CanPlay(const char* what);
    void StopMain();
    void ApplyVolumes();

    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool playOnEnable_ = false;

    bool playing_ = false;
    bool voiceLoops_ = false;  // the main voice was started looping
    float positionSeconds_ = 0.0f;
    VoiceId mainVoice_ = 0;
    std::vector<OneShot> oneShots_;
    AudioSystem* system_ = nullptr;  // set while this source is tracked by it
};

}  // namespace dp
