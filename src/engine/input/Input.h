#pragma once
// This frame's input: touches, mouse, keys, game controller, named axes and buttons,
// and the screen size. An EngineSystem: it settles the frame's state in step 1, so every
// component sees the same input for the whole frame.
//
// Conventions
//   Positions are pixels with the origin at the bottom-left of the screen, y up.
//   Touch phases follow the usual engine rules: Began (delta 0), then Moved or Stationary
//   each frame, then Ended or Canceled for exactly one frame, after which the touch is
//   gone. A finger that goes down and up between two frames is reported Began in one frame
//   and Ended in the next, and a key or button pressed and let go between two frames is
//   "down this frame" in one and "up this frame" in the next: no press is ever lost.
//   The mouse acts as finger 0 (press = Began, drag = Moved, still = Stationary,
//   release = Ended) unless that is switched off or a real touch has been seen, which
//   means the device has a touch screen.
//   Named axes have no smoothing: keys give -1, 0 or +1, a stick its value past its dead
//   zone; the input with the largest magnitude wins. "Mouse X"/"Mouse Y" are the mouse
//   movement in pixels this frame times 0.1.
//
// Feeding it: Push() events (the window's SDL adapter), AddSource() for timelines, or the
// direct calls at the bottom for tests. Everything pushed is applied at the next input
// step, in order.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputTypes.h"
#include "engine/input/Key.h"

namespace dp {

struct AxisBinding {
    std::vector<Key> negativeKeys, positiveKeys;
    std::vector<GamepadButton> negativeButtons, positiveButtons;
    std::vector<GamepadAxis> gamepadAxes;
    float gamepadDeadZone = 0.15f;   // sticks rest a little off centre
    enum class MouseAxis { None, X, Y } mouse = MouseAxis::None;
    float mouseSensitivity = 0.1f;   // axis units per pixel
};

struct ButtonBinding {
    std::vector<Key> keys;
    std::vector<GamepadButton> gamepadButtons;
};

class Input : public EngineSystem {
public:
    // Screen 1280x720 until told otherwise; axes "Horizontal", "Vertical", "Mouse X",
    // "Mouse Y" and buttons "Jump", "Submit", "Cancel", "Pause" are bound by default.
    Input();

    // --- feeding ---------------------------------------------------------------------
    void Push(InputEvent event);
    void AddSource(std::shared_ptr<InputSource> source);
    SystemPhase Phase() const override { return SystemPhase::Input; }
    void OnInput(World& world) override;  // step 1: settles this frame once
    // Settles the frame if the world's current frame has not been settled yet; systems
    // that read input in step 1 call it so their order among the systems does not matter.
    void EnsureFrame(World& world);
    // Settles a frame now (tests and tools without a world).
    void BeginFrame(double realTimeSeconds);

    // --- touches -----------------------------------------------------------------------
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    void SetMouseAsTouch(bool enabled) { mouseAsTouch_ = enabled; }
    bool MouseActsAsTouch() const { return mouseAsTouch_ && !touchScreenSeen_; }
    // Whether the player's latest press was a finger on a touch screen rather than a key or a
    // controller button: what the screen should show hints for. False until a touch screen is used.
    bool TouchedLast() const { return touchedLast_; }

    // --- mouse -------------------------------------------------------------------------
    glm::vec2 MousePosition() const { return mousePosition_; }
    glm::vec2 MouseDelta() const { return mousePosition_ - mouseFramePosition_; }
    bool GetMouseButton(MouseButton b) const { return mouse_[Index(b)].held; }
    bool GetMouseButtonDown(MouseButton b) const { return mouse_[Index(b)].pressed; }
    bool GetMouseButtonUp(MouseButton b) const { return mouse_[Index(b)].released; }

    // --- keys and controller --------------------------------------------------------------
    bool GetKey(Key k) const { return keys_[Index(k)].held; }
    bool GetKeyDown(Key k) const { return keys_[Index(k)].pressed; }
    bool GetKeyUp(Key k) const { return keys_[Index(k)].released; }
    bool AnyKey() const;
    bool GetGamepadButton(GamepadButton b) const { return pad_[Index(b)].held; }
    bool GetGamepadButtonDown(GamepadButton b) const { return pad_[Index(b)].pressed; }
    bool GetGamepadButtonUp(GamepadButton b) const { return pad_[Index(b)].released; }
    float GetGamepadAxis(GamepadAxis a) const { return padAxes_[Index(a)]; }

    // --- named axes and buttons -------------------------------------------------------------
    // Unknown names read 0 / false with one error line per name.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    void BindAxis(std::string name, AxisBinding binding);
    void BindButton(std::string name, ButtonBinding binding);
    bool HasAxis(std::string_view name) const { return axes_.find(name) != axes_.end(); }

    // --- screen ------------------------------------------------------------------------
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);  // at once; ignored unless both are positive

    // --- direct calls (tests, tools); queued like any event ------------------------------
    void PressKey(Key k) { Push(KeyEvent{k, true}); }
    void ReleaseKey(Key k) { Push(KeyEvent{k, false}); }
    void TouchDown(int fingerId, glm::vec2 position) { Push(TouchEvent{fingerId, TouchAction::Down, position}); }
    void TouchMove(int fingerId, glm::vec2 position) { Push(TouchEvent{fingerId, TouchAction::Move, position}); }
    void TouchUp(int fingerId, glm::vec2 position) { Push(TouchEvent{fingerId, TouchAction::Up, position}); }
    void TouchCancel(int fingerId) { Push(TouchEvent{fingerId, TouchAction::Cancel, {}}); }
    void MoveMouse(glm::vec2 position) { Push(MouseMoveEvent{position}); }
    void PressMouse(MouseButton b, glm::vec2 position) { Push(MouseButtonEvent{b, true, position}); }
    void ReleaseMouse(MouseButton b, glm::vec2 position) { Push(MouseButtonEvent{b, false, position}); }
    void SetAxis(std::string axis, float value) { Push(AxisOverrideEvent{std::move(axis), value}); }
    void ClearAxis(std::string axis) { Push(AxisOverrideEvent{std::move(axis), std::nullopt}); }

private:
    struct ButtonState {
        bool held = false;
        bool pressed = false;   // went down this frame
        bool released = false;  // went up this frame
        bool releaseNextFrame = false;
    };
    struct Finger {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 framePosition{0.0f};  // where it was when this frame began
        bool beganThisFrame = true;
        bool endNextFrame = false;      // let go in the frame it went down
        bool endingNow = false;
        bool canceled = false;
        bool reportedEnd = false;
    };

    template <class E>
    static std::size_t Index(E e) { return static_cast<std::size_t>(e); }
    // Returns false when the change must wait for the next frame.
    static bool ApplyButton(ButtonState& s, bool down);
    static void StartButtonFrame(ButtonState& s);

    bool Apply(const InputEvent& event);
    bool ApplyTouch(int fingerId, TouchAction action, glm::vec2 position);
    void ReleaseEverything();
    void BuildTouches();
    const AxisBinding* FindAxis(std::string_view name) const;
    const ButtonBinding* FindButton(std::string_view name) const;
    void ReportUnknown(std::string_view kind, std::string_view name) const;

    std::vector<InputEvent> queue_;
    std::vector<InputEvent> carried_;  // could not apply in their frame
    std::vector<std::shared_ptr<InputSource>> sources_;
    std::int64_t settledFrame_ = -1;

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    bool mouseAsTouch_ = true;
    bool touchScreenSeen_ = false;
    bool touchedLast_ = false;
    bool mouseFingerDown_ = false;

    glm::vec2 mousePosition_{0.0f};
    glm::vec2 mouseFramePosition_{0.0f};
    std::array<ButtonState, static_cast<std::size_t>(MouseButton::Count)> mouse_{};
    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<ButtonState, static_cast<std::size_t>(GamepadButton::Count)> pad_{};
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> padAxes_{};

    std::map<std::string, AxisBinding, std::less<>> axes_;
    std::map<std::string, ButtonBinding, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> axisOverrides_;
    mutable std::set<std::string, std::less<>> reportedUnknown_;

    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

}  // namespace dp
