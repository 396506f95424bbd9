#pragma once
// The one way every screen plays music and sound effects: a looping music source and a
// source for overlapping one-shots, one volume each, and the settings panel's two switches.
//
// One instance lives for the whole run: the first one created keeps itself (and the
// objects of its two sources) across scene loads; a copy placed in a later scene removes
// its own object on creation, so switch states and volumes survive menu reloads.
// Nothing is stored: every launch starts with music and effects audible.
//
// The switch flags read inverted against their names, as they always have: IsMusicOn is
// true after the switch turned music OFF (likewise IsSFXON).

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class AudioSource;
class Image;
}  // namespace dp

namespace dp::game {

class SoundManager : public Component {
public:
    static inline Ref<SoundManager> Instance;  // the surviving instance; never cleared

    Ref<AudioSource> musicSource;  // plays the music track
    Ref<AudioSource> sfxSource;    // plays the one-shot effects
    float musicVolume = 0.3f;      // 0..1, applied to musicSource
    float sfxVolume = 1.0f;        // 0..1, volume scale of each one-shot
    Ref<Image> Music_btn;          // picture of the music switch
    Ref<Image> SFX_btn;            // picture of the effects switch
    std::string ON_Sprite;         // shown while a switch is on
    std::string OFF_Sprite;        // shown while a switch is off

    // Starts `clip` on the music source, unless it is already the clip playing there.
    void PlayMusic(const AudioClipPtr& clip, bool loop);
    void StopMusic();
    // Plays `clip` once at volume scale sfxVolume; one-shots overlap.
    void PlaySFX(const AudioClipPtr& clip);
    void StopSFX();
    void SetMusicVolume(float volume);  // clamped to 0..1, applied at once
    void SetSFXVolume(float volume);    // clamped to 0..1, used by the next PlaySFX
    void Music_OnOff();                 // settings panel: music switch
    void SFX_OnOff();                   // settings panel: effects switch

    bool IsMusicSwitchedOff() const { return IsMusicOn; }
    bool IsSfxSwitchedOff() const { return IsSFXON; }

    // A settings panel built by a (re)loaded scene hands its switch pictures to the
    // surviving instance, which shows its current states on them. The panel's buttons
    // call Music_OnOff/SFX_OnOff on Instance at click time, never on a scene copy.
    static void AttachSwitchImages(Image* music, Image* sfx);

    std::string ComponentName() const override { return "SoundManager"; }

protected:
    void OnCreate() override;

private:
    void ShowSwitchState();

    bool IsMusicOn = false;
    bool IsSFXON = false;
};

}  // namespace dp::game
