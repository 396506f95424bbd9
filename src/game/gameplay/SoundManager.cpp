/*
 * Sends music and effects to two audio sources and holds the volumes that the settings switches
 * change. The music volume is pushed to its source at once, whereas the effects volume is read at
 * each PlaySFX. Each switch flag decides the volume and the picture together, and ShowSwitchState
 * repeats the pictures when a new settings panel is attached.
 */
#include "game/gameplay/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace dp::game {

namespace {

// Keeps the whole hierarchy by its root, so an object nested under a parent survives along with
// that parent.
void SurviveWithRoot(World& world, SceneObject& object) {
    world.SurviveSceneLoads(object.GetTransform().Root().GetObject());
}

}  // namespace

void SoundManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    Instance = this;
    SurviveWithRoot(GetWorld(), GetObject());
    // The sources may sit under roots of their own, so each is kept separately.
    if (musicSource) {
        SurviveWithRoot(GetWorld(), musicSource->GetObject());
        musicSource->SetVolume(musicVolume);
    }
    if (sfxSource) {
        SurviveWithRoot(GetWorld(), sfxSource->GetObject());
        sfxSource->SetVolume(sfxVolume);
    }
}

void SoundManager::PlayMusic(const AudioClipPtr& clip, bool loop) {
    if (!musicSource) {
        Log::Error("SoundManager: no music source");
        return;
    }
    // A scene asking for the track already playing lets it run on without a restart; its loop
    // setting is then left as it was.
    if (musicSource->Clip() == clip && musicSource->IsPlaying()) return;
    musicSource->SetClip(clip);
    musicSource->SetLoop(loop);
    musicSource->SetVolume(musicVolume);
    musicSource->Play();
}

void SoundManager::StopMusic() {
    if (musicSource) musicSource->Stop();
}

void SoundManager::PlaySFX(const AudioClipPtr& clip) {
    if (!sfxSource) {
        Log::Error("SoundManager: no effects source");
        return;
    }
    if (!clip) return;  // an unassigned clip in a scene plays nothing
    sfxSource->PlayOneShot(clip, sfxVolume);
}

void SoundManager::StopSFX() {
    if (!sfxSource) return;
    sfxSource->SetLoop(false);
    sfxSource->Stop();
}

void SoundManager::SetMusicVolume(float volume) {
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (musicSource) musicSource->SetVolume(musicVolume);
}

// Nothing is pushed to the source, so one-shots already sounding keep their volume.
void SoundManager::SetSFXVolume(float volume) { sfxVolume = std::clamp(volume, 0.0f, 1.0f); }

void SoundManager::Music_OnOff() {
    if (IsMusicOn) {
        IsMusicOn = false;
        if (Music_btn) Music_btn->SetSprite(ON_Sprite);
        // Switching back on sets 0.3, whatever volume was set before the switch-off.
        SetMusicVolume(0.3f);
    } else {
        IsMusicOn = true;
        if (Music_btn) Music_btn->SetSprite(OFF_Sprite);
        SetMusicVolume(0.0f);
    }
}

void SoundManager::SFX_OnOff() {
    if (IsSFXON) {
        IsSFXON = false;
        if (SFX_btn) SFX_btn->SetSprite(ON_Sprite);
        sfxVolume = 1.0f;
    } else {
        IsSFXON = true;
        if (SFX_btn) SFX_btn->SetSprite(OFF_Sprite);
        sfxVolume = 0.0f;
    }
}

void SoundManager::AttachSwitchImages(Image* music, Image* sfx) {
    if (!Instance) {
        Log::Error("SoundManager: no instance to attach the settings switches to");
        return;
    }
    Instance->Music_btn = music;
    Instance->SFX_btn = sfx;
    Instance->ShowSwitchState();
}

void SoundManager::ShowSwitchState() {
    if (Music_btn) Music_btn->SetSprite(IsMusicOn ? OFF_Sprite : ON_Sprite);
    if (SFX_btn) SFX_btn->SetSprite(IsSFXON ? OFF_Sprite : ON_Sprite);
}

}  // namespace dp::game
