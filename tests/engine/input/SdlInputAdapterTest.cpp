/*
 * Hand-built SDL events go through SdlInputAdapter::HandleSdlEvent, and the tests check both
 * places where the result shows up. The returned WindowSignal can be read at once, while keys,
 * buttons, touches and axes are read from Input after the next BeginFrame, so each of those tests
 * sends events first, begins a frame and then asks. Input and the adapter keep state between
 * events, such as held keys and finger ids, so the order of the calls within a test matters.
 */
#include <optional>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInputAdapter.h"

namespace dp {
namespace {

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions as fractions of the window with y growing downward, so x and y here
// run from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInputAdapter, KeysMouseAndWindowBecomeOurEvents) {
    Input input;
    SdlInputAdapter adapter;
    input.SetScreenSize(800, 600);

    // The key press belongs to the game, which the signal's input flag reports before any frame
    // has begun.
    EXPECT_TRUE(adapter.HandleSdlEvent(input, KeyDown(SDLK_a)).input);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 100;
    button.button.y = 50;  // 50 from the top
    adapter.HandleSdlEvent(input, button);
    input.BeginFrame(0.1);
    EXPECT_TRUE(input.GetKeyDown(Key::A));
    // Input counts y from the bottom: 600 - 50 = 550.
    EXPECT_EQ(input.MousePosition(), glm::vec2(100, 550));
    // No finger was used, so the left mouse press itself counts as one touch.
    ASSERT_EQ(input.TouchCount(), 1);

    SDL_Event synthetic = button;  // a mouse press SDL made from a touch
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    // The left button is already held, so the right one is used: if the press got through, it
    // would show up as a newly held button.
    synthetic.button.button = SDL_BUTTON_RIGHT;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    adapter.HandleSdlEvent(input, synthetic);
    // No key-up comes in between, so in the next frame A must be held without counting as pressed
    // again.
    adapter.HandleSdlEvent(input, KeyDown(SDLK_a, true));
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1024;
    resize.window.data2 = 768;
    const WindowSignal resized = adapter.HandleSdlEvent(input, resize);
    EXPECT_FALSE(resized.input);
    EXPECT_TRUE(resized.resized) << "the window resizes its drawing too";
    input.BeginFrame(0.2);
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Right));
    EXPECT_FALSE(input.GetKeyDown(Key::A));
    EXPECT_TRUE(input.GetKey(Key::A));
    EXPECT_EQ(input.ScreenWidth(), 1024);
    EXPECT_EQ(input.ScreenHeight(), 768);
}

TEST(SdlInputAdapter, FingersGetSmallIdsInTouchOrderAndFlippedPositions) {
    Input input;
    SdlInputAdapter adapter;
    input.SetScreenSize(1000, 500);
    adapter.HandleSdlEvent(input, Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.2f));
    adapter.HandleSdlEvent(input, Finger(SDL_FINGERDOWN, 77, 0.75f, 0.5f));
    input.BeginFrame(0.1);
    ASSERT_EQ(input.TouchCount(), 2);
    // 0.25 * 1000 = 250 across, and (1 - 0.2) * 500 = 400 up from the bottom.
    EXPECT_EQ(input.FindTouch(0)->position, glm::vec2(250, 400));
    EXPECT_EQ(input.FindTouch(1)->position, glm::vec2(750, 250));

    adapter.HandleSdlEvent(input, Finger(SDL_FINGERUP, 9001, 0.25f, 0.2f));
    adapter.HandleSdlEvent(input, Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f));  // never went down
    // This frame takes in the lift, which frees id 0 before the next finger lands.
    input.BeginFrame(0.2);
    adapter.HandleSdlEvent(input, Finger(SDL_FINGERDOWN, 31337, 0.1f, 0.0f));
    input.BeginFrame(0.3);
    // Finger 77 and the new one make two; the stray motion must not have started a third.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Began) << "the freed id 0 is used again";
    EXPECT_EQ(input.FindTouch(0)->position, glm::vec2(100, 500));
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Stationary);
}

TEST(SdlInputAdapter, ControllerAxesPointUp) {
    Input input;
    SdlInputAdapter adapter;
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick y is negative when pushed up, so the sign has to flip. Dividing by 32767 without
    // a clamp would give about 1.00003 and fail the check below.
    axis.caxis.value = -32768;  // pushed away from the player
    adapter.HandleSdlEvent(input, axis);
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    adapter.HandleSdlEvent(input, pad);
    input.BeginFrame(0.1);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
}

SDL_Event Window(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST(SdlInputAdapter, WindowEventsBecomeWhatTheWindowActsOn) {
    struct Case {
        const char* what;
        SDL_Event event;
        std::optional<WindowChange> change;
        bool close;
    };
    // SDL_QUIT is an event type of its own, not a window event, so Window() cannot build it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const Case cases[] = {
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), WindowChange::FocusLost, false},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), WindowChange::FocusGained, false},
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), WindowChange::Minimised, false},
        {"restored", Window(SDL_WINDOWEVENT_RESTORED), WindowChange::Restored, false},
        {"maximised", Window(SDL_WINDOWEVENT_MAXIMIZED), WindowChange::Restored, false},
        {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), std::nullopt, false},
        {"closed", quit, std::nullopt, true},
    };
    // A new Input and adapter per case keep one event's effect out of the next.
    for (const Case& c : cases) {
        Input input;
        SdlInputAdapter adapter;
        const WindowSignal signal = adapter.HandleSdlEvent(input, c.event);
        EXPECT_EQ(signal.change, c.change) << c.what;
        EXPECT_EQ(signal.close, c.close) << c.what;
        EXPECT_FALSE(signal.input || signal.resized || signal.toggleFullscreen || signal.toggleHelp) << c.what;
    }
}

TEST(SdlInputAdapter, LosingFocusLetsGoOfHeldKeys) {
    Input input;
    SdlInputAdapter adapter;
    adapter.HandleSdlEvent(input, KeyDown(SDLK_w));
    input.BeginFrame(0.1);
    ASSERT_TRUE(input.GetKey(Key::W));
    // No key-up for W is ever sent, so the focus loss alone has to release it.
    adapter.HandleSdlEvent(input, Window(SDL_WINDOWEVENT_FOCUS_LOST));
    input.BeginFrame(0.2);
    EXPECT_FALSE(input.GetKey(Key::W));
}

TEST(SdlInputAdapter, WindowShortcutsAreTheWindowsAndEnterStaysAKey) {
    Input input;
    SdlInputAdapter adapter;
    SDL_Event altEnter = KeyDown(SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    EXPECT_TRUE(adapter.HandleSdlEvent(input, altEnter).toggleFullscreen);
    EXPECT_TRUE(adapter.HandleSdlEvent(input, KeyDown(SDLK_F11)).toggleFullscreen);
    EXPECT_FALSE(adapter.HandleSdlEvent(input, KeyDown(SDLK_F11, true)).toggleFullscreen) << "a held key repeats";
    // The shortcuts above have all been sent by now, so this frame would show any that leaked
    // through as keys.
    input.BeginFrame(0.1);
    EXPECT_FALSE(input.GetKey(Key::Enter)) << "Alt+Enter must not also press what Enter stands for";
    EXPECT_FALSE(input.GetKey(Key::F11));

    const WindowSignal enter = adapter.HandleSdlEvent(input, KeyDown(SDLK_RETURN));
    EXPECT_FALSE(enter.toggleFullscreen);
    const WindowSignal help = adapter.HandleSdlEvent(input, KeyDown(SDLK_F1));
    EXPECT_TRUE(help.toggleHelp);
    // Same key, turned into its release.
    SDL_Event helpUp = KeyDown(SDLK_F1);
    helpUp.type = SDL_KEYUP;
    EXPECT_FALSE(adapter.HandleSdlEvent(input, helpUp).toggleHelp) << "one toggle per press";
    input.BeginFrame(0.2);
    EXPECT_TRUE(input.GetKeyDown(Key::Enter));
    EXPECT_TRUE(input.GetKeyDown(Key::F1)) << "F1 is still a key the game may show";
}

}  // namespace
}  // namespace dp
