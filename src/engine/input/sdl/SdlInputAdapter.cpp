/*
 * Turns one SDL event at a time into this engine's input events and reports back what the event
 * asks of the window. HandleSdlEvent switches on the event type, uses the small lookup functions
 * to translate SDL's codes, and sends the results through Push, which tells the listener before
 * the Input. Two maps carry state between calls: the fingers now touching and the controllers now
 * open. Both rely on seeing an event's start before its end, so a finger's motion or a pad's
 * removal without a known start is dropped.
 */
#include "engine/input/sdl/SdlInputAdapter.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace dp {

namespace {

// Sint16 runs from -32768 to 32767, so dividing by 32767 makes the positive end exactly 1. The
// negative end comes out just past -1, and the clamp brings it back into range.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

std::optional<GamepadAxis> PadAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

// Buttons without a counterpart here, such as the guide button, give nullopt, and the caller then
// pushes nothing while still reporting the event as input.
std::optional<GamepadButton> PadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: return std::nullopt;
    }
}

std::optional<MouseButton> Mouse(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

}  // namespace

// The three range checks work by offset, so they need the letters, digits and function keys in Key
// to stay in unbroken runs in SDL's order. For example, SDLK_c - SDLK_a is 2, and Key::A plus 2 is
// Key::C. Keys outside the ranges and the switch give nullopt.
std::optional<Key> KeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;  // a phone's back button
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        default: return std::nullopt;
    }
}

// The map owns the open handles, and each is closed once because the adapter can't be copied. SDL
// must still be running at this point, so destroy the adapter before shutting SDL down.
SdlInputAdapter::~SdlInputAdapter() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

// Returns the small id for an SDL finger, or -1 if it is unknown and allocate is false. Freed ids
// are reused: with fingers 0 and 1 down, lifting 0 and touching again gives the new finger 0,
// while the other stays 1.
int SdlInputAdapter::FingerFor(SDL_FingerID finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;  // lowest id not in use, as phones number fingers
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& p) { return p.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

// The listener must run first, because the event is moved into the Input afterwards. The test is
// needed since calling an empty std::function throws.
void SdlInputAdapter::Push(Input& input, InputEvent event) {
    if (listener_) listener_(event);
    input.Push(std::move(event));
}

WindowSignal SdlInputAdapter::HandleSdlEvent(Input& input, const SDL_Event& event) {
    // The size is read anew for each event, so positions after a resize are flipped with the new
    // height. At height 720, a mouse y of 100 becomes 620.
    const auto width = static_cast<float>(input.ScreenWidth());
    const auto height = static_cast<float>(input.ScreenHeight());
    auto flip = [height](float x, float y) { return glm::vec2(x, height - y); };
    WindowSignal consumed;
    consumed.input = true;

    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat != 0) return consumed;
            const SDL_Keycode sym = event.key.keysym.sym;
            const bool down = event.type == SDL_KEYDOWN;
            WindowSignal signal = consumed;
            // KMOD_ALT matches either Alt key. Keypad Enter is a different keycode, so Alt with it
            // is passed on as an ordinary Key::Enter.
            if (down && (sym == SDLK_F11 || (sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
                signal.toggleFullscreen = true;
                return signal;  // Alt+Enter must not also press the Enter binding
            }
            // Repeats have already returned above, so holding F1 asks for the toggle once per
            // press.
            signal.toggleHelp = down && sym == SDLK_F1;
            if (auto key = KeyFromSdl(sym)) Push(input, KeyEvent{*key, down});
            return signal;
        }
        case SDL_MOUSEMOTION:
            // SDL also reports a touch as mouse movement; letting that through would count one
            // finger twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return consumed;
            Push(input, MouseMoveEvent{flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
            return consumed;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) return consumed;
            if (auto b = Mouse(event.button.button))
                Push(input, MouseButtonEvent{*b, event.type == SDL_MOUSEBUTTONDOWN,
                                            flip(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
            return consumed;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return consumed;
            // Only a touch-down may claim a new id.
            const int id = FingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (id < 0) return consumed;  // motion or lift of a finger we never saw go down
            // Finger positions arrive as fractions of the window, not pixels, so they are scaled
            // as well as flipped. On a 1280 by 720 screen, (0.25, 0.1) becomes (320, 648).
            const glm::vec2 p(event.tfinger.x * width, (1.0f - event.tfinger.y) * height);
            const TouchAction action = event.type == SDL_FINGERDOWN   ? TouchAction::Down
                                       : event.type == SDL_FINGERUP ? TouchAction::Up
                                                                    : TouchAction::Move;
            Push(input, TouchEvent{id, action, p});
            // The id is released only after the Up event has been pushed with it, and is then free
            // for the next finger.
            if (action == TouchAction::Up) fingers_.erase(event.tfinger.fingerId);
            return consumed;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, but in the removal event it is an instance id. The
            // map is therefore keyed by the instance id, looked up once the pad is open.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad == nullptr) return consumed;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (controllers_.count(id) != 0) {
                // SDL counts opens of the same pad, so this close only undoes the second open and
                // the stored handle stays valid.
                SDL_GameControllerClose(pad);  // opened twice: keep the first handle
                return consumed;
            }
            controllers_[id] = pad;
            return consumed;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(event.cdevice.which);
            if (it == controllers_.end()) return consumed;
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            // An unplugged pad must not leave the stick pushed or a button held.
            for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
                Push(input, GamepadAxisEvent{static_cast<GamepadAxis>(a), 0.0f});
            // Pad events carry no controller id, so all pads drive one shared set of controls, and
            // this lets go of the whole set.
            for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
                Push(input, GamepadButtonEvent{static_cast<GamepadButton>(b), false});
            return consumed;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto axis = PadAxis(event.caxis.axis);
            if (!axis) return consumed;
            float v = AxisValue(event.caxis.value);
            // Pushing a stick fully up gives a raw -32768, which AxisValue makes -1 and this turns
            // into +1. Triggers and the x axes keep their sign.
            if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) v = -v;  // SDL's y grows downward
            Push(input, GamepadAxisEvent{*axis, v});
            return consumed;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = PadButton(event.cbutton.button))
                Push(input, GamepadButtonEvent{*b, event.type == SDL_CONTROLLERBUTTONDOWN});
            return consumed;
        case SDL_WINDOWEVENT: {
            // Starts from a blank signal rather than `consumed`, so window events are not reported
            // as input.
            WindowSignal signal;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    input.SetScreenSize(event.window.data1, event.window.data2);  // at once: later events flip with it
                    // Pushed as well as set directly, so the listener hears the new size in order
                    // with the other events.
                    Push(input, ScreenSizeEvent{event.window.data1, event.window.data2});
                    signal.resized = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Focus loss goes both ways: the event makes the Input let go of what is held,
                    // and the signal tells the app.
                    Push(input, FocusLostEvent{});
                    signal.change = WindowChange::FocusLost;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: signal.change = WindowChange::FocusGained; break;
                case SDL_WINDOWEVENT_MINIMIZED: signal.change = WindowChange::Minimised; break;
                case SDL_WINDOWEVENT_RESTORED:
                // A minimised window can come back straight to maximised, so both count as
                // Restored.
                case SDL_WINDOWEVENT_MAXIMIZED: signal.change = WindowChange::Restored; break;
                default: break;
            }
            return signal;
        }
        case SDL_QUIT: {
            WindowSignal signal;
            signal.close = true;
            return signal;
        }
        default:
            return {};
    }
}

}  // namespace dp
