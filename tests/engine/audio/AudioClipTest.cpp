// Lazy clips: known length before any sample exists, made once however many threads ask,
// and never made by a backend that does not play them.
#include <cmath>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SilentAudioBackend.h"

namespace dp {
namespace {

TEST(AudioClipTest, LazyClipIsMadeOnceOnFirstUseWithItsDeclaredLength) {
    std::atomic<int> made{0};
    auto clip = std::make_shared<const AudioClip>("pad", 1000, 2500, [&made] {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));   // long enough for the others to arrive
        return std::vector<float>(2500, 0.5f);
    });
    EXPECT_FLOAT_EQ(clip->LengthSeconds(), 2.5f);
    EXPECT_EQ(made.load(), 0) << "the length alone makes nothing";

    // A headless run's backend takes the voice on the length alone.
    SilentAudioBackend silent;
    EXPECT_NE(silent.StartVoice(clip, 1.0f, false), 0u);
    EXPECT_EQ(made.load(), 0);

    std::vector<std::thread> askers;
    std::atomic<int> right{0};
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&] { right += clip->Samples().size() == 2500 && clip->Samples()[1234] == 0.5f ? 1 : 0; });
    for (auto& t : askers) t.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(right.load(), 4) << "every asker waits for the one result";

    // Copies share the made samples.
    const AudioClip copy = *clip;
    EXPECT_EQ(copy.Samples().data(), clip->Samples().data());

    // Released, they are made again, the same, when next asked for; given samples stay.
    EXPECT_TRUE(clip->ReleaseSamples());
    EXPECT_FALSE(clip->ReleaseSamples()) << "nothing left to free";
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(clip->SampleCount(), 2500u);
    EXPECT_EQ(copy.Samples(), std::vector<float>(2500, 0.5f));
    EXPECT_EQ(made.load(), 2);
    const AudioClip given("given", 1000, std::vector<float>(10, 0.25f));
    EXPECT_FALSE(given.ReleaseSamples());
    EXPECT_EQ(given.Samples().size(), 10u);
}

TEST(AudioClipTest, AMakerGivingTheWrongCountIsCutOrPadded) {
    struct Case { std::size_t declared, given; };
    for (const Case c : {Case{100, 40}, Case{100, 400}, Case{0, 10}}) {
        const AudioClip clip("odd", 1000, c.declared, [c] { return std::vector<float>(c.given, 1.0f); });
        ASSERT_EQ(clip.Samples().size(), c.declared);
        if (c.declared > c.given) {
            EXPECT_EQ(clip.Samples()[c.given - 1], 1.0f);
            EXPECT_EQ(clip.Samples()[c.given], 0.0f) << "padded with silence";
        }
    }
    SilentAudioBackend silent;
    EXPECT_EQ(silent.StartVoice(std::make_shared<const AudioClip>("empty", 1000, 0, [] { return std::vector<float>(); }),
                                1.0f, false),
              0u);
}

TEST(AudioClipTest, PreparedClipIsKeptAsSixteenBitAndGivesFloatsBackWhenAsked) {
    const std::vector<float> wave{0.5f, -2.0f, std::nanf(""), 1.0f, -0.25f, 0.1f};
    std::atomic<int> made{0};
    auto clip = std::make_shared<const AudioClip>("p", 1000, 8, [&] {
        ++made;
        return wave;   // two short: padded with silence
    });
    clip->Prepare();
    clip->Prepare();
    EXPECT_EQ(made.load(), 1);
    std::vector<std::int16_t> held;
    ASSERT_TRUE(clip->WithPcm16([&](const std::vector<std::int16_t>& pcm) { held = pcm; }));
    EXPECT_EQ(held, (std::vector<std::int16_t>{16384, -32767, 0, 32767, -8192, 3277, 0, 0}));

    // Asked for as float (a player that is not 16-bit): the same sound, within a step.
    const std::vector<float>& back = clip->Samples();
    ASSERT_EQ(back.size(), 8u);
    const float expected[] = {0.5f, -1.0f, 0.0f, 1.0f, -0.25f, 0.1f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], expected[i], 1.0f / 32767.0f) << i;
    EXPECT_FALSE(clip->WithPcm16([](const std::vector<std::int16_t>&) {})) << "float now, not both";
    EXPECT_EQ(made.load(), 1) << "not made again for it";

    // Released, it is made again from scratch; a clip made from samples is never 16-bit.
    EXPECT_TRUE(clip->ReleaseSamples());
    clip->Prepare();
    EXPECT_TRUE(clip->ReleaseSamples()) << "a prepared clip's 16-bit samples can go too";
    EXPECT_EQ(made.load(), 2);
    const AudioClip given("g", 1000, std::vector<float>(4, 0.5f));
    given.Prepare();
    EXPECT_FALSE(given.WithPcm16([](const std::vector<std::int16_t>&) {}));

    // Prepared on one thread while others ask for float: made once, every asker right.
    auto shared = std::make_shared<const AudioClip>("s", 1000, 3000, [&] {
        ++made;
        return std::vector<float>(3000, 0.5f);
    });
    std::vector<std::thread> threads;
    std::atomic<int> right{0};
    threads.emplace_back([&] { shared->Prepare(); });
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] { right += std::abs(shared->Samples().at(2999) - 0.5f) < 1e-4f ? 1 : 0; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(right.load(), 3);
    EXPECT_EQ(made.load(), 3);
}

TEST(AudioClipTest, TakenSamplesAreMovedOutOnlyWhenNoCopySharesThem) {
    // Alone: the very buffer moves out, nothing is copied.
    AudioClip alone("a", 1000, std::vector<float>(4, 0.25f));
    const float* buffer = alone.Samples().data();
    const std::vector<float> taken = std::move(alone).TakeSamples();
    EXPECT_EQ(taken.data(), buffer);
    EXPECT_EQ(taken, std::vector<float>(4, 0.25f));

    // A copy shares the samples: taking them from one leaves the other whole.
    AudioClip original("o", 1000, std::vector<float>{0.1f, 0.2f});
    const AudioClip copy = original;
    EXPECT_EQ(std::move(original).TakeSamples(), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(copy.Samples(), (std::vector<float>{0.1f, 0.2f}));

    // A lazy clip keeps its maker, so its samples are made and copied, and it can make them again.
    int made = 0;
    AudioClip lazy("l", 1000, 3, [&made] {
        ++made;
        return std::vector<float>(3, 0.5f);
    });
    EXPECT_EQ(std::move(lazy).TakeSamples(), std::vector<float>(3, 0.5f));
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace dp
