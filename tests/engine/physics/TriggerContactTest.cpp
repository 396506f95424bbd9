/*
 * Checks when trigger contacts begin and end and who is told. Each test places overlapping or
 * passing colliders, runs frames of one physics step each, and compares the recorder's lines,
 * whose order matters. Contacts are worked out during the step, so changes to position, layer,
 * shape or activity show up only after the next frame. The log is often cleared in between so that
 * only the lines from the change under test remain.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContactRecorder.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace dp {
namespace {

using Lines = std::vector<std::string>;
// Equal to the fixed physics step, so each frame runs one step.
constexpr float kStep = 0.02f;

struct Scene {
    Lines log;  // declared first: the world's teardown still reports contacts into it
    World world;
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();

    // No Rigidbody is added, so these contacts come from plain colliders moved through their
    // transforms.
    SceneObject& Sphere(const std::string& name, glm::vec3 at, bool trigger) {
        SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<SphereCollider>().isTrigger = trigger;
        o.AddComponent<test::ContactRecorder>(&log);
        return o;
    }
    SceneObject& Box(const std::string& name, glm::vec3 at, bool trigger) {
        SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().isTrigger = trigger;
        o.AddComponent<test::ContactRecorder>(&log);
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kStep);
    }
};

// A contact is expected when at least one of the two colliders is a trigger.
struct PassCase {
    const char* name;
    bool sphereTrigger;
    bool boxTrigger;
    bool reported;
};

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

// A unit sphere (radius 0.5) crosses a unit box at the origin, 0.1 per frame: the two
// overlap while |z| < 1.
TEST_P(TriggerPass, OneEnterAndOneExitPerContactOnBothObjects) {
    const PassCase& c = GetParam();
    Scene s;
    SceneObject& sphere = s.Sphere("sphere", {0, 0, -3}, c.sphereTrigger);
    s.Box("box", {0, 0, 0}, c.boxTrigger);
    // 99 lies outside the path from -3 to 3, so an event that never comes fails the upper bounds
    // below.
    float enteredAt = 99.0f;
    float exitedAt = 99.0f;
    for (int frame = 0; frame <= 60; ++frame) {
        const float z = -3.0f + 0.1f * static_cast<float>(frame);
        sphere.GetTransform().SetPosition({0, 0, z});
        // Lines added after this index belong to this frame, which ties each event to the sphere's
        // z.
        const std::size_t before = s.log.size();
        s.world.RunFrame(kStep);
        for (std::size_t i = before; i < s.log.size(); ++i) {
            if (s.log[i] == "box enter sphere") enteredAt = z;
            if (s.log[i] == "box exit sphere") exitedAt = z;
        }
    }
    if (!c.reported) {
        // The message is built only when the check fails, so front() is not called on an empty
        // log.
        EXPECT_TRUE(s.log.empty()) << s.log.front();
        return;
    }
    // Registration order: the sphere was made first, so it hears first.
    EXPECT_EQ(s.log, (Lines{"sphere enter box", "box enter sphere", "sphere exit box", "box exit sphere"}));
    // Touching surfaces count as a contact.
    EXPECT_GE(enteredAt, -1.0f - 1e-3f);
    // The surfaces meet exactly at z = -1, where rounding can go either way, so the contact may
    // begin there or one frame later at -0.9.
    EXPECT_LE(enteredAt, -0.9f + 1e-3f);
    EXPECT_GE(exitedAt, 1.0f - 1e-3f);
    // For the same reason the exit comes at 1.0 or one frame later at 1.1.
    EXPECT_LE(exitedAt, 1.1f + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerPass,
                         ::testing::Values(PassCase{"TriggerThroughSolid", true, false, true},
                                           PassCase{"SolidThroughTrigger", false, true, true},
                                           PassCase{"TriggerThroughTrigger", true, true, true},
                                           PassCase{"SolidThroughSolid", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Round the corner of a unit box: the sphere's bounds overlap the box's all the way, but
// at the corner the surfaces are 0.07 apart, so the pair that stays in the broadphase
// must still report the gap and the second touch.
TEST(TriggerContacts, PartingWhileTheBoundsStillOverlapEndsTheContact) {
    Scene s;
    SceneObject& sphere = s.Sphere("sphere", {0, 0, 0.9f}, true);
    s.Box("box", {0, 0, 0}, false);
    // At (0.9, 0.9) the box corner (0.5, 0.5) is 0.566 from the centre, just beyond the radius of
    // 0.5. The last point is repeated to show that a lasting contact adds no lines.
    const glm::vec3 path[] = {{0, 0, 0.9f}, {0.9f, 0, 0.9f}, {0.9f, 0, 0}, {0.9f, 0, 0}};
    std::vector<std::size_t> linesAfter;
    for (const glm::vec3& at : path) {
        sphere.GetTransform().SetPosition(at);
        s.world.RunFrame(kStep);
        linesAfter.push_back(s.log.size());
    }
    EXPECT_EQ(s.log, (Lines{"sphere enter box", "box enter sphere", "sphere exit box", "box exit sphere",
                            "sphere enter box", "box enter sphere"}));
    EXPECT_EQ(linesAfter, (std::vector<std::size_t>{2, 4, 6, 6})) << "one change per move, none while it stays";
}

TEST(TriggerContacts, DeactivationEndsTheContactAtTheNextStepAndReactivationStartsANewOne) {
    Scene s;
    SceneObject& fish = s.Sphere("fish", {0, 0, 0}, false);
    s.Box("reach", {0, 0, 0}, true);
    s.Frames(2);
    ASSERT_EQ(s.log, (Lines{"fish enter reach", "reach enter fish"}));
    s.log.clear();

    fish.SetActive(false);
    EXPECT_TRUE(s.log.empty()) << "exits wait for the physics step";
    // Three frames and not one, so an exit repeated on later steps would show.
    s.Frames(3);
    // The inactive side takes no calls; the active side hears of it once.
    EXPECT_EQ(s.log, (Lines{"reach exit fish"}));
    s.log.clear();

    fish.SetActive(true);
    // The second frame would reveal a duplicate enter after the first one.
    s.Frames(2);
    EXPECT_EQ(s.log, (Lines{"fish enter reach", "reach enter fish"}));
}

TEST(TriggerContacts, DisablingTheColliderComponentEndsTheContact) {
    Scene s;
    SceneObject& coin = s.Sphere("coin", {0, 0, 0}, true);
    s.Box("dolphin", {0, 0, 0}, false);
    s.Frames(1);
    s.log.clear();
    // The object itself stays active, so it still hears its own exit, unlike an object that was
    // deactivated.
    coin.GetComponent<SphereCollider>()->SetEnabled(false);
    s.Frames(2);
    EXPECT_EQ(s.log, (Lines{"coin exit dolphin", "dolphin exit coin"}));
}

TEST(TriggerContacts, DestroyingEitherSideEndsTheContactOnceWithAnExitToBoth) {
    // Both directions are tried because the destroyed side has to receive its exit too.
    for (const bool destroyTrigger : {true, false}) {
        SCOPED_TRACE(destroyTrigger ? "trigger destroyed" : "solid destroyed");
        Scene s;
        SceneObject& trigger = s.Sphere("trigger", {0, 0, 0}, true);
        SceneObject& solid = s.Box("solid", {0, 0, 0}, false);
        s.Frames(1);
        s.log.clear();
        // These references must not be used after the next frame, when the object may be gone.
        SceneObject& doomed = destroyTrigger ? trigger : solid;
        s.world.Destroy(doomed);
        s.Frames(1);
        // The order stays that of registration, whichever side is destroyed.
        EXPECT_EQ(s.log, (Lines{"trigger exit solid", "solid exit trigger"}));
        s.Frames(3);
        EXPECT_EQ(s.log.size(), 2u) << "no further contacts after the destruction";
    }
}

TEST(TriggerContacts, ObjectDeactivatedThenDestroyedBeforeTheStepGetsOneExit) {
    Scene s;
    SceneObject& fish = s.Sphere("fish", {0, 0, 0}, true);
    s.Box("dolphin", {0, 0, 0}, false);
    s.Frames(1);
    s.log.clear();
    fish.SetActive(false);
    // Both calls end the same contact before a step runs. The fish is already inactive, so only
    // the dolphin hears of it, and only once.
    s.world.Destroy(fish);
    s.Frames(3);
    EXPECT_EQ(s.log, (Lines{"dolphin exit fish"}));
}

TEST(TriggerContacts, DestroyingOnlyTheColliderComponentEndsTheContact) {
    Scene s;
    SceneObject& coin = s.Sphere("coin", {0, 0, 0}, true);
    s.Box("dolphin", {0, 0, 0}, false);
    s.Frames(1);
    s.log.clear();
    // Only the collider goes; the coin and its recorder live on and can take the exit.
    s.world.Destroy(*coin.GetComponent<SphereCollider>());
    s.Frames(2);
    EXPECT_EQ(s.log, (Lines{"coin exit dolphin", "dolphin exit coin"}));
}

TEST(TriggerContacts, TemplateCopiesCarryWorkingColliders) {
    Scene s;
    SceneObject& fishTemplate = s.Sphere("fish", {50, 0, 0}, true);
    fishTemplate.SetActive(false);
    s.Box("dolphin", {0, 0, 0}, false);
    // The template is inactive and 50 units away, so any contact must come from the copy.
    // glm::quat takes w first, which makes this the identity rotation.
    SceneObject& copy = s.world.Instantiate(fishTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    copy.SetName("copy");
    copy.SetActive(true);
    s.Frames(1);
    // The dolphin was registered before the copy, so it hears first. The copy's line also shows
    // that its recorder writes to the same log.
    EXPECT_EQ(s.log, (Lines{"dolphin enter copy", "copy enter dolphin"}));
}

TEST(TriggerContacts, LayersThatDoNotCollideReportNoContacts) {
    Scene s;
    s.physics.SetLayersCollide(2, 5, false);
    SceneObject& a = s.Sphere("a", {0, 0, 0}, true);
    SceneObject& b = s.Box("b", {0, 0, 0}, false);
    // The layers are set before the first step, so the pair is never checked on its default
    // layers.
    a.SetLayer(2);
    b.SetLayer(5);
    s.Frames(2);
    EXPECT_TRUE(s.log.empty());
    b.SetLayer(4);  // moving a layer is picked up like any other change
    s.Frames(1);
    EXPECT_EQ(s.log, (Lines{"a enter b", "b enter a"}));
}

TEST(TriggerContacts, ChangedShapeAndScaleAreUsedAtTheNextStep) {
    Scene s;
    SceneObject& probe = s.Sphere("probe", {0, 0, 2.0f}, true);
    s.Box("wall", {0, 0, 0}, false);
    s.Frames(1);
    EXPECT_TRUE(s.log.empty());
    // The box face is at z = 0.5. The sphere used to end at 2 - 0.5 = 1.5 and now overlaps the
    // box.
    probe.GetComponent<SphereCollider>()->radius = 1.6f;  // now reaches z = 0.4
    s.Frames(1);
    EXPECT_EQ(s.log, (Lines{"probe enter wall", "wall enter probe"}));
    s.log.clear();
    // The scale multiplies the radius, 1.6 * 0.5 = 0.8, and leaves the position at z = 2.
    probe.GetTransform().SetLocalScale(glm::vec3(0.5f));  // radius 0.8: reaches only z = 1.2
    s.Frames(1);
    EXPECT_EQ(s.log, (Lines{"probe exit wall", "wall exit probe"}));
}

TEST(TriggerContacts, CapsuleUsesItsHeightAlongLocalY) {
    Scene s;
    SceneObject& pole = s.world.CreateObject("pole");
    pole.GetTransform().SetPosition({0, 0, 0});
    auto& capsule = pole.AddComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = 0.25f;
    // The height includes the round caps. If they were added on top, the pole would reach 2.25 and
    // touch the higher sphere, whose lowest point is 2.2.
    capsule.height = 4.0f;  // reaches y = ±2
    pole.AddComponent<test::ContactRecorder>(&s.log);
    SceneObject& high = s.Sphere("high", {0, 2.3f, 0}, false);  // radius 0.5: touches
    s.Sphere("higher", {0, 2.7f, 0}, false);                     // clear of the cap
    s.Frames(1);
    EXPECT_EQ(s.log, (Lines{"pole enter high", "high enter pole"}));
    (void)high;
}

TEST(TriggerContacts, ContactsInsideATriggerCallbackDoNotCorruptTheStep) {
    // A handler that deactivates the other object and spawns a new trigger, as pickups do.
    struct Picker : Component {
        // Set by the test after the component is added and before any frame runs.
        World* world = nullptr;
        int picked = 0;
        void OnTriggerEnter(SceneObject& other) override {
            ++picked;
            // This changes the set of active colliders while the step is still handing out
            // contacts.
            other.SetActive(false);
            // Spawned objects do not start with "coin", so they spawn nothing more; without this
            // return each pickup would lead to another without end.
            if (other.Name().rfind("coin", 0) != 0) return;
            SceneObject& spawned = world->CreateObject("spawned");
            // It appears at the origin, inside the dolphin, and so becomes a contact of its own in
            // a later step.
            spawned.AddComponent<SphereCollider>().isTrigger = true;
        }
    };
    Scene s;
    SceneObject& dolphin = s.Box("dolphin", {0, 0, 0}, false);
    auto& picker = dolphin.AddComponent<Picker>();
    picker.world = &s.world;
    s.Sphere("coin1", {0.2f, 0, 0}, true);
    s.Sphere("coin2", {-0.2f, 0, 0}, true);
    // The first step picks up the coins, and the further ones leave time for the spawned triggers
    // to be picked up as well.
    s.Frames(4);
    EXPECT_EQ(picker.picked, 2 + 2) << "two coins, then the trigger each of them spawned";
}

}  // namespace
}  // namespace dp
