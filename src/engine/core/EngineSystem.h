#pragma once
// Engine services (physics, animation, audio, rendering, input) plug into the frame here.
// Each system is owned by the world and called at its step of the frame (see World.h).

namespace dp {

class World;
class SceneObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Before the frame starts (outside it, so a pause set here already holds for this
    // frame), with the frame time it is about to run with: where a script plays the
    // window's own events, which come in between frames.
    virtual void OnBeforeFrame(World& /*world*/, float /*unscaledDt*/) {}
    virtual void OnInput(World& /*world*/) {}                           // step 1
    virtual void OnPhysics(World& /*world*/, float /*scaledDt*/) {}     // step 2
    virtual void OnAnimation(World& /*world*/, float /*scaledDt*/) {}   // step 7
    virtual void OnRender(World& /*world*/) {}                          // step 8
    // Before an object's components are torn down, so contacts can end cleanly.
    virtual void OnObjectDestroying(SceneObject& /*object*/) {}
    virtual void OnSceneLoaded(World& /*world*/) {}
};

}  // namespace dp
