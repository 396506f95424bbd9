/*
 * Drives a SoundManager inside a real World whose audio goes to a silent backend, so playback
 * positions advance without a device. One helper makes clips in memory and another builds and
 * wires the manager with its two sources. The tests then call the manager and read the result back
 * from its volume fields, from the sources and from the switch pictures. Frames are run just where
 * playback time has to pass or a scene load has to settle. The static SoundManager::Instance is
 * shared state outside the fixture's world, and the static AttachSwitchImages is called without
 * naming a manager.
 */
#include "game/gameplay/SoundManager.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace dp::game {
namespace {

// The sample count is seconds times the 1000 passed before it: the default gives 2000 samples and
// 0.5 s gives 500, all at 0.1.
AudioClipPtr Clip(const char* name, float seconds = 2.0f) {
    return std::make_shared<AudioClip>(name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f));
}

// A scene holding one sound manager with its two sources and the settings switches.
SoundManager& BuildManager(World& world, const char* name = "SoundManager") {
    SoundManager* made = nullptr;
    // The fields are set after AddComponent but still inside the callback. The creation test
    // expects the volumes on the sources without running a frame, so the wiring has to stay in
    // here.
    world.Build([&] {
        SceneObject& root = world.CreateObject(name);
        auto& music = world.CreateObject("Music", &root).AddComponent<AudioSource>();
        auto& sfx = world.CreateObject("Sfx", &root).AddComponent<AudioSource>();
        auto& manager = root.AddComponent<SoundManager>();
        manager.musicSource = &music;
        manager.sfxSource = &sfx;
        manager.ON_Sprite = "on";
        manager.OFF_Sprite = "off";
        made = &manager;
    });
    // The world owns the manager. The reference is good only while the manager lives, which is why
    // the menu scene below, whose manager removes itself, ignores it.
    return *made;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() { world.AddSystem<AudioSystem>(std::make_unique<SilentAudioBackend>()); }
    World world;
};

TEST_F(SoundManagerTest, CreationAppliesTheVolumesAndRegistersTheInstance) {
    SoundManager& sm = BuildManager(world);
    EXPECT_EQ(SoundManager::Instance.Get(), &sm);
    EXPECT_FLOAT_EQ(sm.musicSource->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(sm.sfxSource->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, PlayMusicKeepsTheSameTrackGoingAndSwitchesToAnother) {
    SoundManager& sm = BuildManager(world);
    const AudioClipPtr park = Clip("park");
    const AudioClipPtr deep = Clip("deep");
    sm.PlayMusic(park, true);
    // 30 frames of 0.02 s play 0.6 s: past the 0.5 checked below and well inside the 2 s clip, so
    // a restart would show as a jump back to 0.
    for (int i = 0; i < 30; ++i) world.RunFrame(0.02f);
    const float position = sm.musicSource->TimeSeconds();
    ASSERT_GT(position, 0.5f);
    sm.PlayMusic(park, true);
    EXPECT_FLOAT_EQ(sm.musicSource->TimeSeconds(), position);  // not restarted

    sm.StopMusic();
    sm.PlayMusic(park, true);
    EXPECT_FLOAT_EQ(sm.musicSource->TimeSeconds(), 0.0f);  // stopped: starts again
    EXPECT_TRUE(sm.musicSource->IsPlaying());

    // 0.8 differs from the starting 0.3, so a track change that reset the volume would be noticed.
    sm.SetMusicVolume(0.8f);
    sm.PlayMusic(deep, true);
    EXPECT_EQ(sm.musicSource->Clip(), deep);
    EXPECT_TRUE(sm.musicSource->Loop());
    EXPECT_FLOAT_EQ(sm.musicSource->Volume(), 0.8f);
}

TEST_F(SoundManagerTest, VolumesAreClamped) {
    SoundManager& sm = BuildManager(world);
    const struct {
        float given, stored;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.45f, 0.45f}};
    for (const auto& c : cases) {
        sm.SetMusicVolume(c.given);
        EXPECT_FLOAT_EQ(sm.musicVolume, c.stored) << c.given;
        EXPECT_FLOAT_EQ(sm.musicSource->Volume(), c.stored) << c.given;
        sm.SetSFXVolume(c.given);
        EXPECT_FLOAT_EQ(sm.sfxVolume, c.stored) << c.given;
    }
    EXPECT_FLOAT_EQ(sm.sfxSource->Volume(), 1.0f);  // the effects setter leaves the source alone
}

TEST_F(SoundManagerTest, SwitchesMuteAndRestoreAndShowTheirState) {
    SoundManager& sm = BuildManager(world);
    Image* musicImage = nullptr;
    Image* sfxImage = nullptr;
    world.Build([&] {
        musicImage = &world.CreateObject("MusicSwitch").AddComponent<Image>();
        sfxImage = &world.CreateObject("SfxSwitch").AddComponent<Image>();
    });
    SoundManager::AttachSwitchImages(musicImage, sfxImage);
    EXPECT_EQ(musicImage->sprite, "on");

    // 0.9 tells the two possible results of switching back on apart: the remembered volume or the
    // fixed 0.3.
    sm.SetMusicVolume(0.9f);
    sm.Music_OnOff();
    EXPECT_EQ(musicImage->sprite, "off");
    EXPECT_FLOAT_EQ(sm.musicSource->Volume(), 0.0f);
    sm.Music_OnOff();
    EXPECT_EQ(musicImage->sprite, "on");
    EXPECT_FLOAT_EQ(sm.musicSource->Volume(), 0.3f);  // always 0.3, not what it was before

    const AudioClipPtr coin = Clip("coin", 0.5f);
    sm.SFX_OnOff();
    EXPECT_EQ(sfxImage->sprite, "off");
    sm.PlaySFX(coin);
    EXPECT_EQ(sm.sfxSource->OneShotCount(), 1u);  // still started, silently
    EXPECT_FLOAT_EQ(sm.sfxVolume, 0.0f);
    sm.SFX_OnOff();
    EXPECT_EQ(sfxImage->sprite, "on");
    EXPECT_FLOAT_EQ(sm.sfxVolume, 1.0f);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndSettingsReachTheFirst) {
    SoundManager& first = BuildManager(world);
    // Marks the first manager with a state that a newly made one would not have, so the checks
    // after the load can tell which of the two survived.
    first.SFX_OnOff();
    world.RegisterScene("Menu", 1, [](World& w) { BuildManager(w, "MenuSoundManager"); });
    ASSERT_TRUE(world.LoadScene("Menu"));
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
    EXPECT_EQ(SoundManager::Instance.Get(), &first);
    EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(world.Find("MenuSoundManager"), nullptr);
    ASSERT_NE(first.musicSource.Get(), nullptr);  // its sources survived the load too
    EXPECT_TRUE(first.IsSfxSwitchedOff());

    // A reloaded menu's switch pictures show the surviving state.
    Image* musicImage = nullptr;
    Image* sfxImage = nullptr;
    world.Build([&] {
        musicImage = &world.CreateObject("MusicSwitch").AddComponent<Image>();
        sfxImage = &world.CreateObject("SfxSwitch").AddComponent<Image>();
    });
    SoundManager::AttachSwitchImages(musicImage, sfxImage);
    EXPECT_EQ(musicImage->sprite, "on");
    EXPECT_EQ(sfxImage->sprite, "off");
}

}  // namespace
}  // namespace dp::game
