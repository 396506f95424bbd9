#pragma once
// The one place SDL events are read: each becomes our input events (keys, repeats dropped;
// mouse; fingers, SDL's big finger ids becoming 0, 1, 2... in the order they touch down;
// game controllers, opened when plugged in; window size and focus) and what it asks of the
// window itself (WindowSignal.h: close, focus, minimise, resize, the F11 / Alt+Enter and F1
// shortcuts). Positions are flipped to our bottom-left origin using the Input's current
// screen height, so the window should keep Input::SetScreenSize up to date (window size
// events do it here too). SDL's synthetic events (a mouse made from a touch, a touch made
// from the mouse) are dropped: the Input makes its own mouse finger.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include <SDL.h>

#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/WindowSignal.h"

namespace dp {

class Input;

class SdlInputAdapter {
public:
    SdlInputAdapter() = default;
    ~SdlInputAdapter();
    SdlInputAdapter(const SdlInputAdapter&) = delete;
    SdlInputAdapter& operator=(const SdlInputAdapter&) = delete;

    // Pushes what `event` means into `input` and returns what it asks of the window.
    WindowSignal HandleSdlEvent(Input& input, const SDL_Event& event);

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
