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

TEST(VoiceMixer, SumsVoicesAtTheirVolumesAndClampsTheSumOnce) {
    const std::vector<std::int16_t> loud(4, 30000);
    const std::vector<std::int16_t> quiet{1000, -1000, 2000, -2000};
    const std::vector<std::int16_t> against(4, -30000);
    struct Case {
        const char* name;
        std::vector<std::pair<const std::vector<std::int16_t>*, float>> voices;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"one voice at half", {{&quiet, 0.5f}}, {500, -500, 1000, -1000}},
        {"two voices add", {{&quiet, 1.0f}, {&quiet, 0.25f}}, {1250, -1250, 2500, -2500}},
        // Clamping after each voice would give 32767 - 30000 here, and depend on the order.
        {"overflow cancelled by a later voice", {{&loud, 1.0f}, {&loud, 1.0f}, {&against, 1.0f}}, {30000, 30000, 30000, 30000}},
        {"overflow flattens", {{&loud, 1.0f}, {&loud, 1.0f}}, {32767, 32767, 32767, 32767}},
        {"volume above one is one, NaN is silence", {{&quiet, 7.0f}, {&loud, std::nanf("")}}, {1000, -1000, 2000, -2000}},
        {"no voice is silence", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceMixer mixer(8);
        for (const auto& [samples, volume] : c.voices) ASSERT_GE(mixer.Start(samples->data(), samples->size(), volume, false), 0);
        EXPECT_EQ(Mixed(mixer, 4), c.expected);
    }
}

TEST(VoiceMixer, OneShotsEndAndFreeTheirSlotWhileLoopsStartOver) {
    const std::vector<std::int16_t> shot{10, 20, 30};
    const std::vector<std::int16_t> loop{1, 2};
    VoiceMixer mixer(2);
    const int a = mixer.Start(shot.data(), shot.size(), 1.0f, false);
    const int b = mixer.Start(loop.data(), loop.size(), 1.0f, true);
    EXPECT_EQ(Mixed(mixer, 7), (std::vector<std::int16_t>{11, 22, 31, 2, 1, 2, 1}));
    EXPECT_FALSE(mixer.Playing(a));
    EXPECT_TRUE(mixer.Playing(b));
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(mixer.Start(shot.data(), shot.size(), 1.0f, false), a) << "the ended one-shot's slot is free again";
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{12, 21})) << "the loop carried on where it was";
}

TEST(VoiceMixer, VoicesRunOnAcrossTheMixersBlocks) {
    // Longer than the mixer's block and not a multiple of it: a ramp shows any sample
    // dropped or repeated at a block's edge.
    std::vector<std::int16_t> ramp(300);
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
    const int later = mixer.Start(shot.data(), shot.size(), 1.0f, false);   // asked for while paused
    EXPECT_EQ(Mixed(mixer, 3), (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(mixer.PlayingCount(), 2);
    mixer.SetPaused(false);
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
    mixer.StopAllFrom(a.data());
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{7, 7}));
    mixer.SetVolume(first, 1.0f);   // a stopped slot: no voice comes back
    mixer.Stop(99);                 // no such slot
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<std::int16_t>{7}));
}

}  // namespace
}  // namespace dp
