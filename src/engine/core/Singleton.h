#pragma once
// Generic bases that give a component type one registered instance.
//
//   base                   creation step (OnCreate)                               survives loads
//   Singleton<T>           a live instance exists: destroy this object; else register   yes
//   SingletonScene<T>      register if Singleton<T>'s instance is empty                 no
//   SingletonInternal<T>   register if empty (no accessor)                              no
//   ROL                    nothing (an empty base)                                      -
//   SingletonPro<T>        as Singleton<T>, with its own instance                       yes
//   SingletonScenePro<T>   register if SingletonPro<T>'s instance is empty              no
//
// A derived class's creation step replaces its base's. A component that overrides
// OnCreate calls the base's first and returns if its object is now being destroyed:
//   void OnCreate() override { Singleton::OnCreate(); if (GetObject().IsDestroyPending()) return; ... }
//
// The accessor Instance() never returns empty: it returns the live instance, else the
// first active T in the world, else makes an object named after T holding a new T.

#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace dp {

namespace detail {
template <class T, class Registry>
T& FindOrCreateInstance(Ref<T>& instance) {
    if (instance) return *instance;
    World* world = World::Current();
    assert(world != nullptr && "Instance() needs a live World");
    if (T* found = world->FindObjectOfType<T>()) {
        instance = found;
        return *found;
    }
    SceneObject& object = world->CreateObject(TypeName<T>());
    T& made = object.AddComponent<T>();
    instance = &made;  // inside a scene build, OnCreate has not run yet
    return made;
}

// The surviving singleton's creation step: a newcomer next to a live instance destroys its
// own object; otherwise it registers and survives scene loads.
template <class T>
void RegisterOrRemoveSelf(Ref<T>& instance, T* self, Component& component) {
    if (instance && instance.Get() != self) {
        component.GetWorld().Destroy(component.GetObject());
        return;
    }
    instance = self;
    component.GetWorld().SurviveSceneLoads(component.GetObject());
}
}  // namespace detail

template <class T>
class Singleton : public Component {
public:
    static inline Ref<T> instance;
    static T& Instance() { return detail::FindOrCreateInstance<T, Singleton>(instance); }

protected:
    void OnCreate() override { detail::RegisterOrRemoveSelf(instance, static_cast<T*>(this), *this); }
};

template <class T>
class SingletonScene : public Singleton<T> {
protected:
    void OnCreate() override {
        if (!Singleton<T>::instance) Singleton<T>::instance = static_cast<T*>(this);
    }
};

template <class T>
class SingletonInternal : public Component {
public:
    static inline Ref<T> instance;

protected:
    void OnCreate() override {
        if (!instance) instance = static_cast<T*>(this);
    }
};

class ROL : public Component {};

template <class T>
class SingletonPro : public ROL {
public:
    static inline Ref<T> instance;
    static T& Instance() { return detail::FindOrCreateInstance<T, SingletonPro>(instance); }

protected:
    void OnCreate() override { detail::RegisterOrRemoveSelf(instance, static_cast<T*>(this), *this); }
};

template <class T>
class SingletonScenePro : public SingletonPro<T> {
protected:
    void OnCreate() override {
        if (!SingletonPro<T>::instance) SingletonPro<T>::instance = static_cast<T*>(this);
    }
};

}  // namespace dp
