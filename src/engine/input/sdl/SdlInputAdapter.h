#pragma once
// Turns the window loop's SDL events into our input events: keys (repeats dropped),
// mouse, fingers (SDL's big finger ids become 0, 1, 2... in the order they touch down),
// game controllers (opened when plugged in), window size and focus. Positions are flipped
// to our bottom-left origin using the Input's current screen height, so the window loop
// should keep Input::SetScreenSize up to date (window size events do it here too).
// SDL's synthetic events (a mouse made from a touch, a touch made from the mouse) are
// dropped: the Input makes its own mouse finger.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include <SDL.h>

#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

namespace dp {

class Input;

class SdlInputAdapter {
public:
    SdlInputAdapter() = default;
    ~SdlInputAdapter();
    SdlInputAdapter(const SdlInputAdapter&) = delete;
    SdlInputAdapter& operator=(const SdlInputAdapter&) = delete;

    // Pushes what `event` means into `input`. Returns true when it was an input event
    // (consumed, even if nothing was pushed), false for events the window loop handles.
    bool HandleSdlEvent(Input& input, const SDL_Event& event);

    int OpenControllerCount() const { return static_cast<int>(controllers_.size()); }

    // Hears every event pushed, in order (a recording of the run).
    void SetListener(std::function<void(const InputEvent&)> listener) { listener_ = std::move(listener); }

private:
    int FingerFor(SDL_FingerID finger, bool allocate);
    void Push(Input& input, InputEvent event);

    std::function<void(const InputEvent&)> listener_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

std::optional<Key> KeyFromSdl(SDL_Keycode key);

}  // namespace dp
