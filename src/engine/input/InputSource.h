#pragma once
// Something that feeds the Input each frame (scripted timelines, replays). The window
// loop does not need one: it pushes its converted SDL events into the Input directly.

namespace dp {

class Input;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of each frame's input step, before queued events are applied.
    virtual void Poll(Input& input, double realTimeSeconds) = 0;
};

}  // namespace dp
