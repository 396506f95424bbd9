// Per-frame cost of the swim controller and the follow camera, in a small pool with
// walls for the sphere sweep to test against.

#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/FreeLookRig.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiSystem.h"
#include "game/art/Dolphin.h"
#include "game/gameplay/GameController.h"
#include "game/player/CameraAutoAlign.h"
#include "game/player/DolphinAnimation.h"
#include "game/player/DolphinMovement.h"
#include "game/player/PlayerControls.h"

namespace {

using namespace dp;
using namespace dp::game;

constexpr float kDt = 1.0f / 60.0f;

struct Pool {
    World world;
    Input& input = world.AddSystem<Input>();
    UiSystem& ui = world.AddSystem<UiSystem>();
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();
    AnimationSystem& animation = world.AddSystem<AnimationSystem>();
    DolphinMovement* move = nullptr;
    FreeLookRig* rig = nullptr;
    CameraAutoAlign* align = nullptr;

    Pool() {
        Log::SetStderrEnabled(false);
        SceneObject& gcObject = world.CreateObject("GameController");
        auto& gc = gcObject.AddComponent<GameController>();
        gc.SetEnabled(false);
        gc.UnderWater_Panel = &world.CreateObject("UnderWater_Panel").AddComponent<Image>();
        auto& stick = world.CreateObject("Joystick").AddComponent<Joystick>();
        SceneObject& camera = world.CreateObject("MainCamera");
        camera.SetTag("MainCamera");
        // Forty wall blocks round a 60 x 60 pool, none close to the dolphin.
        for (int i = 0; i < 40; ++i) {
            SceneObject& wall = world.CreateObject("Wall");
            const float a = static_cast<float>(i) * 0.157f;
            wall.GetTransform().SetPosition({30.0f * std::sin(a), 0.0f, 30.0f * std::cos(a)});
            wall.AddComponent<BoxCollider>().size = {5.0f, 10.0f, 1.0f};
        }
        const Model model = BuildDolphin(DolphinColours::ClassicGrey);
        SceneObject& dolphin = world.CreateObject("Dolphin");
        dolphin.SetActive(false);
        PlayerControls controls;
        controls.joystick = &stick;
        controls.viewCamera = &camera;
        controls.model = &model;
        move = &AttachPlayerControls(dolphin, controls);
        dolphin.SetActive(true);
        dolphin.GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
        gc.Player = &dolphin;
        gc.Characters.push_back(&dolphin);
        GameController::instance = &gc;

        SceneObject& rigObject = world.CreateObject("FreeLookCamera");
        align = &AttachFollowCamera(rigObject, &camera);
        rig = rigObject.GetComponent<FreeLookRig>();
        input.SetAxis("Horizontal", 0.3f);
        input.SetAxis("Vertical", 0.9f);
        for (int i = 0; i < 10; ++i) world.RunFrame(kDt);  // settle: bindings, colliders, speed
    }
};

// One swimming step: shaped input and animator, movement with the sweep, heading, bank, pitch.
void BM_DolphinMovementStep(benchmark::State& state) {
    Pool pool;
    DolphinMovement& m = *pool.move;
    for (auto _ : state) {
        m.ProcessInput();
        m.HandleMovement();
        m.HandleRotation();
        m.HandleTilt();
        m.HandleNoseTilt();
        // Keep the dolphin in the middle of the pool so every step sweeps the same scene.
        if (glm::length(m.GetTransform().Position()) > 10.0f) m.GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
    }
    benchmark::DoNotOptimize(m.GetTransform().Position());
}
BENCHMARK(BM_DolphinMovementStep);

// One follow-camera step with two fingers dragging on the right half, then the alignment
// and the rig placing the camera.
void BM_CameraAutoAlignStep(benchmark::State& state) {
    Pool pool;
    pool.input.TouchDown(1, {900.0f, 300.0f});
    pool.input.TouchDown(2, {1100.0f, 300.0f});
    pool.world.RunFrame(kDt);
    pool.input.TouchMove(1, {901.0f, 300.0f});
    pool.input.TouchMove(2, {1101.0f, 300.0f});
    pool.world.RunFrame(kDt);  // both fingers now Moved/Stationary
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.align->HandleTouchOrMouseRotation());
        pool.align->AlignBehindDolphin();
        pool.rig->PlaceCamera();
    }
}
BENCHMARK(BM_CameraAutoAlignStep);

// A whole frame of this small world (input, physics, the two components, animation).
void BM_PoolFrame(benchmark::State& state) {
    Pool pool;
    for (auto _ : state) {
        pool.world.RunFrame(kDt);
        if (glm::length(pool.move->GetTransform().Position()) > 10.0f)
            pool.move->GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
    }
}
BENCHMARK(BM_PoolFrame);

}  // namespace
