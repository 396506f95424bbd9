// Keys press the on-screen controls they stand for, and only where a finger could.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ControlBindings.h"
#include "UiTestScene.h"

namespace dp::test {
namespace {

struct BoundScene : UiScene {
    ControlBindings& bindings = world.AddSystem<ControlBindings>(std::vector<ControlBinding>{
        {"Jump", {Key::Space}, {GamepadButton::South}, false, "Space / A", "jump"},
        {"Up", {Key::R}, {}, true, "R", "rise"},
    });
    Canvas& game = MakeCanvas("Game");
    Button& jump = MakeButton("Jump", game.GetObject(), 0, 0, 100, 100);
    Button& up = MakeButton("Up", game.GetObject(), 200, 0, 100, 100);
    Canvas& menus = MakeCanvas("Menus", 10);
    SceneObject& menu = MakeWidget("PauseMenu", menus.GetObject(), 0, 0, 1280, 720);
    int jumps = 0;

    BoundScene() {
        menu.SetActive(false);
        jump.onClick.AddListener([this] { ++jumps; }, "count");
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void TapKey(Key key) {
        input.PressKey(key);
        Frame();
        input.ReleaseKey(key);
        Frame();
    }
};

}  // namespace

TEST(ControlBindings, AKeyPressesItsControlOnlyWhereAFingerCould) {
    BoundScene s;
    s.TapKey(Key::Space);
    EXPECT_EQ(s.jumps, 1);
    EXPECT_EQ(s.bindings.HelpLines(s.world), (std::vector<std::string>{"Space / A: jump", "R: rise"}));

    s.menu.SetActive(true);  // a menu over the controls
    s.TapKey(Key::Space);
    s.input.PressKey(Key::R);
    s.Frames(2);  // the binding's finger lands on the widget in the next frame
    EXPECT_FALSE(s.up.IsPressed());
    s.input.ReleaseKey(Key::R);
    EXPECT_TRUE(s.bindings.HelpLines(s.world).empty()) << "the help lists only keys that act now";
    s.menu.SetActive(false);

    s.jump.SetInteractable(false);
    s.TapKey(Key::Space);
    s.jump.SetInteractable(true);
    s.jump.GetObject().SetActive(false);
    s.TapKey(Key::Space);
    s.jump.GetObject().SetActive(true);
    s.world.SetApplicationPaused(true);
    s.TapKey(Key::Space);
    s.world.SetApplicationPaused(false);
    EXPECT_EQ(s.jumps, 1) << "covered, disabled, hidden or paused: the key does nothing";
    s.TapKey(Key::Space);
    EXPECT_EQ(s.jumps, 2);
}

TEST(ControlBindings, AHeldKeyLetsGoWhenItsControlGoesOrTheGamePauses) {
    BoundScene s;
    s.input.PressKey(Key::R);
    s.Frames(2);  // the binding's finger lands on the widget in the next frame
    EXPECT_TRUE(s.up.IsPressed());
    s.up.GetObject().SetActive(false);
    s.Frame();
    s.up.GetObject().SetActive(true);
    s.Frame();
    EXPECT_FALSE(s.up.IsPressed()) << "a key held since before the control hid is no new press";
    s.input.ReleaseKey(Key::R);
    s.Frame();

    s.input.PressKey(Key::R);
    s.Frames(2);  // the binding's finger lands on the widget in the next frame
    ASSERT_TRUE(s.up.IsPressed());
    s.world.SetApplicationPaused(true);
    s.Frames(2);
    EXPECT_FALSE(s.up.IsPressed()) << "nothing stays held behind the pause";
    s.world.SetApplicationPaused(false);
    s.Frame();
    EXPECT_FALSE(s.up.IsPressed());
    s.input.ReleaseKey(Key::R);
    s.Frame();
    s.input.PressKey(Key::R);
    s.Frames(2);  // the binding's finger lands on the widget in the next frame
    EXPECT_TRUE(s.up.IsPressed());
}

TEST(ControlBindings, AHeldKeysFingerIsNoTouchOnTheScreen) {
    // A key held on DOWN or UP puts a finger on the control; the player is still on keys, so
    // the key tags stay and the mouse still clicks as a finger.
    BoundScene s;
    s.input.SetMouseAsTouch(true);
    s.input.PressKey(Key::R);
    s.Frames(2);
    ASSERT_TRUE(s.up.IsPressed());
    EXPECT_FALSE(s.input.TouchedLast()) << "the key tags would hide while the player uses keys";
    s.input.ReleaseKey(Key::R);
    s.Frames(2);
    EXPECT_FALSE(s.up.IsPressed());
    EXPECT_TRUE(s.input.MouseActsAsTouch()) << "a held key is no sign of a touch screen";
    s.input.PressMouse(MouseButton::Left, {50.0f, 50.0f});
    s.Frame();
    s.input.ReleaseMouse(MouseButton::Left, {50.0f, 50.0f});
    s.Frame();
    EXPECT_EQ(s.jumps, 1) << "the mouse still clicks JUMP after a held key";

    s.Tap({250.0f, 50.0f});
    EXPECT_TRUE(s.input.TouchedLast()) << "a real finger still hides the tags";
    s.TapKey(Key::Space);
    EXPECT_FALSE(s.input.TouchedLast()) << "and a key brings them back";
}

}  // namespace dp::test
