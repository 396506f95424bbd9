// One physics step with N moving trigger spheres among 100 static boxes.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

// Calls the physics system directly instead of running whole frames, so the timing holds the
// sphere moves and the step, not the rest of a world frame.
void BM_PhysicsStep(benchmark::State& state) {
    const int spheres = static_cast<int>(state.range(0));
    dp::World world;
    auto& physics = world.AddSystem<dp::PhysicsWorld>();
    // 100 boxes on a 10 x 10 grid, 4 units apart.
    for (int i = 0; i < 100; ++i) {
        dp::SceneObject& box = world.CreateObject("box");
        // The remainder picks the column and the quotient the row: box 37 lands at x 28, z 12. The
        // grid spans 0 to 36 on both axes.
        box.GetTransform().SetPosition({static_cast<float>(i % 10) * 4.0f, 0.0f, static_cast<float>(i / 10) * 4.0f});
        box.AddComponent<dp::BoxCollider>().size = {1.5f, 1.5f, 1.5f};
    }
    std::vector<dp::Transform*> movers;
    for (int i = 0; i < spheres; ++i) {
        dp::SceneObject& s = world.CreateObject("sphere");
        s.AddComponent<dp::SphereCollider>().isTrigger = true;
        movers.push_back(&s.GetTransform());
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        for (int i = 0; i < spheres; ++i) {
            // Offsets each sphere along the path, so that they spread out instead of moving as
            // one.
            const float phase = static_cast<float>(i) * 0.37f;
            // Centre 18 and radius 18 keep both coordinates within 0 to 36, the extent of the box
            // centres, so overlaps keep changing.
            movers[static_cast<std::size_t>(i)]->SetPosition(
                {18.0f + 18.0f * std::sin(0.5f * t + phase), 0.0f, 18.0f + 18.0f * std::cos(0.3f * t + phase * 1.3f)});
        }
        physics.OnPhysics(world, 0.02f);  // exactly one fixed step
    }
    state.counters["steps"] = static_cast<double>(physics.StepCount());
}

BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kNanosecond);

}  // namespace
