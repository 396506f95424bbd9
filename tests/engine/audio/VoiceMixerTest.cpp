/*
 * Checks VoiceMixer with no audio device or thread: each test starts voices over its own 16-bit
 * buffers, pulls output through Mixed and compares the samples. A voice's place advances by the
 * number of samples pulled, so several short pulls show one sound in stages. Start is handed a raw
 * pointer and a count, so the tests keep their sample vectors alive for as long as they mix. It
 * returns a slot number from 0 up, or -1 when it takes no voice, and later calls name the voice by
 * that slot.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/VoiceMixer.h"

namespace dp {
namespace {

std::vector<std::int16_t> Mixed(VoiceMixer& mixer, std::size_t count) {
    std::vector<std::int16_t> out(count, 12345);   // junk: every sample must be written
    mixer.Mix(out.data(), out.size());
    return out;
}

TEST(VoiceMixer, SumsVoicesAtTheirVolumesAndLimitsTheSumOnce) {
    const std::vector<std::int16_t> loud(4, 20000);
    const std::vector<std::int16_t> quiet{1000, -1000, 2000, -2000};
    const std::vector<std::int16_t> against(4, -20000);
    const auto ceiling = static_cast<std::int16_t>(VoiceMixer::kCeiling);
    struct Case {
        const char* name;
        // Pointers to the vectors above, which live to the end of the test, so the addresses given
        // to Start stay valid.
        std::vector<std::pair<const std::vector<std::int16_t>*, float>> voices;
        std::vector<std::int16_t> expected;
    };
    // Expected values are the plain sum of sample times volume: 1000 at 1.0 plus 1000 at 0.25
    // gives 1250. In the cancelled case, 20000 + 20000 - 20000 must come out as 20000; clamping to
    // 32767 after the second voice would leave 12767.
    const Case cases[] = {
        {"one voice at half", {{&quiet, 0.5f}}, {500, -500, 1000, -1000}},
        {"two voices add", {{&quiet, 1.0f}, {&quiet, 0.25f}}, {1250, -1250, 2500, -2500}},
        // Limiting after each voice would turn this down, and depend on the order.
        {"overflow cancelled by a later voice", {{&loud, 1.0f}, {&loud, 1.0f}, {&against, 1.0f}}, {20000, 20000, 20000, 20000}},
        {"overflow is held at the ceiling", {{&loud, 1.0f}, {&loud, 1.0f}}, {ceiling, ceiling, ceiling, ceiling}},
        {"volume above one is one, NaN is silence", {{&quiet, 7.0f}, {&loud, std::nanf("")}}, {1000, -1000, 2000, -2000}},
        {"no voice is silence", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mixer for each case, so gain the limiter took away in one overflow case cannot
        // still be recovering in the next.
        VoiceMixer mixer(8);
        for (const auto& [samples, volume] : c.voices) ASSERT_GE(mixer.Start(samples->data(), samples->size(), volume, false), 0);
        EXPECT_EQ(Mixed(mixer, 4), c.expected);
    }
}

TEST(VoiceMixer, TheLimiterKeepsEveryLoudMomentUnderFullScaleAndThenLetsTheMixBackUp) {
    // Music under two full-scale effects that land together: the sum runs past full scale
    // for a tenth of a second, then the effects end and the music goes on alone.
    constexpr int kRate = 44100;
    // 88200 samples of music against 4410 of bang.
    std::vector<std::int16_t> music(2 * kRate), bang(kRate / 10);
    for (std::size_t i = 0; i < music.size(); ++i)
        music[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 220.0 * static_cast<double>(i) / kRate));
    // Both effects play this same buffer from the same start, so their peaks coincide: up to 65534
    // before the music is added, about twice full scale.
    for (std::size_t i = 0; i < bang.size(); ++i)
        bang[i] = static_cast<std::int16_t>(32767.0 * std::sin(2.0 * 3.14159265 * 90.0 * static_cast<double>(i) / kRate));
    VoiceMixer mixer(4);
    // Release is set to 8820 samples. The bangs end at sample 4410 and the tail checked below
    // begins at 86200, which leaves more than nine release lengths for the gain to return.
    mixer.SetReleaseSamples(kRate / 5);
    ASSERT_GE(mixer.Start(music.data(), music.size(), 1.0f, false), 0);
    ASSERT_GE(mixer.Start(bang.data(), bang.size(), 1.0f, false), 0);
    ASSERT_GE(mixer.Start(bang.data(), bang.size(), 1.0f, false), 0);
    const std::vector<std::int16_t> out = Mixed(mixer, music.size());

    int atFullScale = 0, loudest = 0;
    for (std::int16_t s : out) {
        atFullScale += (s >= 32767 || s <= -32767) ? 1 : 0;
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    EXPECT_EQ(atFullScale, 0);
    // The one extra step leaves room for rounding to whole samples.
    EXPECT_LE(loudest, static_cast<int>(VoiceMixer::kCeiling) + 1);
    EXPECT_GT(loudest, static_cast<int>(VoiceMixer::kCeiling) - 400) << "limited, not turned down by far more than needed";
    // Under the bang the music is ducked with it; two seconds on it plays as it was written.
    for (std::size_t i = out.size() - 2000; i < out.size(); ++i) EXPECT_NEAR(out[i], music[i], 2) << "sample " << i;
}

TEST(VoiceMixer, OneShotsEndAndFreeTheirSlotWhileLoopsStartOver) {
    const std::vector<std::int16_t> shot{10, 20, 30};
    const std::vector<std::int16_t> loop{1, 2};
    VoiceMixer mixer(2);
    const int a = mixer.Start(shot.data(), shot.size(), 1.0f, false);
    const int b = mixer.Start(loop.data(), loop.size(), 1.0f, true);
    // The loop wraps under the shot: 10+1, 20+2, 30+1, then the loop alone with 2, 1, 2, 1.
    EXPECT_EQ(Mixed(mixer, 7), (std::vector<std::int16_t>{11, 22, 31, 2, 1, 2, 1}));
    EXPECT_FALSE(mixer.Playing(a));
    EXPECT_TRUE(mixer.Playing(b));
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(mixer.Start(shot.data(), shot.size(), 1.0f, false), a) << "the ended one-shot's slot is free again";
    // Seven samples into a loop of two leaves it at its second value, so the restarted shot gives
    // 10+2 and 20+1.
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{12, 21})) << "the loop carried on where it was";
}

TEST(VoiceMixer, VoicesRunOnAcrossTheMixersBlocks) {
    // Longer than the mixer's block and not a multiple of it: a ramp shows any sample
    // dropped or repeated at a block's edge.
    std::vector<std::int16_t> ramp(300);
    // Values stay below 300, far under the ceiling, so the limiter cannot alter them. The 1000
    // samples pulled wrap the loop at 300, 600 and 900 and stop partway through the fourth pass.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i);
    VoiceMixer mixer(1);
    mixer.Start(ramp.data(), ramp.size(), 1.0f, true);
    const std::vector<std::int16_t> out = Mixed(mixer, 1000);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], static_cast<std::int16_t>(i % 300)) << i;
}

TEST(VoiceMixer, PausedIsSilenceAndEveryVoiceKeepsItsPlace) {
    const std::vector<std::int16_t> shot{1, 2, 3, 4};
    VoiceMixer mixer(2);
    mixer.Start(shot.data(), shot.size(), 1.0f, false);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{1, 2}));
    mixer.SetPaused(true);
    // Start still hands out a slot during a pause; the voice counts as playing but waits at its
    // first sample.
    const int later = mixer.Start(shot.data(), shot.size(), 1.0f, false);   // asked for while paused
    EXPECT_EQ(Mixed(mixer, 3), (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(mixer.PlayingCount(), 2);
    mixer.SetPaused(false);
    // The first voice resumes at 3 while the later one begins at 1: 3+1, 4+2, then the later voice
    // alone with 3 and 4.
    EXPECT_EQ(Mixed(mixer, 4), (std::vector<std::int16_t>{4, 6, 3, 4}));
    EXPECT_FALSE(mixer.Playing(later));
}

TEST(VoiceMixer, SlotsAreBoundedAndStoppedByTheSamplesTheyPlay) {
    const std::vector<std::int16_t> a{100, 100};
    const std::vector<std::int16_t> b{7, 7};
    VoiceMixer mixer(3);
    EXPECT_EQ(mixer.Start(nullptr, 4, 1.0f, false), -1);
    EXPECT_EQ(mixer.Start(a.data(), 0, 1.0f, false), -1);
    const int first = mixer.Start(a.data(), a.size(), 1.0f, true);
    mixer.Start(b.data(), b.size(), 1.0f, true);
    mixer.Start(a.data(), a.size(), 1.0f, true);
    EXPECT_EQ(mixer.Start(b.data(), b.size(), 1.0f, true), -1) << "every slot busy";
    // Voices are matched by sample address, so both loops over a end in one call, whichever slots
    // they hold, and the one over b plays on.
    mixer.StopAllFrom(a.data());
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{7, 7}));
    mixer.SetVolume(first, 1.0f);   // a stopped slot: no voice comes back
    mixer.Stop(99);                 // no such slot
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<std::int16_t>{7}));
}

}  // namespace
}  // namespace dp
