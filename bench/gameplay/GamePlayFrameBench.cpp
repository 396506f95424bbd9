// One frame of the "GamePlay" scene headless: logic, physics, audio on the silent backend,
// animation and widgets, no renderer. Measured while a level is being played (after the
// intro, drain running), which is the frame a player spends most time in.

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/Scenes.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"

namespace {

void BM_GamePlayFrame(benchmark::State& state) {
    dp::Log::SetStderrEnabled(false);
    dp::World world;
    world.AddSystem<dp::Input>();
    world.AddSystem<dp::UiSystem>();
    world.AddSystem<dp::PhysicsWorld>();
    world.AddSystem<dp::AudioSystem>(std::make_unique<dp::SilentAudioBackend>());
    world.AddSystem<dp::AnimationSystem>();
    std::shared_ptr<dp::KeyValueStore> store(dp::KeyValueStore::OpenInMemory());
    store->SetInt("CurrentLevel", static_cast<int>(state.range(0)));
    world.Provide<dp::KeyValueStore>(store);
    world.Provide<dp::sdk::PlatformAnalytics>(std::make_shared<dp::sdk::ScriptedPlatformAnalytics>());
    dp::game::RegisterGameScenes(world);
    world.LoadSceneNow("GamePlay");
    for (int i = 0; i < 300; ++i) world.RunFrame(1.0f / 60.0f);  // past the intro
    for (auto _ : state) {
        world.RunFrame(1.0f / 60.0f);
        // Keep the level in play: the drain would end it after 20 s of frames.
        if (world.GetTime().TimeScale() == 0.0f) state.SkipWithError("level ended during the run");
    }
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
// Level 9 has the most task objects; level 0 is the tutorial; level 1 has fish flying;
// level 7 two predators patrolling and chasing. Level 8's rival races for the finish,
// which it reaches seven seconds into play, so its run is shorter.
BENCHMARK(BM_GamePlayFrame)->Arg(0)->Arg(1)->Arg(9)->Arg(7)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayFrame)->Arg(8)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

