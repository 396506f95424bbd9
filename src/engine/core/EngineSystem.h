#pragma once
// Engine services (physics, animation, audio, rendering, input) plug into the frame here.
// Each system is owned by the world and called at its step of the frame (see World.h).

namespace dp {

class World;
class SceneObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void OnInput(World& /*world*/) {}                           // step 1
    virtual void OnPhysics(World& /*world*/, float /*scaledDt*/) {}     // step 2
    virtual void OnAnimation(World& /*world*/, float /*scaledDt*/) {}   // step 7
    virtual void OnRender(World& /*world*/) {}                          // step 8
    // Before an object's components are torn down, so contacts can end cleanly.
    virtual void OnObjectDestroying(SceneObject& /*object*/) {}
    virtual void OnSceneLoaded(World& /*world*/) {}
};

}  // namespace dp
