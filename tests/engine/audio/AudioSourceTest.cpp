/*
 * Plays an AudioSource through an AudioSystem into a silent backend, whose voices can be counted
 * and inspected without a sound device. A source has at most one main voice, for its clip, and any
 * number of one-shot voices beside it. Play, Stop and volume changes show in the backend at once,
 * while positions and endings move only with the world's frames. The fixture keeps plain pointers
 * to things owned inside the world, so a test that destroys the speaker must not use source
 * afterwards.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dp {
namespace {

// 1000 samples per second keeps clip lengths exact in tests.
AudioClipPtr MakeClip(const char* name, float seconds) {
    // The length follows from the sample count: 0.5 s gives 500 samples, and 500 at 1000 per
    // second is 0.5 s again.
    return std::make_shared<const AudioClip>(name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.25f));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto silent = std::make_unique<SilentAudioBackend>();
        // The pointer has to be taken before the move below, which hands the backend to the system
        // and leaves silent empty.
        backend = silent.get();
        system = &world.AddSystem<AudioSystem>(std::move(silent));
        source = &world.CreateObject("Speaker").AddComponent<AudioSource>();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }

    World world;
    SilentAudioBackend* backend = nullptr;
    AudioSystem* system = nullptr;
    AudioSource* source = nullptr;
    AudioClipPtr music = MakeClip("music", 2.0f);
    AudioClipPtr click = MakeClip("click", 0.5f);
};

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsFromTheStart) {
    source->SetClip(music);
    source->Play();
    Frames(3);
    EXPECT_NEAR(source->TimeSeconds(), 0.3f, 1e-4f);
    // Kept because Play gives the source a new voice id; the old id is needed to prove that its
    // voice is gone.
    const VoiceId first = source->MainVoice();

    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->TimeSeconds(), 0.0f);
    EXPECT_NE(source->MainVoice(), first);
    EXPECT_EQ(backend->FindVoice(first), nullptr) << "the old voice must not keep sounding";
    EXPECT_EQ(backend->LiveVoiceCount(), 1u);
    // Two voices were started in all and one is left: a restart replaces the voice and does not
    // rewind it.
    EXPECT_EQ(backend->StartedVoiceCount(), 2u);
}

TEST_F(AudioSourceTest, StoppedSourceStartsAgainFromTheBeginning) {
    source->SetClip(music);
    source->Play();
    Frames(4);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->LiveVoiceCount(), 0u);
    Frames(2);
    EXPECT_EQ(source->TimeSeconds(), 0.0f) << "a stopped source does not move";

    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    // One frame after the restart, so 0.1 and not 0.5, which would mean carrying on from the 0.4 s
    // reached before Stop.
    EXPECT_NEAR(source->TimeSeconds(), 0.1f, 1e-4f);
    EXPECT_EQ(backend->CountPlaying(*music), 1u);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip) {
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    Frames(2);
    // Read before the one-shots start; no frame runs until the comparison, so the two values must
    // be identical.
    const float position = source->TimeSeconds();

    source->PlayOneShot(click, 1.0f);
    source->PlayOneShot(click, 1.0f);
    EXPECT_EQ(source->OneShotCount(), 2u);
    EXPECT_EQ(backend->CountPlaying(*click), 2u);
    EXPECT_EQ(backend->CountPlaying(*music), 1u);
    EXPECT_EQ(source->TimeSeconds(), position) << "a one-shot leaves the main clip alone";

    Frames(5);  // 0.5 s: both one-shots have run out, the looping music carries on
    EXPECT_EQ(source->OneShotCount(), 0u);
    EXPECT_EQ(backend->CountPlaying(*click), 0u);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotVolumeIsSourceVolumeTimesScaleAndZeroStillStarts) {
    source->SetVolume(0.5f);
    source->PlayOneShot(click, 0.0f);
    source->PlayOneShot(click, 0.5f);
    ASSERT_EQ(source->OneShotCount(), 2u);
    const auto voices = backend->LiveVoices();
    ASSERT_EQ(voices.size(), 2u);
    // The voices come in the order they were started. The first is 0.5 × 0 = 0 and still takes up
    // a voice, the second 0.5 × 0.5 = 0.25.
    EXPECT_EQ(voices[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots are not the main clip";

    // Mute and volume reach one-shots that are already sounding, not just later ones.
    source->SetMute(true);
    EXPECT_EQ(backend->LiveVoices()[1].volume, 0.0f);
    source->SetMute(false);
    source->SetVolume(1.7f);
    EXPECT_EQ(source->Volume(), 1.0f);
    // 1.7 is held to 1, and the one-shot has kept its own scale: 1 × 0.5 = 0.5.
    EXPECT_FLOAT_EQ(backend->LiveVoices()[1].volume, 0.5f);
}

TEST_F(AudioSourceTest, NonLoopingClipEndsAfterItsLengthInRealTime) {
    world.GetTime().SetTimeScale(0.0f);  // a paused game still hears its sounds end
    source->SetClip(click);
    source->Play();
    // 0.4 s of the clip's 0.5 s; the next frame reaches the end.
    Frames(4);
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->TimeSeconds(), 0.0f);
    EXPECT_EQ(backend->LiveVoiceCount(), 0u);
    // A source with nothing left to play is dropped from the system's list.
    EXPECT_EQ(system->TrackedSourceCount(), 0u);
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndLoopSwitchedOnLaterKeepsItSounding) {
    source->SetClip(click);
    source->Play();
    source->SetLoop(true);  // the voice was started once-only
    Frames(7);
    EXPECT_TRUE(source->IsPlaying());
    // 0.7 s into a 0.5 s clip is 0.2 s into the second pass.
    EXPECT_NEAR(source->TimeSeconds(), 0.2f, 1e-4f);
    ASSERT_EQ(backend->LiveVoiceCount(), 1u);
    EXPECT_TRUE(backend->LiveVoices()[0].loop);

    source->SetLoop(false);  // finishes the current pass, then stops
    // From 0.2 s the current pass has 0.3 s left, exactly these three frames.
    Frames(3);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->LiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsEverythingAndInactivePlayIsRefused) {
    source->SetClip(music);
    source->Play();
    source->PlayOneShot(click);
    // Takes effect in the call itself: the main voice and the one-shot are gone before any frame
    // runs.
    source->GetObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0u);
    EXPECT_EQ(backend->LiveVoiceCount(), 0u);

    LogCapture log;
    // Play on an inactive object is a logged refusal, and it is not remembered for later.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "AudioSource on 'Speaker' is inactive; Play ignored"));
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheMainClipOnly) {
    source->SetClip(music);
    source->Play();
    source->PlayOneShot(click);
    source->SetClip(music);  // same clip: nothing changes
    EXPECT_TRUE(source->IsPlaying());
    // A different clip ends the main voice without starting the new one; Play has to be called
    // again. The one-shot is not tied to the source's clip and goes on.
    source->SetClip(MakeClip("other", 1.0f));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 1u);
    EXPECT_EQ(backend->CountPlaying(*music), 0u);
}

TEST_F(AudioSourceTest, DestroyedSourceSilencesItsVoices) {
    source->SetClip(music);
    source->SetLoop(true);
    // A looping clip would never end by itself, so silence afterwards can only come from the
    // destruction.
    source->Play();
    source->PlayOneShot(click);
    world.Destroy(source->GetObject());
    // From here on only backend and system are read, since source points at a component that was
    // destroyed.
    Frames(1);
    EXPECT_EQ(backend->LiveVoiceCount(), 0u);
    EXPECT_EQ(system->TrackedSourceCount(), 0u);
}

TEST_F(AudioSourceTest, ApplicationPauseHoldsTheClock) {
    source->SetClip(music);
    source->Play();
    Frames(2);
    world.SetApplicationPaused(true);
    // These five frames must add nothing to the position: it goes from 0.2 to 0.3 after the pause,
    // not to 0.8.
    Frames(5);
    EXPECT_TRUE(backend->Paused());
    EXPECT_NEAR(source->TimeSeconds(), 0.2f, 1e-4f);
    world.SetApplicationPaused(false);
    Frames(1);
    EXPECT_FALSE(backend->Paused());
    EXPECT_NEAR(source->TimeSeconds(), 0.3f, 1e-4f);
}

TEST_F(AudioSourceTest, TemplateCopyTakesSettingsNotPlayback) {
    source->SetClip(music);
    source->SetVolume(0.4f);
    source->SetLoop(true);
    source->Play();
    // Copied in the middle of playback, so a copy that took over the voice or the playing state
    // would be caught.
    SceneObject& copy = world.Instantiate(source->GetObject());
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    // Both sources refer to the same clip object; the samples are not duplicated.
    EXPECT_EQ(copied->Clip(), music);
    EXPECT_FLOAT_EQ(copied->Volume(), 0.4f);
    EXPECT_TRUE(copied->Loop());
    EXPECT_FALSE(copied->IsPlaying());
    // 0 is the id that stands for no voice.
    EXPECT_EQ(copied->MainVoice(), 0u);
}

}  // namespace
}  // namespace dp
