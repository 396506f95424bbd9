/*
 * Drives a World through object and component changes and compares the exact order of the hooks
 * its components receive. Recorder writes each hook it gets to a shared log and can run a callback
 * from inside OnCreate or Update; PausedRunner does the same for updates, in paused frames as
 * well. Creation and enabling hooks run during the call that causes them, or at the end of a
 * Build, while Start, updates and the teardown of destroyed things happen inside RunFrame. Tests
 * therefore clear the log between setup and the step they examine. The log is held by pointer and
 * must be declared before the world.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace dp {
namespace {

// Records every hook it receives as "name:Hook".
class Recorder : public Cloneable<Recorder> {
public:
    // The log is borrowed, not owned; several recorders share one, which is what makes the order
    // between objects visible.
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

    // Optional actions run from inside the hook, after its line is logged, so whatever hooks they
    // set off appear after it.
    std::function<void(Recorder&)> onCreate;
    std::function<void(Recorder&)> onUpdate;

protected:
    void OnCreate() override {
        Note("OnCreate");
        if (onCreate) onCreate(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(float) override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate(float) override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnPauseChange(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* hook) { log_->push_back(name_ + ":" + hook); }
    // Instantiate copies this pointer and the name, so a clone writes to the same log under the
    // same name as its template.
    std::vector<std::string>* log_;
    std::string name_;
};

using Lines = std::vector<std::string>;

// Create and enable are logged before any frame runs. Start comes once, in the first frame, and
// the second frame has updates alone.
TEST(Lifecycle, ObjectCreatedActiveRunsCreateEnableThenStartBeforeFirstUpdate) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    world.CreateObject("a").AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnable"}));
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update",
                        "a:LateUpdate"}));
}

TEST(Lifecycle, ObjectCreatedInactiveRunsCreateOnFirstActivationOnly) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& o = world.CreateObject("a");
    // Switched off before the component is added; on an active object AddComponent would run
    // OnCreate at once.
    o.SetActive(false);
    o.AddComponent<Recorder>(&log, "a");
    world.RunFrame(0.02f);
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    // Three switches give one OnCreate but an OnEnable for each activation. Start is still owed,
    // and comes with the next frame.
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnable", "a:OnDisable", "a:OnEnable"}));
    log.clear();
    world.RunFrame(0.02f);
    EXPECT_EQ(log, (Lines{"a:Start", "a:Update", "a:LateUpdate"}));
}

// A child's own flag can be on while a parent keeps it inactive; the hooks follow the combined
// state.
TEST(Lifecycle, InactiveParentHoldsBackChildUntilParentActivates) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& parent = world.CreateObject("p");
    parent.SetActive(false);
    SceneObject& child = world.CreateObject("c", &parent);
    child.AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.AddComponent<Recorder>(&log, "p");
    parent.SetActive(true);
    // The child got its component first, yet the parent's hooks lead: activation goes down the
    // hierarchy and finishes create and enable for one object before the next.
    EXPECT_EQ(log, (Lines{"p:OnCreate", "p:OnEnable", "c:OnCreate", "c:OnEnable"}));
    EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST(Lifecycle, DestroyedDuringCreateNeverStartsButIsTornDown) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    // A component that destroys its own object as soon as it is created.
    SceneObject& self = world.CreateObject("self");
    // Inactive while the callback is installed. Added to an active object, the component would
    // have had its OnCreate before onCreate could be set.
    self.SetActive(false);
    auto& killer = self.AddComponent<Recorder>(&log, "k");
    killer.onCreate = [](Recorder& me) { me.GetWorld().Destroy(me.GetObject()); };
    // Taken while the object is alive, because the plain reference self dangles once the frame has
    // destroyed it.
    Ref<SceneObject> ref(self);
    self.SetActive(true);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    world.RunFrame(0.02f);
    EXPECT_FALSE(ref);
    int kStarts = 0, kCreates = 0, kDestroys = 0, kEnables = 0;
    for (auto& line : log) {
        kStarts += line == "k:Start";
        kCreates += line == "k:OnCreate";
        kDestroys += line == "k:OnDestroy";
        // Counts OnEnable and Update together, since neither may follow a destroy requested in
        // OnCreate, even though the object still exists until the frame ends.
        kEnables += line == "k:OnEnable" || line == "k:Update";
    }
    EXPECT_EQ(kCreates, 1);
    EXPECT_EQ(kStarts, 0);
    EXPECT_EQ(kEnables, 0);
    // OnCreate did run, so its OnDestroy is still due although the component was never enabled.
    EXPECT_EQ(kDestroys, 1);
}

TEST(Lifecycle, BuildHoldsHooksUntilEverythingIsInPlace) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    world.Build([&] {
        SceneObject& a = world.CreateObject("a");
        a.AddComponent<Recorder>(&log, "a");
        SceneObject& b = world.CreateObject("b", &a);
        b.AddComponent<Recorder>(&log, "b");
        // Without Build, the AddComponent calls above would already have logged OnCreate and
        // OnEnable for both objects.
        EXPECT_TRUE(log.empty());
    });
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnable", "b:OnCreate", "b:OnEnable"}));
}

TEST(Lifecycle, DestroyRunsDisableThenDestroyAndRefsEmptyAfterFrameEnd) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& parent = world.CreateObject("p");
    parent.AddComponent<Recorder>(&log, "p");
    SceneObject& child = world.CreateObject("c", &parent);
    auto& childRec = child.AddComponent<Recorder>(&log, "c");
    Ref<SceneObject> childRef(child);
    Ref<Recorder> recRef(childRec);
    world.RunFrame(0.02f);
    log.clear();
    // Marks the whole subtree as pending at once but frees nothing yet, so references to the child
    // still hold here.
    world.Destroy(parent);
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(parent.IsDestroyPending());
    EXPECT_TRUE(child.IsDestroyPending());
    world.RunFrame(0.02f);
    // Teardown goes in two passes, parent first in each: every OnDisable comes before the first
    // OnDestroy, so an object can still reach its parent or child while being disabled.
    EXPECT_EQ(log, (Lines{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}))
        << "objects being destroyed are not updated";
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    // An emptied Ref gives null rather than the old address.
    EXPECT_EQ(recRef.Get(), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& o = world.CreateObject("o");
    auto& a = o.AddComponent<Recorder>(&log, "a");
    o.AddComponent<Recorder>(&log, "b");
    world.RunFrame(0.02f);
    log.clear();
    Ref<Recorder> ra(a);
    // Requested before the frame, so a gets no update in it; its teardown lines come after b's
    // LateUpdate, at the end of the frame.
    world.Destroy(a);
    world.RunFrame(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_EQ(o.Components().size(), 1u);
    EXPECT_EQ(log, (Lines{"b:Update", "b:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST(Lifecycle, DisabledComponentSkipsUpdatesButKeepsObjectActive) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& o = world.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(&log, "r");
    world.RunFrame(0.02f);
    r.SetEnabled(false);
    // Cleared after SetEnabled(false), so anything that call logs is dropped and the frame itself
    // must add nothing.
    log.clear();
    world.RunFrame(0.02f);
    EXPECT_TRUE(log.empty());
    r.SetEnabled(true);
    // Enabling again does not repeat OnCreate.
    EXPECT_EQ(log, (Lines{"r:OnEnable"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    auto& spawner = world.CreateObject("s").AddComponent<Recorder>(&log, "s");
    // onUpdate runs in each frame; without this flag the second frame would spawn another object
    // and spoil its log.
    bool spawned = false;
    spawner.onUpdate = [&](Recorder& me) {
        if (spawned) return;
        spawned = true;
        me.GetWorld().CreateObject("n").AddComponent<Recorder>(&log, "n");
    };
    world.RunFrame(0.02f);
    // The new object's create and enable hooks run in the middle of the spawner's Update, but it
    // gets no Start, Update or LateUpdate in this frame.
    EXPECT_EQ(log, (Lines{"s:OnCreate", "s:OnEnable", "s:Start", "s:Update", "n:OnCreate", "n:OnEnable",
                        "s:LateUpdate"}));
    log.clear();
    world.RunFrame(0.02f);
    // Pending Starts run before the first Update of the frame, so n starts ahead of the older s.
    // After that each update pass goes in order of creation.
    EXPECT_EQ(log, (Lines{"n:Start", "s:Update", "n:Update", "s:LateUpdate", "n:LateUpdate"}));
}

TEST(Lifecycle, PauseChangeReachesActiveEnabledComponentsOnce) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    world.CreateObject("a").AddComponent<Recorder>(&log, "a");
    SceneObject& hidden = world.CreateObject("h");
    hidden.AddComponent<Recorder>(&log, "h");
    // The clear below also drops what this logs, so any line from h afterwards would be a pause
    // hook sent to an inactive object.
    hidden.SetActive(false);
    log.clear();
    world.SetApplicationPaused(true);
    // Repeats the current state, so it must send nothing; the hook reports changes, not calls.
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_EQ(log, (Lines{"a:Pause", "a:Resume"}));
}

// Runs in paused frames too, as the ad overlay does; notes Update and LateUpdate.
class PausedRunner : public Cloneable<PausedRunner> {
public:
    PausedRunner(Lines* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::function<void(PausedRunner&)> onUpdate;
    // Opts the component into updates during a paused frame, which lets one test body cover both
    // kinds of frame.
    bool RunsWhileApplicationPaused() const override { return true; }

protected:
    void Update(float) override {
        log_->push_back(name_ + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate(float) override { log_->push_back(name_ + ":LateUpdate"); }

private:
    Lines* log_;
    std::string name_;
};

TEST(Lifecycle, WhatAComponentDoesToItsObjectInUpdateHoldsForTheRestOfTheFrame) {
    // In a running frame and in a paused one: an object switched off or destroyed in one of
    // its components' Update gets no further hook this frame; a component destroyed alone
    // is skipped while its siblings go on.
    struct Case {
        const char* what;
        std::function<void(PausedRunner&)> act;
        // The whole log expected from the one frame in which act runs.
        Lines frame;
    };
    // The components a and b share an object, and z sits on another as a control. When a switches
    // off or destroys their object, b loses its Update and a its own LateUpdate. When a destroys
    // only b, which is at index 1 as the second one added, a keeps its LateUpdate.
    const Case cases[] = {
        {"deactivates its object", [](PausedRunner& c) { c.GetObject().SetActive(false); },
         Lines{"a:Update", "z:Update", "z:LateUpdate"}},
        {"destroys its object", [](PausedRunner& c) { c.GetWorld().Destroy(c.GetObject()); },
         Lines{"a:Update", "z:Update", "z:LateUpdate"}},
        {"destroys its sibling", [](PausedRunner& c) { c.GetWorld().Destroy(*c.GetObject().GetComponents<PausedRunner>()[1]); },
         Lines{"a:Update", "z:Update", "a:LateUpdate", "z:LateUpdate"}},
    };
    for (const bool paused : {false, true}) {
        for (const Case& c : cases) {
            Lines log;
            World world;
            SceneObject& o = world.CreateObject("o");
            PausedRunner& a = o.AddComponent<PausedRunner>(&log, "a");
            o.AddComponent<PausedRunner>(&log, "b");
            // Created last, so it updates after a has acted and shows that the frame carries on
            // for other objects.
            world.CreateObject("z").AddComponent<PausedRunner>(&log, "z");
            world.RunFrame(0.02f);  // everything starts
            log.clear();
            // Set after the first frame, so the action happens for the first time in the frame
            // being measured.
            a.onUpdate = c.act;
            // PausedRunner does not record pause changes, so the same expected lines serve for
            // both values.
            world.SetApplicationPaused(paused);
            world.RunFrame(0.02f);
            EXPECT_EQ(log, c.frame) << c.what << (paused ? " (paused)" : "");
        }
    }
}

TEST(Lifecycle, LookupsSeeActiveObjectsOnly) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& a = world.CreateObject("fish");
    a.SetTag("Fish");
    a.AddComponent<Recorder>(&log, "a");
    SceneObject& b = world.CreateObject("fish");
    b.SetTag("Fish");
    b.AddComponent<Recorder>(&log, "b");
    // Both objects now share a name and tag, and differ in being active; a lookup that ignored
    // this would count two.
    b.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Fish"), &a);
    EXPECT_EQ(world.FindObjectsWithTag("Fish").size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    // Passing true includes inactive objects.
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    a.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Fish"), nullptr);
    EXPECT_EQ(world.Find("fish"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    b.SetActive(true);
    // No frame runs after this, so b still exists and is active; being marked for destruction is
    // enough to hide it.
    world.Destroy(b);
    EXPECT_EQ(world.FindWithTag("Fish"), nullptr) << "an object being destroyed is not found";
}

TEST(Lifecycle, TemplateCopyClonesHierarchyAndComponentsAtPose) {
    Lines log;  // outlives the world, whose teardown still calls hooks
    World world;
    SceneObject& tmpl = world.CreateObject("Fish");
    tmpl.SetTag("Fish");
    tmpl.SetLayer(4);
    tmpl.AddComponent<Recorder>(&log, "t");
    SceneObject& fin = world.CreateObject("Fin", &tmpl);
    fin.GetTransform().SetLocalPosition({0, 1, 0});
    // Switched off after its component has already had its hooks. The clear below removes those
    // lines, so the ones checked at the end come from the copy.
    tmpl.SetActive(false);
    log.clear();

    SceneObject& copy = world.Instantiate(tmpl, {5, 0, 0}, QuatFromEuler({0, 90, 0}));
    EXPECT_FALSE(copy.ActiveSelf()) << "a copy keeps the template's own active flag";
    copy.SetActive(true);
    EXPECT_EQ(copy.Name(), "Fish");
    EXPECT_EQ(copy.Tag(), "Fish");
    EXPECT_EQ(copy.Layer(), 4);
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    SceneObject& copiedFin = copy.GetTransform().GetChild(0).GetObject();
    EXPECT_EQ(copiedFin.Name(), "Fin");
    // The fin's offset (0, 1, 0) lies along the axis of the 90 degree turn, so the rotation leaves
    // it alone: (5, 0, 0) + (0, 1, 0) = (5, 1, 0).
    glm::vec3 finWorld = copiedFin.GetTransform().Position();
    EXPECT_NEAR(finWorld.x, 5.0f, 1e-5f);
    EXPECT_NEAR(finWorld.y, 1.0f, 1e-5f);
    ASSERT_NE(copy.GetComponent<Recorder>(), nullptr);
    // The copy must own a separate component, not point at the template's.
    EXPECT_NE(copy.GetComponent<Recorder>(), tmpl.GetComponent<Recorder>());
    EXPECT_EQ(log, (Lines{"t:OnCreate", "t:OnEnable"})) << "the copy's component runs its own hooks";
}

}  // namespace
}  // namespace dp
