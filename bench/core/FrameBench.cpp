// One frame of a busy world: objects with a per-frame component and live routines.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

// Adds only a multiply and an add per frame: a step of 0.02 raises the angle by 1.8.
class Spinner : public dp::Component {
public:
    float angle = 0.0f;

protected:
    void Update(float dt) override { angle += 90.0f * dt; }
};

class Waiter : public dp::Component {
public:
    int wakes = 0;
    // Never returns, so the routine stays live for the whole run. With steps of 0.02, a wait of
    // 0.1 spans about five frames, so most frames leave this routine asleep.
    dp::Routine Loop() {
        for (;;) {
            co_await dp::WaitSeconds(0.1);
            ++wakes;
        }
    }

protected:
    void Start() override { StartRoutine(Loop()); }
};

void BM_Frame(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    dp::World world;
    for (int i = 0; i < objects; ++i) {
        dp::SceneObject& o = world.CreateObject("o");
        o.AddComponent<Spinner>();
        o.AddComponent<Waiter>();
    }
    world.RunFrame(0.02f);  // Start runs and routines begin
    for (auto _ : state) world.RunFrame(0.02f);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations() * objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["routines"] = static_cast<double>(world.RoutineCount());
}
// ns_per_object at each size: a cost that grows faster than the object count shows here.
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
