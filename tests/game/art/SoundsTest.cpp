/*
 * Checks the synthesised music loops and sound effects by measuring their samples directly,
 * without playing anything. Small helpers boil a clip down to one number (peak, RMS, largest step
 * or brightness), and the tests hold these against fixed limits or against another clip. The
 * table-driven tests call the generators through std::function, and SCOPED_TRACE puts the clip's
 * name on a failure. Expected loop lengths come from the shape constants, so a loop and its shape
 * have to change together.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "game/art/Sounds.h"

namespace dp::game {
namespace {

float Peak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

// The sum is kept in double because a long loop adds up a great many small squares, which a float
// total would gradually round away. The clip must have samples: an empty one divides zero by zero
// and gives NaN.
float Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The biggest jump between neighbours, used as the clip's own measure of how abrupt a step may be.
// For 0, 0.3, 0.1 it gives 0.3; fewer than two samples give 0. The jump from the last sample back
// to the first is not included.
float LargestStep(const std::vector<float>& s) {
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// How much of the signal is in fast changes: mean step over RMS. Muffled sound scores low.
float Brightness(const std::vector<float>& s) {
    // Dividing by the RMS cancels the volume: doubling the samples doubles the steps and the RMS
    // alike, so a quiet track can be compared with a loud one.
    double steps = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) steps += std::abs(s[i] - s[i - 1]);
    return static_cast<float>(steps / static_cast<double>(s.size())) / Rms(s);
}

TEST(SoundsTest, MusicLoopsAreWholeBarsAndWrapWithoutAClick) {
    struct Case { const char* name; std::function<AudioClip()> make; MusicLoopShape shape; };
    const Case cases[] = {{"menu", MenuMusic, kMenuMusicShape},
                          {"gameplay", GameplayMusic, kGameplayMusicShape},
                          {"underwater", UnderwaterMusic, kUnderwaterMusicShape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip clip = c.make();
        const auto& s = clip.Samples();
        EXPECT_EQ(clip.SampleRate(), kSoundSampleRate);
        // Fatal, because the seam checks below index the first two and last two samples.
        ASSERT_EQ(static_cast<int>(s.size()), c.shape.Samples());
        // Samples per beat times beats per minute is samples per minute. At 120 beats a minute a
        // beat must be exactly half a second of samples; a beat length that had been rounded would
        // miss the equality.
        EXPECT_EQ(c.shape.SamplesPerBeat() * c.shape.beatsPerMinute, kSoundSampleRate * 60) << "beats land on samples";
        EXPECT_LE(Peak(s), 1.0f);
        EXPECT_GT(Rms(s), 0.03f);
        // The seam from the last sample back to the first is no bigger than a step inside.
        EXPECT_LE(std::abs(s.back() - s.front()), LargestStep(s));
        // And the signal around the seam looks like the signal anywhere: compare the few
        // samples either side with a local slope estimate.
        const float local = std::abs(s[1] - s[0]) + std::abs(s[s.size() - 1] - s[s.size() - 2]);
        // The fixed 0.02 keeps a loop that is almost flat at the seam from failing on a tiny
        // difference. With a step of 0.01 on each side, the seam may jump by 0.06.
        EXPECT_LE(std::abs(s.back() - s.front()), local * 2.0f + 0.02f);
    }
    EXPECT_LT(Brightness(UnderwaterMusic().Samples()), 0.5f * Brightness(GameplayMusic().Samples())) << "under water is muffled";
}

TEST(SoundsTest, EveryScreensMusicIsHeardWithinThreeDecibelsOfTheOthers) {
    // At the volume the sound manager plays each track with.
    const float heard[] = {Rms(MenuMusic().Samples()) * kAboveWaterMusicVolume,
                           Rms(GameplayMusic().Samples()) * kAboveWaterMusicVolume,
                           Rms(UnderwaterMusic().Samples()) * kUnderwaterMusicVolume};
    const auto [quietest, loudest] = std::minmax_element(std::begin(heard), std::end(heard));
    // Turns an amplitude ratio into decibels: 3 dB lets the loudest track have about 1.41 times
    // the RMS of the quietest.
    EXPECT_LT(20.0f * std::log10(*loudest / *quietest), 3.0f) << heard[0] << " " << heard[1] << " " << heard[2];
}

TEST(SoundsTest, EffectsAreShortAudibleAndStartAndEndInSilence) {
    struct Case { const char* name; std::function<AudioClip()> make; float minSeconds, maxSeconds; };
    const Case cases[] = {
        {"click", ButtonClickSound, 0.02f, 0.2f},      {"splash", WaterSplashSound, 0.3f, 1.5f},
        {"eat", EatSound, 0.1f, 0.6f},                 {"damage", DamageSound, 0.15f, 0.8f},
        {"kick", BallKickSound, 0.1f, 0.5f},           {"bowling", BowlingSound, 0.8f, 2.5f},
        {"heal", HealSound, 0.3f, 1.5f},               {"coin", CoinSound, 0.15f, 0.6f},
        {"fanfare", LevelCompleteSound, 1.0f, 4.0f},   {"game over", GameOverSound, 0.8f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip clip = c.make();
        const auto& s = clip.Samples();
        ASSERT_FALSE(s.empty());
        EXPECT_GE(clip.LengthSeconds(), c.minSeconds);
        EXPECT_LE(clip.LengthSeconds(), c.maxSeconds);
        EXPECT_LE(Peak(s), 1.0f);
        EXPECT_GT(Peak(s), 0.5f);
        EXPECT_GT(Rms(s), 0.02f);
        // A clip that began or ended away from zero would make the output jump, which is heard as
        // a click.
        EXPECT_NEAR(s.front(), 0.0f, 1e-3f);
        EXPECT_NEAR(s.back(), 0.0f, 1e-3f);
    }
}

// The lazy clips declare their lengths before they are made; a length that did not match
// the synthesis would cut a sound short or end a one-shot early.
TEST(SoundsTest, LazyClipsMatchTheMadeOnesInNameLengthAndSamples) {
    struct Case { Sound sound; std::function<AudioClip()> make; };
    const Case cases[] = {
        {Sound::MenuMusic, MenuMusic},           {Sound::GameplayMusic, GameplayMusic},
        {Sound::UnderwaterMusic, UnderwaterMusic}, {Sound::ButtonClick, ButtonClickSound},
        {Sound::WaterSplash, WaterSplashSound},  {Sound::Eat, EatSound},
        {Sound::Damage, DamageSound},            {Sound::BallKick, BallKickSound},
        {Sound::Bowling, BowlingSound},          {Sound::Heal, HealSound},
        {Sound::Coin, CoinSound},                {Sound::LevelComplete, LevelCompleteSound},
        {Sound::GameOver, GameOverSound},
    };
    for (const Case& c : cases) {
        const AudioClipPtr lazy = LazySound(c.sound);
        const AudioClip made = c.make();
        SCOPED_TRACE(made.Name());
        EXPECT_EQ(lazy->Name(), made.Name());
        // The count is read before this test asks the lazy clip for its samples. Keep that order,
        // since the declared length is what is being checked.
        EXPECT_EQ(lazy->SampleCount(), made.Samples().size());
        EXPECT_EQ(lazy->Samples(), made.Samples());
    }
}

TEST(SoundsTest, ClipsAreTheSameEveryRun) {
    EXPECT_EQ(WaterSplashSound().Samples(), WaterSplashSound().Samples());
    EXPECT_EQ(BowlingSound().Samples(), BowlingSound().Samples());
    EXPECT_EQ(MenuMusic().Samples(), MenuMusic().Samples());
    EXPECT_NE(MenuMusic().Samples(), GameplayMusic().Samples());
}

}  // namespace
}  // namespace dp::game
