// Lazy clips: known length before any sample exists, made once however many threads ask,
// and never made by a backend that does not play them.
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

}  // namespace
}  // namespace dp
