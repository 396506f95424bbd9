#pragma once
// Engine services (physics, animation, audio, rendering, input) plug into the frame here.
// Each system is owned by the world and called at its step of the frame (see World.h).
//
// Within a step, systems are called in the order of their phases, whatever order they were
// added in; systems of one phase keep the order they were added in. Every system names its
// phase, so where a new one runs is said where it is written.

#include <cstdint>

namespace dp {

class World;
class SceneObject;

enum class SystemPhase : std::uint8_t {
    Sources,    // what feeds the frame's input (scripts, the bot, a recording): before the Input
    Input,      // the Input settles the frame's keys, touches and axes
    Widgets,    // touches and the mouse reach the widgets
    Controls,   // keys and pad buttons press the on-screen controls they stand for
    Physics,
    Animation,  // poses, before the renderer's own animated parts
    Audio,
    Render,
    Services,   // the SDK stand-ins' own clocks, after the game has had its input
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual SystemPhase Phase() const = 0;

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
