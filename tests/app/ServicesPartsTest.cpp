// The app's service plumbing in-process: the player's volumes over the game's mix, the
// count of SDK work under way on other threads, and the persistent analytics managers.
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/MixedAudioBackend.h"
#include "app/SdkWorkTracker.h"
#include "app/TrackedRemoteConfig.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsManagers.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"
#include "sdk/remoteconfig/LocalRemoteConfig.h"
#include "support/TempDir.h"

namespace dp::app {
namespace {

using namespace std::chrono_literals;

// Checks three parts of the service plumbing inside the test process. The volume test reads
// results back from the silent backend wrapped by the mixer. The SDK tests follow work through a
// shared tracker, whose dispatcher puts callbacks on a MainThreadQueue where they stay until it is
// drained. The last test follows the analytics managers through scene loads and then lets the
// platform finish its dependency check.
TEST(MixedAudio, SettingsScaleMusicAndEffectsOverTheGamesOwnVolumes) {
    const auto music = std::make_shared<AudioClip>("theme", 8000, std::vector<float>(800, 0.1f));
    const auto effect = std::make_shared<AudioClip>("coin", 8000, std::vector<float>(80, 0.1f));
    struct Case { AudioMix mix; float musicVolume; float effectVolume; };
    // The mix factors multiply the game's own volume: the first applies to both voices, the second
    // to music, the third to effects. In the second case music gets 0.3 * 0.5 * 0.8 = 0.12 and the
    // effect 1.0 * 0.5 * 1.0 = 0.5. In the last, 2 becomes 1 and -1 becomes 0, so music falls
    // silent and the effect stays at 1.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, 0.3f, 1.0f},
        {{0.5f, 0.8f, 1.0f}, 0.3f * 0.5f * 0.8f, 0.5f},
        {{1.0f, 0.0f, 0.25f}, 0.0f, 0.25f},
        {{0.0f, 1.0f, 1.0f}, 0.0f, 0.0f},
        {{2.0f, -1.0f, 1.0f}, 0.0f, 1.0f},  // out of range: clamped
    };
    for (const Case& c : cases) {
        auto silent = std::make_unique<SilentAudioBackend>();
        // Taken before the move below hands the backend to the mixer; the pointer is good only
        // while `mixed` lives, which is this pass of the loop.
        SilentAudioBackend* inner = silent.get();
        // A clip counts as music when it is the same shared object as `music`, whatever its name
        // or samples.
        MixedAudioBackend mixed(std::move(silent), c.mix, [&](const AudioClipPtr& clip) { return clip == music; });
        const VoiceId m = mixed.StartVoice(music, 0.3f, true);
        const VoiceId e = mixed.StartVoice(effect, 1.0f, false);
        ASSERT_NE(m, 0u);
        ASSERT_NE(e, 0u);
        EXPECT_FLOAT_EQ(inner->FindVoice(m)->volume, c.musicVolume);
        EXPECT_FLOAT_EQ(inner->FindVoice(e)->volume, c.effectVolume);
        // A later change by the game keeps the voice's own scale.
        mixed.SetVoiceVolume(m, 0.6f);
        // The request doubles from 0.3 to 0.6, so the result must double too: 0.12 becomes 0.24 in
        // the second case. Without the kept scale it would be 0.6.
        EXPECT_FLOAT_EQ(inner->FindVoice(m)->volume, 2.0f * c.musicVolume);
        mixed.StopVoice(e);
        mixed.SetVoiceVolume(e, 1.0f);  // stopped: ignored
        EXPECT_EQ(inner->FindVoice(e), nullptr);
    }
}

TEST(SdkWork, IdleOnlyOnceEveryBegunPieceHasPostedToTheMainThread) {
    auto tracker = std::make_shared<SdkWorkTracker>();
    MainThreadQueue queue;
    auto dispatch = tracker->MakeDispatcher(queue);
    EXPECT_TRUE(tracker->WaitUntilIdle(0ms));
    // Both pieces are begun before the worker exists, so the long wait below cannot find a count
    // of zero too early. Each dispatch on the worker then ends one of them.
    tracker->Begin();
    tracker->Begin();
    EXPECT_FALSE(tracker->WaitUntilIdle(10ms));
    // A plain int is enough: the worker only queues the lambdas, and they run in Drain on this
    // thread.
    int ran = 0;
    std::thread worker([&] {
        std::this_thread::sleep_for(20ms);
        dispatch([&] { ++ran; });
        dispatch([&] { ++ran; });
    });
    EXPECT_TRUE(tracker->WaitUntilIdle(5000ms));
    EXPECT_EQ(queue.Pending(), 2u) << "what ended the wait is queued, not yet run";
    worker.join();
    EXPECT_EQ(ran, 0);
    queue.Drain();
    EXPECT_EQ(ran, 2);
}

TEST(SdkWork, RemoteConfigCallsWithAndWithoutContinuationsAreCountedToTheirEnd) {
    Log::SetStderrEnabled(false);
    test::TempDir dir;
    std::ofstream(dir.Path() / "remote.json") << R"({"AdsData": "{}"})";
    auto tracker = std::make_shared<SdkWorkTracker>();
    MainThreadQueue queue;
    sdk::LocalRemoteConfigOptions options;
    options.dataDirectory = dir.Path() / "store";
    options.source = (dir.Path() / "remote.json").string();
    // The dispatcher and the wrapper below share one tracker, so calls begun through the wrapper
    // and completions posted by the SDK meet in the same count.
    options.dispatcher = tracker->MakeDispatcher(queue);
    auto made = sdk::LocalRemoteConfig::Create(options);
    ASSERT_TRUE(made) << made.error();
    TrackedRemoteConfig config(*made, tracker);

    auto fetch = config.Fetch(0ms);  // no continuation: still counted
    bool activated = false;
    auto activate = config.Activate([&](const sdk::RemoteConfigOperation& op) { activated = op.Succeeded(); });
    ASSERT_TRUE(tracker->WaitUntilIdle(5000ms));
    EXPECT_TRUE(fetch->IsCompleted()) << "idle means the polled operation is over too";
    EXPECT_TRUE(fetch->Succeeded());
    EXPECT_FALSE(activated) << "continuations run on the main thread only";
    queue.Drain();
    EXPECT_TRUE(activated);
    EXPECT_EQ(config.GetString("AdsData"), "{}");
}

TEST(AnalyticsManagers, SurviveLoadsAndALaterBuildRemovesItsCopies) {
    Log::SetStderrEnabled(false);
    World world;
    auto platform = std::make_shared<sdk::ScriptedPlatformAnalytics>(world.MainThread().MakeDispatcher());
    world.Provide<sdk::PlatformAnalytics>(platform);
    world.RegisterScene("A", 0, [](World& w) { w.CreateObject("PropA"); });
    world.RegisterScene("B", 1, [](World& w) {
        w.CreateObject("PropB");
        game::BuildAnalyticsManagers(w);  // a reloaded scene holding the managers again
    });

    const game::AnalyticsManagers first = game::BuildAnalyticsManagers(world);
    ASSERT_TRUE(first.byteBrew && first.fbAnalytics && first.halcyraDataManager);
    EXPECT_FALSE(first.halcyraDataManager->GetObject().ActiveInHierarchy()) << "inactive until the check is over";
    ASSERT_TRUE(world.LoadSceneNow("A"));
    world.RunFrame(0.02f);  // FbAnalytics starts the dependency check
    ASSERT_TRUE(world.LoadSceneNow("B"));
    world.RunFrame(0.02f);
    EXPECT_EQ(world.FindObjectsOfType<game::ByteBrewManager>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<game::FbAnalytics>(true).size(), 1u);
    // Passing true includes inactive objects. This manager is still inactive here, because the
    // dependency check has not been completed yet.
    EXPECT_EQ(world.FindObjectsOfType<game::HalcyraDataManager>(true).size(), 1u);
    // A count of one does not tell which object survived; comparing addresses shows it is the
    // first build's and not scene B's copy.
    EXPECT_EQ(game::ByteBrewManager::Instance.Get(), first.byteBrew.Get());
    EXPECT_EQ(game::FbAnalytics::instance.Get(), first.fbAnalytics.Get());
    ASSERT_TRUE(first.halcyraDataManager);

    ASSERT_TRUE(platform->CompleteDependencyCheck(sdk::DependencyStatus::Available));
    // The platform was given the world's main-thread dispatcher, so its answer takes effect
    // through world frames and not inside the call above.
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
    EXPECT_TRUE(first.halcyraDataManager->GetObject().ActiveInHierarchy());
    EXPECT_EQ(game::HalcyraDataManager::Instance.Get(), first.halcyraDataManager.Get());
}

}  // namespace
}  // namespace dp::app
