/*
 * Checks how a touch or the keyboard becomes a stick direction, from the snapping rule alone up to
 * a whole joystick in a test scene. The snapping test calls the static function with computed
 * vectors. The fixture tests feed input events, run a frame so that the scene handles them, and
 * then read the stick. The frame between input and check is essential, because press, move and
 * release are meant to be handled one after another.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Joystick.h"

namespace dp {
namespace {

using test::UiScene;

TEST(JoystickSnap, BothAxesSnapToSignOrZeroNearTheOtherAxis) {
    // Builds a stick vector from an angle measured clockwise from straight up, hence sine for x
    // and cosine for y: at(90) is about (0.8, 0). Dividing by 57.29578 turns degrees into radians.
    auto at = [](float degreesFromUp, float length = 0.8f) {
        const float r = degreesFromUp / 57.29578f;
        return glm::vec2(std::sin(r) * length, std::cos(r) * length);
    };
    struct Case {
        const char* what;
        glm::vec2 stick;
        float horizontal;
        float vertical;
    };
    // The pairs 22/23, 67/68 and 112/113 enclose the angles where an axis switches. At 22 degrees
    // the stick still counts as straight up and gives (0, 1), while at 23 both axes are on and it
    // gives (1, 1). The last case shows that the angle decides and not the length.
    const Case cases[] = {
        {"centred", {0, 0}, 0, 0},
        {"straight up", {0, 1}, 0, 1},
        {"10 degrees right of up", at(10), 0, 1},
        {"22 degrees right of up", at(22), 0, 1},
        {"23 degrees right of up", at(23), 1, 1},
        {"45 degrees", at(45), 1, 1},
        {"67 degrees", at(67), 1, 1},
        {"68 degrees: near the horizontal", at(68), 1, 0},
        {"112 degrees", at(112), 1, 0},
        {"113 degrees", at(113), 1, -1},
        {"158 degrees: near straight down", at(158), 0, -1},
        {"left and a little down", at(-100), -1, 0},
        {"small but outside the cone", at(-45, 0.05f), -1, 1},
    };
    for (const Case& c : cases) {
        // The last argument selects the axis, true for horizontal and false for vertical. The
        // whole vector is passed as well, because the angle depends on both components.
        EXPECT_EQ(Joystick::Snap(c.stick.x, c.stick, Joystick::AxisOptions::Both, true), c.horizontal) << c.what;
        EXPECT_EQ(Joystick::Snap(c.stick.y, c.stick, Joystick::AxisOptions::Both, false), c.vertical) << c.what;
    }
    // With only one axis in use there is no cone: any non-zero value gives its sign.
    EXPECT_EQ(Joystick::Snap(0.05f, {0.05f, 0.9f}, Joystick::AxisOptions::Horizontal, true), 1.0f);
    // Exactly zero has no sign and stays zero, even with the other axis far out.
    EXPECT_EQ(Joystick::Snap(0.0f, {0.0f, 0.9f}, Joystick::AxisOptions::Horizontal, true), 0.0f);
}

// Sets up a joystick whose background reaches from 100 to 300 pixels on both axes. Its half width
// of 100 pixels is the unit for the tests: with the default range, 50 pixels from the centre read
// as 0.5.
class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        Canvas& canvas = s.MakeCanvas();
        canvas.scaleFactor = 2.0f;  // pixels are twice the layout units
        SceneObject& base = s.MakeWidget("Joystick", canvas.GetObject(), 50, 50, 100, 100);  // 200 px, centre (200, 200)
        stick = &base.AddComponent<Joystick>();
        SceneObject& knob = s.world.CreateObject("Handle", &base);
        stick->handle = &knob.AddComponent<RectTransform>();
    }
    // Touches the centre, then drags by the offset (it may leave the background).
    glm::vec2 Drag(glm::vec2 offsetPixels) {
        s.input.TouchDown(0, glm::vec2(200, 200));
        // Lets the press take effect at the centre before the finger moves, so that the movement
        // is handled as a drag.
        s.Frame();
        s.input.TouchMove(0, glm::vec2(200, 200) + offsetPixels);
        s.Frame();
        // Read before the release, which sets the direction back to zero.
        const glm::vec2 value = stick->Direction();
        s.input.TouchUp(0, glm::vec2(200, 200) + offsetPixels);
        s.Frame();
        return value;
    }
    UiScene s;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, PointerOffsetGivesRangeLimitedInput) {
    struct Case {
        const char* what;
        float handleRange, deadZone;
        glm::vec2 offset;
        glm::vec2 expected;
    };
    // Offsets are divided by 100 pixels times handleRange, so 50 pixels give 0.5, or 1 with a
    // range of 0.5. Longer vectors are shortened to length 1: (200, 200) becomes (2, 2) and then
    // (0.707, 0.707). The dead zone looks at the length, so (0.2, 0.2) with about 0.28 is below
    // 0.3 and gives zero, while 0.4 passes through without being rescaled.
    const Case cases[] = {
        {"half way right", 1.0f, 0.0f, {50, 0}, {0.5f, 0}},
        {"beyond the edge is limited to 1", 1.0f, 0.0f, {0, -300}, {0, -1}},
        {"diagonal past the edge keeps its direction", 1.0f, 0.0f, {200, 200}, {0.70710677f, 0.70710677f}},
        {"shorter handle travel reaches 1 sooner", 0.5f, 0.0f, {50, 0}, {1, 0}},
        {"inside the dead zone", 1.0f, 0.3f, {20, 20}, {0, 0}},
        {"just outside the dead zone", 1.0f, 0.3f, {40, 0}, {0.4f, 0}},
    };
    for (const Case& c : cases) {
        stick->handleRange = c.handleRange;
        stick->deadZone = c.deadZone;
        const glm::vec2 v = Drag(c.offset);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
    }
    EXPECT_EQ(stick->Direction(), glm::vec2(0, 0)) << "released: back to the centre";
}

TEST_F(JoystickTest, HandleFollowsAndSnappingApplies) {
    stick->snapX = stick->snapY = true;
    s.input.TouchDown(0, {230, 290});  // 30 px right, 90 up: 18 degrees off vertical
    s.Frame();
    EXPECT_EQ(stick->Direction(), glm::vec2(0, 1));
    // Snapping changes Direction but not RawInput, which still holds 30 / 100 = 0.3.
    EXPECT_NEAR(stick->RawInput().x, 0.3f, 1e-5f);
    // The finger is 30 pixels to the right, and at two pixels per layout unit the knob has to move
    // by 15.
    EXPECT_NEAR(stick->handle->anchoredPosition.x, 15.0f, 1e-4f) << "knob in layout units";
    s.input.TouchMove(0, {290, 140});  // dragging on works outside the background too
    s.Frame();
    // The offset is now (90, -60), about 34 degrees below the horizontal. That is clear of both
    // axes, so both components snap to full.
    EXPECT_EQ(stick->Direction(), glm::vec2(1, -1));
    stick->GetObject().SetActive(false);
    // Hiding the stick resets it at once, with the finger still down and no frame run in between.
    EXPECT_EQ(stick->RawInput(), glm::vec2(0, 0));
}

TEST_F(JoystickTest, KeyboardDrivesTheStickWhenNoFingerIsOnIt) {
    s.input.PressKey(Key::D);
    s.input.PressKey(Key::W);
    s.Frame();
    // Two keys at once would give (1, 1), which is shortened to length 1 like a diagonal drag.
    EXPECT_NEAR(stick->Horizontal(), 0.70710677f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.70710677f, 1e-5f);

    s.input.TouchDown(0, {150, 200});  // a finger wins over the keys
    s.Frame();
    // The finger is 50 pixels left of the centre. Both keys are still held, yet they add nothing
    // to either axis.
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-5f);
    EXPECT_EQ(stick->Vertical(), 0.0f);

    s.input.TouchUp(0, {150, 200});
    s.input.ReleaseKey(Key::W);
    s.Frame();
    s.Frame();
    // D was held the whole time and takes over again after the finger has left, without a new key
    // press.
    EXPECT_EQ(stick->Direction(), glm::vec2(1, 0));
    s.input.ReleaseKey(Key::D);
    s.Frame();
    EXPECT_EQ(stick->Direction(), glm::vec2(0, 0));
}

TEST_F(JoystickTest, SingleAxisStickIgnoresTheOtherAxis) {
    stick->axisOptions = Joystick::AxisOptions::Horizontal;
    stick->snapX = true;
    // The drag is only about 6 degrees off vertical. With both axes in use the horizontal part
    // would snap to 0, but a horizontal stick has no such cone and 0.1 becomes 1.
    const glm::vec2 v = Drag({10, 90});
    EXPECT_EQ(v, glm::vec2(1, 0));
    EXPECT_NEAR(stick->RawInput().y, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace dp
