#pragma once
// Components hold the game's logic; the engine calls their hooks at fixed moments.
//
// Hook order, per component (the world drives it; see World.h for the whole frame):
//   OnCreate()       once, when its object is first active in the hierarchy (an object
//                    created inactive runs it on its first activation); before any Start.
//                    Parents' components before children's; inside a scene build or a
//                    template copy, only after the whole build is in place.
//   OnEnable()       after OnCreate, and each time the object becomes active in the
//                    hierarchy (or the component is enabled) again.
//   Start()          once, in frame step 3, before the component's first Update.
//   Update(dt)       every frame (step 4) with the scaled delta, while active and enabled.
//   LateUpdate(dt)   every frame (step 6), after all Updates and due routines.
//   OnDisable()      when the object leaves the active hierarchy, the component is
//                    disabled, or just before destruction. Its routines stop here.
//   OnDestroy()      at the end of the frame in which Destroy was called, if OnCreate ran.
//   OnTriggerEnter/Exit(other)  from the physics step (step 2), active objects only.
//   OnPauseChange(paused)       when the application goes to or returns from the background
//                    (at the start of the first frame after the change, before anything else).
// While the application is paused no game frame runs: only components that answer
// RunsWhileApplicationPaused() get Update and LateUpdate (with dt 0), like the ad overlay
// a phone keeps drawing over a stopped game.
// An object destroyed before its first Start never gets Start, OnEnable or Update.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dp {

class SceneObject;
class Transform;
class World;

class Component : public RefTarget {
public:
    Component() = default;
    Component(const Component&) = default;  // for template copies; the engine resets the state
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    // The component's own flag; hooks run only while it and the object are active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy was called; the component goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // Starts a routine owned by this component and runs it at once to its first wait.
    // On an inactive object nothing starts (warning line) and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls `fn` after `seconds` of scaled time (never in the same frame). Belongs to this
    // component: it dies with it, and CancelCalls drops every pending one.
    void CallAfter(double seconds, std::function<void()> fn);
    void CancelCalls();
    bool HasPendingCalls() const;

    template <class T>
    T* GetComponent() const;

    // For template copies. Components made with Cloneable<> get this for free;
    // others are left out of a copy with an error line naming them.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual std::string ComponentName() const { return "Component"; }

protected:
    friend class World;
    friend class SceneObject;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(SceneObject& /*other*/) {}
    virtual void OnTriggerExit(SceneObject& /*other*/) {}
    virtual void OnPauseChange(bool /*paused*/) {}
    // True for what the platform itself runs over a paused game (ad and consent sheets).
    virtual bool RunsWhileApplicationPaused() const { return false; }

private:
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;     // OnCreate ran
    bool enabledHook_ = false;  // OnEnable ran more recently than OnDisable
    bool started_ = false;
    bool destroyPending_ = false;
    int routineCount_ = 0;  // live routines owned, so stopping them is free when there are none
    int callCount_ = 0;     // pending delayed calls owned
};

// CRTP helper that gives a component a Clone() through its copy constructor.
//   class Fish : public Cloneable<Fish> { ... };
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace dp

// Component::GetComponent<T> is defined with SceneObject; include it here so a file that
// includes only this header can still use it.
#include "engine/core/SceneObject.h"  // IWYU pragma: export
