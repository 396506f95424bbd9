// Many rewarded cycles with the reward notifications raced in from another thread, as the
// SDKs deliver them: each earned reward runs its callback exactly once, on the main thread,
// and a closed-early or failed advertisement runs none.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "AdsTestSupport.h"

namespace dp::game::test {
namespace {

class AdsRewardStress : public AdsTest {};

TEST_F(AdsRewardStress, TenThousandCyclesAcrossBothSources) {
    BuildPackage();
    InitializeMediation();
    SettleDirectLoads({});
    Switches().isAdmobEnable = true;
    Log::SetStderrEnabled(false);

    constexpr int kCycles = 10000;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> runs(kCycles, 0);
    std::atomic<int> offMainThread{0};

    for (int i = 0; i < kCycles; ++i) {
        // 0: mediation earned, 1: direct rewarded earned, 2: closed early, 3: failed show.
        const int kind = i % 4;
        const bool viaDirect = kind == 1 || i % 8 == 2 || i % 8 == 7;
        if (viaDirect) {
            mediation->SetReady(AdFormat::Rewarded, "med-rewarded", false);
            Wrapper()._rewarded->LoadAd();
            ASSERT_TRUE(direct->CompleteNextLoad());
        } else {
            mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
        }
        if (kind == 3) {
            if (viaDirect) {
                direct->ThrowOnNextShow("failed");
            } else {
                mediation->ThrowOnNextShow("failed");
            }
        }
        Facade().ShowRewardedVideo([&runs, &offMainThread, mainThread, i] {
            ++runs[static_cast<std::size_t>(i)];
            if (std::this_thread::get_id() != mainThread) ++offMainThread;
        });

        const bool earned = kind == 0 || kind == 1;
        std::thread sdkThread;
        if (earned) {
            // Races the frames below, as an SDK thread races the main loop.
            sdkThread = std::thread([this, viaDirect] {
                if (viaDirect) {
                    direct->EarnReward();
                } else {
                    mediation->DeliverReward("med-rewarded");
                }
            });
        }
        for (int frame = 0; frame < 100 && earned && runs[static_cast<std::size_t>(i)] == 0; ++frame) {
            world.RunFrame(0.02f);
            if (runs[static_cast<std::size_t>(i)] == 0) std::this_thread::yield();
        }
        if (sdkThread.joinable()) sdkThread.join();
        world.RunFrame(0.02f);
        if (!viaDirect) mediation->DeliverHidden(AdFormat::Rewarded, "med-rewarded");
        // The ad closed; whatever the direct unit reloaded is left pending.
        while (direct->PendingLoadCount() > 0) direct->FailNextLoad({3, "No fill", "test"});

        ASSERT_EQ(runs[static_cast<std::size_t>(i)], earned ? 1 : 0) << "cycle " << i << " kind " << kind;
    }
    EXPECT_EQ(offMainThread.load(), 0);
    world.RunFrame(0.02f);
    for (int i = 0; i < kCycles; ++i) ASSERT_EQ(runs[static_cast<std::size_t>(i)], (i % 4 < 2) ? 1 : 0) << i;
}

}  // namespace
}  // namespace dp::game::test
