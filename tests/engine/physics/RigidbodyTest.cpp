/*
 * Checks how bodies move under PhysicsWorld: launches, gravity, time scale, resting contact,
 * teleports and deactivation. Scene builds the objects, and RunSeconds drives the world in frames
 * whose length may differ from the fixed physics step of 0.02 seconds. Results are compared with
 * the equations of free fall, so the tolerances leave room for stepping error. Settings are
 * changed between frames and must take effect in the steps that follow.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace dp {
namespace {

// The ball launcher's launch velocity: reach `target` from `start` in `seconds` under the
// world's vertical gravity.
glm::vec3 LaunchVelocity(glm::vec3 start, glm::vec3 target, float seconds, const PhysicsWorld& physics) {
    // Only vertical gravity is used and it is taken as pointing down, so the upward speed must add
    // 0.5 * g * t² to the climb. The flight time must not be zero.
    const float g = std::fabs(physics.Gravity().y);
    return {(target.x - start.x) / seconds, ((target.y - start.y) + 0.5f * g * seconds * seconds) / seconds,
            (target.z - start.z) / seconds};
}

struct Scene {
    World world;
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();

    SceneObject& Ball(glm::vec3 at) {
        SceneObject& o = world.CreateObject("ball");
        o.GetTransform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = 0.25f;
        o.AddComponent<Rigidbody>();
        return o;
    }
    SceneObject& Floor() {
        SceneObject& o = world.CreateObject("floor");
        o.GetTransform().SetPosition({0, -0.5f, 0});
        o.AddComponent<BoxCollider>().size = {40, 1, 40};  // top face at y = 0
        return o;
    }
    void RunSeconds(double seconds, float frame) {
        // Rounding matters because 1/30 as a float is slightly too large: 2 / (1/30) comes to just
        // under 60, and truncating would lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) world.RunFrame(frame);
    }
};

TEST(Rigidbody, LaunchedBallReachesItsGoalAtTheFlightTime) {
    struct Case {
        glm::vec3 goal;
        float seconds;
        float frame;
    };
    for (const Case& c : {Case{{12, 2, 0}, 3.0f, 1.0f / 60.0f}, Case{{-3, 5, 8}, 1.5f, 0.02f},
                          Case{{4, -1, 4}, 2.0f, 1.0f / 30.0f}}) {
        SCOPED_TRACE(testing::Message() << "goal " << c.goal.x << "," << c.goal.y << "," << c.goal.z);
        Scene s;
        SceneObject& ball = s.Ball({0, 0, 0});
        const glm::vec3 v = LaunchVelocity({0, 0, 0}, c.goal, c.seconds, s.physics);
        ball.GetComponent<Rigidbody>()->SetVelocity(v);
        s.RunSeconds(c.seconds, c.frame);
        // Steps depend on elapsed time and not on frames: the first case runs 180 frames but 150
        // steps, the last 60 frames but 100 steps.
        EXPECT_EQ(s.physics.StepCount(), std::lround(c.seconds / 0.02));
        const glm::vec3 p = ball.GetTransform().Position();
        EXPECT_NEAR(p.x, c.goal.x, 0.01f);
        EXPECT_NEAR(p.y, c.goal.y, 0.01f);
        EXPECT_NEAR(p.z, c.goal.z, 0.01f);
        const glm::vec3 vEnd = ball.GetComponent<Rigidbody>()->Velocity();
        // Gravity alone changes the vertical speed: in the first case 15.38 - 9.81 * 3 = -14.05.
        EXPECT_NEAR(vEnd.y, v.y + s.physics.Gravity().y * c.seconds, 0.01f);
    }
}

TEST(Rigidbody, LaunchFormulaMatchesTheWorkedNumbers) {
    Scene s;
    const glm::vec3 v = LaunchVelocity({0, 0, 0}, {12, 2, 0}, 3.0f, s.physics);
    EXPECT_NEAR(v.x, 4.0f, 1e-4f);
    // (2 + 0.5 * 9.81 * 9) / 3 = 46.145 / 3 = 15.3817.
    EXPECT_NEAR(v.y, 15.3817f, 1e-3f);
    EXPECT_NEAR(v.y * 1.3f, 20.0f, 0.01f);
}

TEST(Rigidbody, TimeScaleZeroFreezesBodiesAndResumingContinues) {
    Scene s;
    SceneObject& ball = s.Ball({0, 10, 0});
    // One step first, so the ball is already falling when time stops.
    s.world.RunFrame(0.02f);
    const float y0 = ball.GetTransform().Position().y;
    const std::int64_t steps = s.physics.StepCount();
    s.world.GetTime().SetTimeScale(0.0f);
    s.RunSeconds(1.0, 0.02f);
    // Exact equality, as not even a tiny step may run while the scale is 0.
    EXPECT_EQ(ball.GetTransform().Position().y, y0);
    EXPECT_EQ(s.physics.StepCount(), steps);
    s.world.GetTime().SetTimeScale(1.0f);
    s.RunSeconds(0.2, 0.02f);
    // Ten more steps cover about 0.2 units of fall, so a drop of 0.1 shows that motion resumed.
    EXPECT_LT(ball.GetTransform().Position().y, y0 - 0.1f);
}

TEST(Rigidbody, HalfTimeScaleRunsHalfTheSteps) {
    Scene s;
    s.Ball({0, 10, 0});
    s.world.GetTime().SetTimeScale(0.5f);
    s.RunSeconds(1.0, 0.02f);
    // 50 frames of 0.02 seconds at half scale add up to 0.5 seconds, which is 25 steps.
    EXPECT_EQ(s.physics.StepCount(), 25);
}

TEST(Rigidbody, LongFrameRunsAtMostTheCappedNumberOfSteps) {
    Scene s;
    s.Ball({0, 10, 0});
    s.world.RunFrame(2.0f);
    EXPECT_EQ(s.physics.StepCount(), s.physics.Settings().maxStepsPerFrame);
    // A backlog kept from the long frame would make this short one run more than a single step.
    s.world.RunFrame(0.02f);
    EXPECT_EQ(s.physics.StepCount(), s.physics.Settings().maxStepsPerFrame + 1) << "the excess is dropped";
}

TEST(Rigidbody, GravityFlagKinematicFlagAndWorldGravity) {
    Scene s;
    SceneObject& floating = s.Ball({0, 10, 0});
    floating.GetComponent<Rigidbody>()->useGravity = false;
    SceneObject& held = s.Ball({5, 10, 0});
    held.GetComponent<Rigidbody>()->isKinematic = true;
    SceneObject& sideways = s.Ball({-5, 10, 0});
    // Gravity is replaced after the bodies exist, so it must reach bodies already in the world.
    s.physics.SetGravity({2, 0, 0});
    EXPECT_EQ(s.physics.Gravity(), glm::vec3(2, 0, 0));
    s.RunSeconds(1.0, 0.02f);
    EXPECT_FLOAT_EQ(floating.GetTransform().Position().y, 10.0f);
    EXPECT_EQ(held.GetTransform().Position(), glm::vec3(5, 10, 0));
    EXPECT_NEAR(sideways.GetTransform().Position().x, -5.0f + 1.0f, 0.01f);  // ½ a t²
    EXPECT_NEAR(sideways.GetTransform().Position().y, 10.0f, 1e-4f);
}

TEST(Rigidbody, FallingBallComesToRestOnAStaticFloor) {
    Scene s;
    s.Floor();
    SceneObject& ball = s.Ball({0, 3, 0});
    // The fall of 2.75 units takes about 0.75 seconds; the rest of the time lets the ball settle
    // with its centre one radius above the floor.
    s.RunSeconds(3.0, 0.02f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.05f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.2f);
}

TEST(Rigidbody, WaitingTaskObjectTurnedSolidAndFallingLandsOnTheFloor) {
    // A task object waits as a kinematic trigger without gravity, then is released.
    Scene s;
    s.Floor();
    SceneObject& task = s.world.CreateObject("task");
    task.GetTransform().SetPosition({1, 2, 1});
    auto& box = task.AddComponent<BoxCollider>();
    box.isTrigger = true;
    auto& body = task.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    s.RunSeconds(0.5, 0.02f);
    EXPECT_EQ(task.GetTransform().Position(), glm::vec3(1, 2, 1));

    // The flags are changed on live components, and the next step has to turn the waiting trigger
    // into a falling solid.
    box.isTrigger = false;
    body.isKinematic = false;
    body.useGravity = true;
    s.RunSeconds(2.0, 0.02f);
    // The box is 1 high, so at rest its centre is 0.5 above the floor.
    EXPECT_NEAR(task.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBodyAndVelocitySurvivesDeactivation) {
    Scene s;
    SceneObject& ball = s.Ball({0, 0, 0});
    auto& body = *ball.GetComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    s.RunSeconds(1.0, 0.02f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 1.0f, 1e-3f);
    ball.GetTransform().SetPosition({0, 5, 0});
    s.RunSeconds(1.0, 0.02f);
    // The teleport sets x back to 0 and one second at speed 1 brings it to 1; a body that ignored
    // the move would be at 2.
    EXPECT_NEAR(ball.GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f, 1e-4f);
    ball.SetActive(false);
    // Time passes while the ball is inactive, so the velocity has to be kept over several steps
    // and not just over the switch.
    s.RunSeconds(0.5, 0.02f);
    ball.SetActive(true);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST(Rigidbody, RigidbodyWithoutCollidersFallsButTouchesNothing) {
    Scene s;
    s.Floor();
    SceneObject& dust = s.world.CreateObject("dust");
    dust.GetTransform().SetPosition({0, 1, 0});
    dust.AddComponent<Rigidbody>();
    s.RunSeconds(1.0, 0.02f);
    // 1 - 4.905 = -3.905 lies far below the floor's top, so the body fell straight through.
    EXPECT_NEAR(dust.GetTransform().Position().y, 1.0f - 0.5f * 9.81f, 0.01f);
    // The sweep reaches down to 5 - 4 - 0.5 = 0.5, which stops above the floor, so the floor
    // cannot be the hit.
    EXPECT_FALSE(s.physics.SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, 4.0f).has_value());
}

}  // namespace
}  // namespace dp
