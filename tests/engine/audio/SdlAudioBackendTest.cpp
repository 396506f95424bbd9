#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/World.h"

namespace dp {
namespace {

AudioClipPtr Tone(const char* name, int sampleRate, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 20 < 10) ? 2.0f : -2.0f;  // clipped on purpose
    return std::make_shared<const AudioClip>(name, sampleRate, std::move(samples));
}

class SdlAudioBackendTest : public ::testing::Test {
protected:
    // The tests run on SDL's dummy driver: no sound card needed, same code path.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(SdlAudioBackendTest, OpensOnceAndPlaysThroughAudioSources) {
    auto opened = SdlAudioBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_GT((*opened)->DeviceFrequencyHz(), 0);

    auto second = SdlAudioBackend::Open();
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error(), "the audio device is already open");

    SdlAudioBackend* mixer = opened->get();
    World world;
    world.AddSystem<AudioSystem>(std::move(*opened));
    auto& source = world.CreateObject("Music").AddComponent<AudioSource>();
    // A clip at another rate than the device is converted, not played at the wrong speed.
    source.SetClip(Tone("loop", 22050, 1.0f));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Tone("blip", 44100, 1.0f), 0.0f);
    EXPECT_NE(source.MainVoice(), 0u);
    EXPECT_EQ(mixer->PlayingVoiceCount(), 2);
    EXPECT_EQ(mixer->CachedClipCount(), 2u);

    source.Stop();
    EXPECT_EQ(mixer->PlayingVoiceCount(), 0);
    EXPECT_FALSE(source.IsPlaying());
}

// A device that cannot open leaves nothing behind: the next open starts SDL's audio afresh
// (here with another driver) and gets its device.
TEST_F(SdlAudioBackendTest, AFailedOpenCanBeFollowedByAGoodOne) {
    const std::string driver = std::getenv("SDL_AUDIODRIVER") != nullptr ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
    auto failed = SdlAudioBackend::Open();
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error().rfind("audio device: ", 0), 0u) << failed.error();
    // Still on the disk driver, the bad file would fail this one too.
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    auto opened = SdlAudioBackend::Open();
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_NE((*opened)->StartVoice(Tone("after", 44100, 0.1f), 1.0f, false), 0u);
}

TEST_F(SdlAudioBackendTest, BusyChannelsAndStaleVoicesAreHandled) {
    SdlAudioSettings settings;
    settings.voices = 2;
    auto opened = SdlAudioBackend::Open(settings);
    ASSERT_TRUE(opened) << opened.error();
    SdlAudioBackend& mixer = **opened;
    const AudioClipPtr clip = Tone("long", 44100, 2.0f);

    const VoiceId a = mixer.StartVoice(clip, 1.0f, true);
    const VoiceId b = mixer.StartVoice(clip, 1.0f, true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_EQ(mixer.StartVoice(clip, 1.0f, true), 0u) << "no free voice";
    EXPECT_EQ(mixer.StartVoice(std::make_shared<const AudioClip>(), 1.0f, false), 0u) << "empty clip";

    mixer.StopVoice(a);
    const VoiceId c = mixer.StartVoice(clip, 1.0f, true);  // reuses a's slot
    ASSERT_NE(c, 0u);
    mixer.StopVoice(a);  // stale id: must not halt c
    EXPECT_EQ(mixer.PlayingVoiceCount(), 2);
    mixer.StopVoice(b);
    mixer.StopVoice(c);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

// The dummy driver's thread mixes all along: voices started, re-levelled, stopped and
// pruned from the main thread meanwhile must leave the mix and the books consistent.
TEST_F(SdlAudioBackendTest, VoicesChangeWhileTheDeviceMixes) {
    SdlAudioSettings settings;
    settings.voices = 4;
    settings.bufferFrames = 64;   // many callbacks in the time the loop runs
    auto opened = SdlAudioBackend::Open(settings);
    ASSERT_TRUE(opened) << opened.error();
    SdlAudioBackend& device = **opened;
    const AudioClipPtr loop = Tone("loop", 44100, 0.05f);
    std::vector<VoiceId> live;
    const Uint64 end = SDL_GetTicks64() + 300;
    for (int i = 0; SDL_GetTicks64() < end; ++i) {
        // A short one-shot nobody keeps: it ends on the audio thread, and its clip leaves
        // the cache on a later start while other voices still play.
        device.StartVoice(Tone("blip", 44100, 0.002f), 0.5f, false);
        if (live.size() < 2) live.push_back(device.StartVoice(loop, 0.2f, true));
        device.SetVoiceVolume(live.front(), static_cast<float>(i % 10) / 10.0f);
        if (i % 3 == 0) {
            device.StopVoice(live.front());
            live.erase(live.begin());
        }
        SDL_Delay(1);
    }
    EXPECT_LE(device.PlayingVoiceCount(), 4);
    for (VoiceId v : live) device.StopVoice(v);
    // The last one-shots end on the audio thread within a few callbacks.
    const Uint64 deadline = SDL_GetTicks64() + 2000;
    while (device.PlayingVoiceCount() != 0 && SDL_GetTicks64() < deadline) SDL_Delay(1);
    EXPECT_EQ(device.PlayingVoiceCount(), 0);
}

TEST_F(SdlAudioBackendTest, ClipsNobodyHoldsLeaveTheCache) {
    auto opened = SdlAudioBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    SdlAudioBackend& mixer = **opened;
    {
        AudioClipPtr temporary = Tone("temporary", 44100, 0.1f);
        mixer.StopVoice(mixer.StartVoice(temporary, 1.0f, false));
    }
    const AudioClipPtr kept = Tone("kept", 44100, 0.1f);
    mixer.StartVoice(kept, 1.0f, false);
    EXPECT_EQ(mixer.CachedClipCount(), 1u);
}

TEST_F(SdlAudioBackendTest, APlayedLazyClipKeepsOnlyTheDevicesCopy) {
    auto opened = SdlAudioBackend::Open();
    ASSERT_TRUE(opened) << opened.error();
    SdlAudioBackend& mixer = **opened;
    int made = 0;
    const auto clip = std::make_shared<const AudioClip>("lazy", 44100, 4410, [&made] {
        ++made;
        return std::vector<float>(4410, 0.25f);
    });
    mixer.StopVoice(mixer.StartVoice(clip, 1.0f, false));
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(clip->ReleaseSamples()) << "the floats went once the device's copy was made";
    EXPECT_NE(mixer.StartVoice(clip, 1.0f, false), 0u) << "played again from the device's copy";
    EXPECT_EQ(made, 1) << "without making the samples again";
}


// A clip prepared ahead (kept as 16-bit) converts to exactly what the float clip does,
// straight from its 16-bit samples: no float copy is made on the way.
TEST(SdlAudioConversion, APreparedClipConvertsToTheSameSoundWithoutFloatsAgain) {
    const std::vector<float> wave{0.5f, -2.0f, std::nanf(""), 1.0f, -0.25f, 0.123456f, -0.999f, 3e-5f};
    int made = 0;
    const AudioClip lazy("lazy", 44100, wave.size(), [&] {
        ++made;
        return wave;
    });
    lazy.Prepare();
    ASSERT_EQ(made, 1);
    const AudioClip plain("plain", 44100, wave);
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const Result<std::vector<std::uint8_t>> fromLazy = SdlAudioBackend::ConvertClip(lazy, AUDIO_S16SYS, channels, 44100);
        const Result<std::vector<std::uint8_t>> fromPlain = SdlAudioBackend::ConvertClip(plain, AUDIO_S16SYS, channels, 44100);
        ASSERT_TRUE(fromLazy) << fromLazy.error();
        ASSERT_TRUE(fromPlain) << fromPlain.error();
        EXPECT_EQ(*fromLazy, *fromPlain);
    }
    EXPECT_TRUE(lazy.WithPcm16([](const std::vector<std::int16_t>&) {})) << "still 16-bit only";
    EXPECT_EQ(made, 1);
}

TEST(SdlAudioConversion, ClipsBecomeTheDeviceFormatClampedOnEveryChannel) {
    const AudioClip clip("c", 44100, {0.5f, -2.0f, std::nanf(""), 1.0f, -0.25f});
    const std::vector<std::int16_t> mono{16384, -32767, 0, 32767, -8192};
    for (int channels : {1, 2}) {
        const Result<std::vector<std::uint8_t>> converted = SdlAudioBackend::ConvertClip(clip, AUDIO_S16SYS, channels, 44100);
        ASSERT_TRUE(converted) << converted.error();
        const std::vector<std::uint8_t>& pcm = *converted;
        ASSERT_EQ(pcm.size(), mono.size() * static_cast<std::size_t>(channels) * 2) << channels;
        std::vector<std::int16_t> got(pcm.size() / 2);
        std::memcpy(got.data(), pcm.data(), pcm.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], mono[i / static_cast<std::size_t>(channels)]) << channels << " channels, value " << i;
    }
    // Other formats and rates go through SDL's converter, clamped first.
    const Result<std::vector<std::uint8_t>> converted = SdlAudioBackend::ConvertClip(clip, AUDIO_F32SYS, 1, 44100);
    ASSERT_TRUE(converted) << converted.error();
    const std::vector<std::uint8_t>& floats = *converted;
    ASSERT_EQ(floats.size(), 5 * sizeof(float));
    float first[2];
    std::memcpy(first, floats.data(), sizeof first);
    EXPECT_FLOAT_EQ(first[0], 0.5f);
    EXPECT_FLOAT_EQ(first[1], -1.0f);
    const AudioClip second("s", 44100, std::vector<float>(44100, 0.25f));
    const Result<std::vector<std::uint8_t>> resampled = SdlAudioBackend::ConvertClip(second, AUDIO_S16SYS, 1, 22050);
    ASSERT_TRUE(resampled) << resampled.error();
    EXPECT_NEAR(static_cast<double>(resampled->size()), 22050.0 * 2, 64.0) << "a second at the device's rate";
}

}  // namespace
}  // namespace dp
