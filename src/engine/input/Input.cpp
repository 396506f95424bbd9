/*
 * Turns device events into one settled picture of input per frame. Pushed events wait in a queue
 * until BeginFrame, which rolls the previous frame's state forward, polls the sources, applies
 * carried-over events and then new ones, and builds the touch list last. An event that cannot be
 * shown in this frame is refused on its way through Apply, and it and those behind it move to the
 * next frame, so their order holds. The named axis and button queries keep no values of their own:
 * they look up a binding and read the settled key, mouse and controller state when called.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dp {

namespace {

// Merges the call operators of several lambdas into one overload set, so std::visit picks the
// lambda by event type. A new alternative in InputEvent needs a handler in Apply, or the visit
// does not compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Maps NaN and both infinities to 0. It has to run before std::clamp, which would hand a NaN
// straight back.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// These are plain map entries: a later BindAxis or BindButton with the same name replaces the
// whole binding rather than adding to it.
Input::Input() {
    AxisBinding horizontal;
    horizontal.negativeKeys = {Key::A, Key::Left};
    horizontal.positiveKeys = {Key::D, Key::Right};
    horizontal.negativeButtons = {GamepadButton::DPadLeft};
    horizontal.positiveButtons = {GamepadButton::DPadRight};
    horizontal.gamepadAxes = {GamepadAxis::LeftX};
    BindAxis("Horizontal", horizontal);

    AxisBinding vertical;
    vertical.negativeKeys = {Key::S, Key::Down};
    vertical.positiveKeys = {Key::W, Key::Up};
    vertical.negativeButtons = {GamepadButton::DPadDown};
    vertical.positiveButtons = {GamepadButton::DPadUp};
    vertical.gamepadAxes = {GamepadAxis::LeftY};
    BindAxis("Vertical", vertical);

    AxisBinding mouseX;
    mouseX.mouse = AxisBinding::MouseAxis::X;
    BindAxis("Mouse X", mouseX);
    AxisBinding mouseY;
    mouseY.mouse = AxisBinding::MouseAxis::Y;
    BindAxis("Mouse Y", mouseY);

    // Bindings may share inputs: South answers to both Jump and Submit, and Escape to both Cancel
    // and Pause, so one press shows up under two names.
    BindButton("Jump", {{Key::Space}, {GamepadButton::South}});
    BindButton("Submit", {{Key::Enter}, {GamepadButton::South}});
    BindButton("Cancel", {{Key::Escape}, {GamepadButton::East}});
    BindButton("Pause", {{Key::Escape, Key::P}, {GamepadButton::Start}});
}

void Input::Push(InputEvent event) { queue_.push_back(std::move(event)); }

// A null source is dropped here because BeginFrame calls Poll on the stored pointers without a
// check.
void Input::AddSource(std::shared_ptr<InputSource> source) {
    if (source) sources_.push_back(std::move(source));
}

void Input::OnInput(World& world) { EnsureFrame(world); }

void Input::EnsureFrame(World& world) {
    const std::int64_t frame = world.GetTime().FrameCount();
    if (frame == settledFrame_) return;
    // Recorded before BeginFrame runs, so a nested EnsureFrame call for the same frame returns at
    // once instead of settling it twice.
    settledFrame_ = frame;
    BeginFrame(world.GetTime().RealTimeSeconds());
}

// Applies one up or down to a button. Press, release, press within one frame goes: held and
// pressed are set, the release is postponed through releaseNextFrame, and the second press returns
// false. In the next frame the release lands first, then the carried press, so that frame shows
// both released and pressed.
bool Input::ApplyButton(ButtonState& s, bool down) {
    if (down) {
        if (s.held) return !s.releaseNextFrame;  // a repeat is ignored; a re-press waits
        s.held = true;
        s.pressed = true;
        return true;
    }
    // An up for a button that is not held, or whose release is already due, changes nothing but
    // still counts as applied, so it does not block the queue.
    if (!s.held || s.releaseNextFrame) return true;
    if (s.pressed)
        s.releaseNextFrame = true;  // keep the press visible for a whole frame
    else {
        s.held = false;
        s.released = true;
    }
    return true;
}

// Clears last frame's edges and carries out a postponed release. It must run before events are
// applied: a carried press is refused for as long as releaseNextFrame is set.
void Input::StartButtonFrame(ButtonState& s) {
    s.pressed = false;
    s.released = false;
    if (s.releaseNextFrame) {
        s.releaseNextFrame = false;
        s.held = false;
        s.released = true;
    }
}

void Input::BeginFrame(double realTimeSeconds) {
    // Touches reported as ended last frame go first, which frees their ids for a new Down in this
    // frame.
    std::erase_if(fingers_, [](const Finger& f) { return f.reportedEnd; });
    for (Finger& f : fingers_) {
        f.framePosition = f.position;
        f.beganThisFrame = false;
        if (f.endNextFrame) {
            f.endNextFrame = false;
            f.endingNow = true;
        }
    }
    for (auto& s : keys_) StartButtonFrame(s);
    for (auto& s : mouse_) StartButtonFrame(s);
    for (auto& s : pad_) StartButtonFrame(s);
    // Taken before any of this frame's moves are applied, so MouseDelta covers the sum of them.
    mouseFramePosition_ = mousePosition_;

    // Polled before the queue is emptied, so whatever a source pushes here is still applied in
    // this frame, behind events already queued.
    for (auto& source : sources_) source->Poll(*this, realTimeSeconds);

    // Carried events are older than the queued ones and so go in front of them.
    std::vector<InputEvent> pending;
    pending.swap(carried_);
    pending.insert(pending.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (Apply(pending[i])) continue;
        // Keep order: this event and every later one wait for the next frame.
        carried_.assign(std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(i)),
                        std::make_move_iterator(pending.end()));
        break;
    }
    BuildTouches();
}

// Routes an event to the state it changes. False means it must be offered again next frame, so a
// handler that refuses must leave nothing behind that would make the second attempt act
// differently.
bool Input::Apply(const InputEvent& event) {
    return std::visit(
        Overloaded{
            [&](const KeyEvent& e) {
                if (e.key == Key::Unknown) return true;
                if (e.down) touchedLast_ = false;
                return ApplyButton(keys_[Index(e.key)], e.down);
            },
            [&](const MouseMoveEvent& e) {
                mousePosition_ = e.position;
                if (MouseActsAsTouch() && mouseFingerDown_) ApplyTouch(0, TouchAction::Move, e.position);
                return true;
            },
            [&](const MouseButtonEvent& e) {
                // Count is the size of the array, so using it as an index would read one past the
                // end.
                if (e.button == MouseButton::Count) return true;
                ButtonState& s = mouse_[Index(e.button)];
                // Checked before the touch is changed; otherwise a refused press would already
                // have started finger 0 by the time it is retried.
                if (e.down && s.held && s.releaseNextFrame) return false;
                if (e.button == MouseButton::Left && MouseActsAsTouch()) {
                    if (e.down && !mouseFingerDown_) {
                        // After click, release, click in frame 1, finger 0 is Began in frame 1 and
                        // Ended in frame 2. The second click is refused in both and begins a new
                        // touch in frame 3, with the mouse button going down in that same frame.
                        if (!ApplyTouch(0, TouchAction::Down, e.position)) return false;
                        mouseFingerDown_ = true;
                    } else if (!e.down && mouseFingerDown_) {
                        ApplyTouch(0, TouchAction::Up, e.position);
                        mouseFingerDown_ = false;
                    }
                }
                mousePosition_ = e.position;
                return ApplyButton(s, e.down);
            },
            [&](const TouchEvent& e) {
                // Touches marked fromKey move fingers without counting as proof of a touch screen,
                // so the mouse keeps acting as finger 0 and touchedLast_ is left alone.
                if (e.fromKey) return ApplyTouch(e.fingerId, e.action, e.position);
                if (!touchScreenSeen_ && mouseFingerDown_) {
                    // The device has a touch screen after all: the mouse's finger ends here.
                    ApplyTouch(0, TouchAction::Cancel, mousePosition_);
                    mouseFingerDown_ = false;
                }
                touchScreenSeen_ = true;
                if (e.action == TouchAction::Down) touchedLast_ = true;
                return ApplyTouch(e.fingerId, e.action, e.position);
            },
            [&](const GamepadAxisEvent& e) {
                if (e.axis == GamepadAxis::Count) return true;
                const bool trigger = e.axis == GamepadAxis::LeftTrigger || e.axis == GamepadAxis::RightTrigger;
                // Triggers run from 0 to 1, other axes from -1 to 1.
                padAxes_[Index(e.axis)] = std::clamp(Finite(e.value), trigger ? 0.0f : -1.0f, 1.0f);
                return true;
            },
            [&](const GamepadButtonEvent& e) {
                if (e.button == GamepadButton::Count) return true;
                if (e.down) touchedLast_ = false;
                return ApplyButton(pad_[Index(e.button)], e.down);
            },
            [&](const AxisOverrideEvent& e) {
                // An override stays in force until an event without a value removes it; losing
                // focus does not clear it.
                if (e.value)
                    axisOverrides_[e.axis] = std::clamp(Finite(*e.value), -1.0f, 1.0f);
                else if (auto it = axisOverrides_.find(e.axis); it != axisOverrides_.end())
                    axisOverrides_.erase(it);
                return true;
            },
            [&](const ScreenSizeEvent& e) {
                SetScreenSize(e.width, e.height);
                return true;
            },
            [&](const FocusLostEvent&) {
                ReleaseEverything();
                return true;
            },
        },
        event);
}

// Applies one action to the finger with this id. Only a Down can be refused, when the previous
// touch with that id is still ending; moves and ups for unknown or ending fingers are swallowed.
bool Input::ApplyTouch(int fingerId, TouchAction action, glm::vec2 position) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == fingerId; });
    const bool ending = it != fingers_.end() && (it->endNextFrame || it->endingNow || it->reportedEnd);
    switch (action) {
        case TouchAction::Down:
            if (it == fingers_.end()) {
                Finger f;
                f.id = fingerId;
                f.position = f.framePosition = position;
                fingers_.push_back(f);
                return true;
            }
            if (ending) return false;  // the same finger again: down once the old touch has ended
            it->position = position;   // a repeated down is a move
            return true;
        case TouchAction::Move:
            if (it != fingers_.end() && !ending) it->position = position;
            return true;
        case TouchAction::Up:
        case TouchAction::Cancel:
            if (it == fingers_.end() || ending) return true;
            // A cancel keeps the last known position, since TouchCancel sends a zero position that
            // would make the touch jump to the corner.
            if (action == TouchAction::Up) it->position = position;
            it->canceled = action == TouchAction::Cancel;
            // A finger that began in this frame must first be reported as Began, so its end waits
            // for the next BeginFrame.
            if (it->beganThisFrame)
                it->endNextFrame = true;
            else
                it->endingNow = true;
            return true;
    }
    return true;
}

// Lets go of everything as if each input had been released, with fingers ending as Canceled.
// Presses made in this same frame still get their frame before the release shows. The results of
// ApplyButton can be ignored because an up is never refused.
void Input::ReleaseEverything() {
    for (auto& s : keys_) ApplyButton(s, false);
    for (auto& s : mouse_) ApplyButton(s, false);
    for (auto& s : pad_) ApplyButton(s, false);
    padAxes_.fill(0.0f);
    for (Finger& f : fingers_) {
        if (f.endNextFrame || f.endingNow || f.reportedEnd) continue;
        f.canceled = true;
        if (f.beganThisFrame)
            f.endNextFrame = true;
        else
            f.endingNow = true;
    }
    mouseFingerDown_ = false;
}

// Rebuilds the public list from the fingers and moves an ending finger on to reportedEnd, so its
// final phase appears in one frame and BeginFrame removes it in the next.
void Input::BuildTouches() {
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Movement within the first frame goes into the position but not the delta: down at x 100
        // and moved to 110 gives Began at 110, and the next frame measures from 110.
        if (f.beganThisFrame) {
            t.phase = TouchPhase::Began;
        } else if (f.endingNow) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.deltaPosition = f.position - f.framePosition;
            f.endingNow = false;
            f.reportedEnd = true;
        } else {
            t.deltaPosition = f.position - f.framePosition;
            t.phase = (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches_.push_back(t);
    }
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Looks at the keyboard alone; mouse and controller buttons do not count.
bool Input::AnyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& s) { return s.held; });
}

void Input::BindAxis(std::string name, AxisBinding binding) { axes_[std::move(name)] = std::move(binding); }
void Input::BindButton(std::string name, ButtonBinding binding) { buttons_[std::move(name)] = std::move(binding); }

// Remembers names without their kind, so a name unknown both as an axis and as a button is logged
// once, under whichever was asked for first.
void Input::ReportUnknown(std::string_view kind, std::string_view name) const {
    if (reportedUnknown_.find(name) != reportedUnknown_.end()) return;
    reportedUnknown_.emplace(name);
    Log::Error("Input " + std::string(kind) + " '" + std::string(name) + "' is not set up");
}

const AxisBinding* Input::FindAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

const ButtonBinding* Input::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

float Input::GetAxis(std::string_view name) const {
    // An override beats all bound inputs and also works for a name that has no binding, without an
    // error line.
    if (auto it = axisOverrides_.find(name); it != axisOverrides_.end()) return it->second;
    const AxisBinding* b = FindAxis(name);
    if (b == nullptr) {
        ReportUnknown("axis", name);
        return 0.0f;
    }
    float best = 0.0f;
    // Strictly larger, so on equal magnitude the earlier candidate stays: keys, then controller
    // buttons, then sticks, then mouse. With D held and the stick at -0.6 the result is 1.
    auto consider = [&best](float v) {
        if (std::abs(v) > std::abs(best)) best = v;
    };
    auto anyKey = [this](const std::vector<Key>& ks) {
        return std::any_of(ks.begin(), ks.end(), [this](Key k) { return GetKey(k); });
    };
    auto anyPad = [this](const std::vector<GamepadButton>& bs) {
        return std::any_of(bs.begin(), bs.end(), [this](GamepadButton g) { return GetGamepadButton(g); });
    };
    // Opposite keys held together cancel to 0, which leaves the other inputs to decide.
    consider((anyKey(b->positiveKeys) ? 1.0f : 0.0f) - (anyKey(b->negativeKeys) ? 1.0f : 0.0f));
    consider((anyPad(b->positiveButtons) ? 1.0f : 0.0f) - (anyPad(b->negativeButtons) ? 1.0f : 0.0f));
    for (GamepadAxis a : b->gamepadAxes) {
        const float v = GetGamepadAxis(a);
        // The value is not rescaled past the dead zone: with the default 0.15, a stick at 0.1 is
        // dropped and one at 0.2 reads 0.2.
        if (std::abs(v) > b->gamepadDeadZone) consider(v);
    }
    // Mouse axes are not clamped: 30 pixels at the default sensitivity read as 3.
    if (b->mouse == AxisBinding::MouseAxis::X) consider(MouseDelta().x * b->mouseSensitivity);
    if (b->mouse == AxisBinding::MouseAxis::Y) consider(MouseDelta().y * b->mouseSensitivity);
    return best;
}

bool Input::GetButton(std::string_view name) const {
    const ButtonBinding* b = FindButton(name);
    if (b == nullptr) {
        ReportUnknown("button", name);
        return false;
    }
    return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return GetKey(k); }) ||
           std::any_of(b->gamepadButtons.begin(), b->gamepadButtons.end(), [this](GamepadButton g) { return GetGamepadButton(g); });
}

// Judged input by input, not for the button as a whole: with Escape already held, pressing P
// reports Pause as down again. GetButtonUp works the same way.
bool Input::GetButtonDown(std::string_view name) const {
    const ButtonBinding* b = FindButton(name);
    if (b == nullptr) {
        ReportUnknown("button", name);
        return false;
    }
    return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return GetKeyDown(k); }) ||
           std::any_of(b->gamepadButtons.begin(), b->gamepadButtons.end(), [this](GamepadButton g) { return GetGamepadButtonDown(g); });
}

bool Input::GetButtonUp(std::string_view name) const {
    const ButtonBinding* b = FindButton(name);
    if (b == nullptr) {
        ReportUnknown("button", name);
        return false;
    }
    return std::any_of(b->keys.begin(), b->keys.end(), [this](Key k) { return GetKeyUp(k); }) ||
           std::any_of(b->gamepadButtons.begin(), b->gamepadButtons.end(), [this](GamepadButton g) { return GetGamepadButtonUp(g); });
}

// A rejected size leaves the previous one in place, so both dimensions stay above zero for code
// that divides by them.
void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

}  // namespace dp
