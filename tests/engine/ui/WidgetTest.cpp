/*
 * Drives widgets, canvases, events and the draw list through a small scene and checks what a
 * player would see or set off. Touches and mouse presses go to the input, a frame carries them to
 * the widget under the pointer, and listeners write down each call in order, so whole sequences
 * are compared and not single flags. Presses by name need no frame and report a result instead.
 * The layout tests change the screen size or scale and compare scale factors and pixel rectangles.
 * Each test builds its own scene, so nothing carries over from one to the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/EventList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiDrawList.h"

namespace dp {
namespace {

using test::UiScene;

// Writes the events of one or more buttons into a single list, so their order across buttons can
// be checked too. The listeners keep a pointer to this recorder: it must stay in place after
// Listen and be alive whenever a button fires.
struct Recorder {
    std::vector<std::string> events;
    void Listen(Button& b, const std::string& name) {
        // The name is captured by copy, since the argument may be a temporary that is gone before
        // the button fires.
        b.onPress.AddListener([this, name] { events.push_back(name + " press"); });
        b.onRelease.AddListener([this, name] { events.push_back(name + " release"); });
        b.onClick.AddListener([this, name] { events.push_back(name + " click"); });
    }
};

// Three ways a press can end: lifted on the button (release and click), lifted elsewhere (release
// only), and the button hidden under the finger (release at once, no click).
TEST(Button, PressReleaseAndClickFollowThePointer) {
    UiScene s;
    Canvas& canvas = s.MakeCanvas();
    Button& up = s.MakeButton("OnUpPressed", canvas.GetObject(), 100, 100, 200, 100);
    Recorder r;
    r.Listen(up, "up");

    s.input.TouchDown(0, {150, 150});
    s.Frame();
    EXPECT_EQ(r.events, (std::vector<std::string>{"up press"}));
    EXPECT_TRUE(up.IsPressed());
    EXPECT_EQ(up.CurrentTint(), up.pressedColor);
    // The finger lifts 10 pixels from where it landed, still inside 100..300 by 100..200, so a
    // small drift does not cost the click.
    s.input.TouchUp(0, {160, 150});
    s.Frame();
    EXPECT_EQ(r.events, (std::vector<std::string>{"up press", "up release", "up click"}));

    // A different finger id this time: the button follows whichever finger pressed it.
    r.events.clear();
    s.input.TouchDown(1, {150, 150});
    s.Frame();
    s.input.TouchMove(1, {900, 600});  // slides off and lifts outside
    s.Frame();
    s.input.TouchUp(1, {900, 600});
    s.Frame();
    EXPECT_EQ(r.events, (std::vector<std::string>{"up press", "up release"}));

    r.events.clear();
    s.input.TouchDown(0, {150, 150});
    s.Frame();
    // No frame runs between this call and the check, so the release must come from the
    // deactivation itself. A listener that waits for a release would otherwise stay held.
    up.GetObject().SetActive(false);  // the panel is hidden while the button is held
    EXPECT_EQ(r.events, (std::vector<std::string>{"up press", "up release"}));
    s.input.TouchUp(0, {150, 150});
    s.Frame();
    EXPECT_EQ(r.events.size(), 2u) << "no click after the button went away";
    // The late lift of a finger whose button is gone must not leave a held pointer behind.
    EXPECT_EQ(s.ui.HeldPointerCount(), 0u);
}

// The left mouse button gives the same three events as a finger. A button disabled while held is
// still released, but neither that lift nor a later tap clicks it.
TEST(Button, MouseClicksLikeAFingerAndNonInteractableDoesNothing) {
    UiScene s;
    Canvas& canvas = s.MakeCanvas();
    Button& jump = s.MakeButton("Jump", canvas.GetObject(), 0, 0, 100, 100);
    Recorder r;
    r.Listen(jump, "jump");
    s.input.PressMouse(MouseButton::Left, {50, 50});
    s.Frame();
    s.input.ReleaseMouse(MouseButton::Left, {50, 50});
    s.Frame();
    EXPECT_EQ(r.events, (std::vector<std::string>{"jump press", "jump release", "jump click"}));

    r.events.clear();
    s.input.TouchDown(0, {50, 50});
    s.Frame();
    jump.SetInteractable(false);  // made non-interactable while held
    s.input.TouchUp(0, {50, 50});
    s.Frame();
    s.Tap({50, 50});
    // One press and one release are all from the held finger; the Tap after it added nothing.
    EXPECT_EQ(r.events, (std::vector<std::string>{"jump press", "jump release"}));
    EXPECT_EQ(jump.CurrentTint(), jump.disabledColor);
}

// Covers each result a press by name gives here for an object that is pressed, disabled, not a
// widget or absent. A successful press runs the same press, release and click as a finger.
TEST(Button, PressButtonByNameTakesTheClickPath) {
    UiScene s;
    Canvas& canvas = s.MakeCanvas();
    // The hidden twin has the same name and is made first, so a lookup that did not skip inactive
    // objects would come upon it before the real button.
    Button& hidden = s.MakeButton("Pause_btn", canvas.GetObject(), 0, 0, 10, 10);
    hidden.GetObject().SetActive(false);
    Button& pause = s.MakeButton("Pause_btn", canvas.GetObject(), 0, 0, 10, 10);
    Button& off = s.MakeButton("Retry_btn", canvas.GetObject(), 100, 0, 10, 10);
    off.SetInteractable(false);
    // Has a layout and an image but no button: it is found by name, yet has nothing to press.
    s.MakeWidget("Panel", canvas.GetObject(), 200, 0, 10, 10);
    Recorder r;
    r.Listen(hidden, "hidden");
    r.Listen(pause, "pause");
    r.Listen(off, "retry");

    // Must exist before the presses, or the warning from the last one would not be caught.
    LogCapture log;
    EXPECT_EQ(PressButton(s.world, "Pause_btn"), PressResult::Pressed);
    EXPECT_EQ(PressButton(s.world, "Retry_btn"), PressResult::NotInteractable);
    EXPECT_EQ(PressButton(s.world, "Panel"), PressResult::NotAWidget);
    EXPECT_EQ(PressButton(s.world, "Home_btn"), PressResult::NotFound);
    // No frame has run, so all three events came from inside PressButton, and the hidden and
    // disabled buttons fired none.
    EXPECT_EQ(r.events, (std::vector<std::string>{"pause press", "pause release", "pause click"}));
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "Press 'Home_btn': no active object by that name"));
}

// A press by name is a finger on the widget: whatever a finger would hit instead takes it.
TEST(Button, PressButtonByNameReachesOnlyWhatAFingerCould) {
    UiScene s;
    Canvas& game = s.MakeCanvas();
    Button& jump = s.MakeButton("Jump", game.GetObject(), 0, 0, 100, 100);
    Recorder r;
    r.Listen(jump, "jump");

    Canvas& menu = s.MakeCanvas();
    // Sorts above the game canvas, whose order is 0. The 400 x 400 panel then lies over the whole
    // of Jump at 0..100.
    menu.sortOrder = 10;
    SceneObject& dim = s.MakeWidget("Dim", menu.GetObject(), 0, 0, 400, 400);
    EXPECT_EQ(PressButton(s.world, "Jump"), PressResult::Covered) << "a menu panel lies over it";
    dim.SetActive(false);
    EXPECT_EQ(PressButton(s.world, "Jump"), PressResult::Pressed);

    Canvas& sheet = s.MakeCanvas();
    sheet.sortOrder = 20;
    sheet.runsWhileApplicationPaused = true;
    // At 300..350 this button does not overlap Jump, so the Covered result for Jump below comes
    // from the pause and not from the sheet lying over it.
    Button& close = s.MakeButton("AdClose_btn", sheet.GetObject(), 300, 300, 50, 50);
    r.Listen(close, "close");
    s.world.SetApplicationPaused(true);
    EXPECT_EQ(PressButton(s.world, "Jump"), PressResult::Covered) << "nothing of the game takes input while paused";
    EXPECT_EQ(PressButton(s.world, "AdClose_btn"), PressResult::Pressed) << "the platform's sheet still does";
    s.world.SetApplicationPaused(false);
    EXPECT_EQ(PressButton(s.world, "Jump"), PressResult::Pressed);
    // Two presses of Jump and one of the sheet's button succeeded; the two Covered attempts left
    // no event, not even a press without a click.
    EXPECT_EQ(r.events, (std::vector<std::string>{"jump press", "jump release", "jump click", "close press",
                                                  "close release", "close click", "jump press", "jump release",
                                                  "jump click"}));
}

// Checks both halves of a hit: the object is the topmost thing under the point, the target is the
// widget that takes the press. They differ when a child picture is hit or when the widget is
// disabled.
TEST(HitTest, TopmostActiveWidgetTakesThePress) {
    UiScene s;
    Canvas& high = s.MakeCanvas("Popup", 10);  // made first, drawn last by its sort order
    Canvas& low = s.MakeCanvas("Hud", 0);
    Button& below = s.MakeButton("Below", low.GetObject(), 0, 0, 400, 400);
    // Covers 0..200 while Below covers 0..400, so (150, 150) tests the sibling order and (350,
    // 100) reaches Below alone.
    Button& above = s.MakeButton("Above", low.GetObject(), 0, 0, 200, 200);  // later sibling: on top
    auto& label = s.world.CreateObject("Label", &above.GetObject()).AddComponent<Text>();
    label.text = "GO";
    Button& icon = s.MakeButton("Icon", low.GetObject(), 300, 300, 50, 50);
    SceneObject& iconPicture = s.MakeWidget("IconPicture", icon.GetObject(), 0, 0, 50, 50);  // child image
    Button& popup = s.MakeButton("Popup_btn", high.GetObject(), 0, 0, 100, 100);

    // A null target has two meanings: nothing lies at the point, or what lies there blocks the
    // press without taking it. Where that matters, the object is checked separately.
    struct Case {
        const char* what;
        glm::vec2 at;
        Selectable* expected;
    };
    auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(HitTestUi(s.world, c.at).target, c.expected) << c.what;
    };
    check({
        {"popup canvas sorts above the hud", {50, 50}, &popup},
        {"later sibling over the earlier one, label does not block", {150, 150}, &above},
        {"only the lower button there", {350, 100}, &below},
        {"child picture hands the press to its button", {320, 320}, &icon},
        {"nothing there", {1000, 700}, nullptr},
    });
    // The picture is what was hit; its parent button is what gets the press.
    EXPECT_EQ(HitTestUi(s.world, {320, 320}).object, &iconPicture);

    popup.GetObject().SetActive(false);
    above.SetInteractable(false);
    check({
        {"hidden popup lets the press through", {50, 50}, nullptr},  // to the non-interactable button
        {"non-interactable button swallows the press", {150, 150}, nullptr},
        {"still the lower button beside it", {350, 100}, &below},
    });
    // Tells a swallowed press from an empty spot: the disabled button is still the object hit,
    // which is why Below, lying under it, gets nothing.
    EXPECT_EQ(HitTestUi(s.world, {50, 50}).object, &above.GetObject());

    above.GetObject().SetActive(false);
    check({{"hidden button lets the press reach the one below", {150, 150}, &below}});

    // An image with no button, on the canvas that sorts on top. The point (350, 100) gave Below
    // until now.
    s.MakeWidget("Blocker", high.GetObject(), 0, 0, 1280, 720);  // a full-screen panel
    check({{"a panel image blocks everything under it", {350, 100}, nullptr}});
}

// Anchored positions and sizes are in canvas units and are multiplied by the scale factor, while
// anchors follow the real screen edges.
TEST(Canvas, ScalesAnchoredLayoutWithTheScreen) {
    UiScene s;
    auto& canvas = s.world.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    SceneObject& corner = s.world.CreateObject("Pause_btn", &canvas.GetObject());
    auto& rt = corner.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {1, 1};  // pinned to the top-right corner
    rt.pivot = {1, 1};
    rt.anchoredPosition = {-10, -10};
    rt.sizeDelta = {100, 50};
    SceneObject& panel = s.world.CreateObject("Panel", &canvas.GetObject());
    auto& stretch = panel.AddComponent<RectTransform>();
    // A stretched widget takes its parent's size plus sizeDelta, so -40 leaves 20 units on either
    // side, which is 40 pixels at scale 2.
    stretch.Stretch();
    stretch.sizeDelta = {-40, -40};  // 20 units in from each edge

    struct Case {
        const char* what;
        int width, height;
        // 0 follows the width and 1 the height: a 2560 x 720 screen against 1280 x 720 gives 2 for
        // the first and 1 for the second.
        float match;
        float scale;
        UiRect corner;
        UiRect panel;
    };
    // For the corner at 2560 x 1440 the scale is 2: the right edge is 2560 - 2 x 10 = 2540 and the
    // left edge 2540 - 2 x 100 = 2340.
    const Case cases[] = {
        {"reference size", 1280, 720, 0.0f, 1.0f, {{1170, 660}, {1270, 710}}, {{20, 20}, {1260, 700}}},
        {"twice as big", 2560, 1440, 0.0f, 2.0f, {{2340, 1320}, {2540, 1420}}, {{40, 40}, {2520, 1400}}},
        {"wider, match width", 2560, 720, 0.0f, 2.0f, {{2340, 600}, {2540, 700}}, {{40, 40}, {2520, 680}}},
        {"wider, match height", 2560, 720, 1.0f, 1.0f, {{2450, 660}, {2550, 710}}, {{20, 20}, {2540, 700}}},
    };
    for (const Case& c : cases) {
        // Here the size arrives as an event and a frame runs before the checks. Further down
        // SetScreenSize changes the scale with no frame between.
        s.input.Push(ScreenSizeEvent{c.width, c.height});
        canvas.matchWidthOrHeight = c.match;
        s.Frame();
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale) << c.what;
        EXPECT_EQ(rt.ScreenRect(), c.corner) << c.what;
        EXPECT_EQ(stretch.ScreenRect(), c.panel) << c.what;
    }
    // Half the width and twice the height, blended halfway, cancel out.
    s.input.SetScreenSize(640, 1440);
    // The width ratio is 0.5 and the height ratio 2. The blend is one of ratios, giving 1; a plain
    // average would give 1.25.
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
}

// The scale is the smaller of the width and height ratios, so the reference is never cropped. For
// 800 x 600 these are 0.625 and 0.833: at 0.625 the screen is 1280 x 960 units, with room to spare
// in height.
TEST(Canvas, FitReferenceKeepsTheWholeReferenceOnEveryShape) {
    UiScene s;
    auto& canvas = s.world.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.scaleMode = Canvas::ScaleMode::FitReference;
    struct Case {
        int width, height;
        float scale;
    };
    // Wider than the reference follows the height, taller follows the width; an upright
    // screen fits the reference turned upright.
    const Case cases[] = {{1280, 720, 1.0f},  {2560, 1080, 1.5f}, {800, 600, 0.625f},
                          {720, 1280, 1.0f},  {1080, 2340, 1.5f}, {1920, 1080, 1.5f}};
    for (const Case& c : cases) {
        s.input.SetScreenSize(c.width, c.height);
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale) << c.width << "x" << c.height;
        const glm::vec2 units = canvas.ScreenSize() / canvas.ScaleFactor();
        // An upright screen is measured against 720 x 1280, so 1080 x 2340 gives 1.5 from its
        // width.
        const bool upright = c.height > c.width;
        EXPECT_GE(units.x, (upright ? 720.0f : 1280.0f) - 0.01f);
        EXPECT_GE(units.y, (upright ? 1280.0f : 720.0f) - 0.01f);
    }
}

// Checks the value rules one range at a time, then when listeners are told, how the fill follows,
// and dragging by touch.
TEST(Slider, ValueStaysInRangeAndNotifiesOnlyOnChange) {
    UiScene s;
    Canvas& canvas = s.MakeCanvas();
    SceneObject& bar = s.MakeWidget("HealthBar", canvas.GetObject(), 100, 0, 200, 20);
    auto& slider = bar.AddComponent<Slider>();
    SceneObject& fill = s.world.CreateObject("Fill", &bar);
    auto& fillRect = fill.AddComponent<RectTransform>();
    slider.fillRect = fillRect;
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    // The less plain cases: 0.5 to 3.5 in whole numbers set to 0 gives 1, the lowest whole number
    // inside the range; a range the wrong way round, 5 to 2, settles on its minimum; and a value
    // that is not a number becomes the minimum.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.7f, 1.0f},    {0, 1, false, -0.2f, 0.0f},
        {0, 10, true, 3.6f, 4.0f},   {0, 10, true, 12.0f, 10.0f},  {0.5f, 3.5f, true, 0.0f, 1.0f},
        {5, 2, false, 3.0f, 5.0f},   {0, 1, false, NAN, 0.0f},
    };
    for (const Case& c : cases) {
        // Opens the range wide and turns rounding off first, so that the bounds of the case before
        // cannot interfere while the new minimum and maximum are set one after the other.
        slider.SetWholeNumbers(false);
        slider.SetMinValue(-1000);
        slider.SetMaxValue(1000);
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }

    slider.SetMinValue(0);
    slider.SetMaxValue(1);
    slider.SetWholeNumbers(false);
    slider.SetValue(0.5f);
    // The table and the reset above have filled the list. From here it shows only whether setting
    // the same value, or setting one silently, notifies.
    changes.clear();
    slider.SetValue(0.5f);
    slider.SetValueWithoutNotify(0.75f);
    EXPECT_TRUE(changes.empty());
    // A silent change still moves the fill: only the listeners are skipped.
    EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 0.75f);
    slider.SetMaxValue(0.5f);  // shrinking the range pulls the value in and says so
    EXPECT_EQ(changes, (std::vector<float>{0.5f}));

    // The bar spans 100..300 pixels, so with the range 0..1 a press at 150 gives (150 - 100) / 200
    // = 0.25.
    slider.SetMaxValue(1);
    s.input.TouchDown(0, {150, 10});  // a quarter along the bar
    s.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    slider.SetInteractable(false);  // a health bar cannot be dragged
    s.input.TouchUp(0, {150, 10});
    s.Frame();
    // On an interactable bar this tap would give 0.75.
    s.Tap({250, 10});
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
}

// A tap and a press by name each flip the toggle once, and the checkmark object is shown or hidden
// to match.
TEST(Toggle, ClickFlipsAndShowsTheCheckmark) {
    UiScene s;
    Canvas& canvas = s.MakeCanvas();
    SceneObject& sw = s.MakeWidget("Music_btn", canvas.GetObject(), 0, 0, 50, 50);
    auto& toggle = sw.AddComponent<Toggle>();
    // The mark covers the whole toggle and is its child, so the tap lands on the mark's image and
    // is handed up to the toggle.
    SceneObject& mark = s.MakeWidget("On", sw, 0, 0, 50, 50);
    toggle.checkmark = mark;
    // Starts on without a call, so the list holds only the two flips: off by the tap, on by the
    // press.
    toggle.SetIsOnWithoutNotify(true);
    std::vector<bool> values;
    toggle.onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    s.Tap({25, 25});
    EXPECT_FALSE(mark.ActiveSelf());
    EXPECT_EQ(PressButton(s.world, "Music_btn"), PressResult::Pressed);
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST(EventList, RunsOnActivationAndDeactivation) {
    UiScene s;
    SceneObject& panel = s.world.CreateObject("RectBanner_Panel");
    SceneObject& holder = s.world.CreateObject("Placement", &panel);
    // Inactive while the component and its listeners are added, so the first activation comes when
    // both listeners are in place.
    holder.SetActive(false);
    auto& events = holder.AddComponent<EventList>();
    std::vector<std::string> seen;
    events.onEnable.AddListener([&] { seen.push_back("enable"); });
    events.onDisable.AddListener([&] { seen.push_back("disable"); });

    holder.SetActive(true);
    panel.SetActive(false);  // the parent going away deactivates it too
    panel.SetActive(false);  // no change, no call
    panel.SetActive(true);
    // Destroying an active panel counts as a deactivation of what it holds, which gives the second
    // "disable".
    s.world.Destroy(panel);
    s.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"enable", "disable", "enable", "disable"}));
}

// Changing the listeners during a call: one removed before its turn does not run, and one added
// waits for the next Invoke.
TEST(UiEvent, ListenersCanRemoveThemselvesWhileRunning) {
    UiEvent<> event;
    std::vector<int> calls;
    // Declared before the first listener, which reads it by reference; the real id is filled in
    // once the second listener is added.
    int second = 0;
    event.AddListener([&] {
        calls.push_back(1);
        event.RemoveListener(second);
        event.AddListener([&] { calls.push_back(3); });
    });
    second = event.AddListener([&] { calls.push_back(2); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    // The first listener runs again and removes an id that is already gone, which does no harm.
    // The 3 comes from the listener added in the first call; the one added now has not run yet.
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

TEST(UiDrawList, ListsWhatIsShownInDrawOrderWithTints) {
    UiScene s;
    Canvas& canvas = s.MakeCanvas();
    // At two pixels per unit the button at (10, 10), 100 x 40, becomes 20..220 by 20..100, and the
    // font size 20 becomes 40.
    canvas.scaleFactor = 2.0f;
    Button& play = s.MakeButton("Play_btn", canvas.GetObject(), 10, 10, 100, 40);
    play.GetComponent<Image>()->sprite = "button_green";
    auto& label = s.world.CreateObject("Label", &play.GetObject()).AddComponent<Text>();
    label.text = "PLAY";
    label.fontSize = 20;
    s.MakeWidget("Hidden", canvas.GetObject(), 0, 0, 10, 10).SetActive(false);
    play.SetInteractable(false);

    const UiDrawList list = BuildUiDrawList(s.world);
    // Two commands, the button and then its label: the hidden widget gives none. The assert also
    // stops the test before the list is indexed.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.screenWidth, 1280);
    const UiDrawCommand& rect = list.commands[0];
    EXPECT_EQ(rect.kind, UiDrawCommand::Kind::Rect);
    EXPECT_EQ(rect.objectName, "Play_btn");
    EXPECT_EQ(rect.sprite, "button_green");
    EXPECT_EQ(rect.rect, (UiRect{{20, 20}, {220, 100}}));
    // The disabled tint reaches the draw command although no frame has run since SetInteractable.
    EXPECT_EQ(rect.color, play.disabledColor);
    const UiDrawCommand& text = list.commands[1];
    EXPECT_EQ(text.kind, UiDrawCommand::Kind::Text);
    EXPECT_EQ(text.text, "PLAY");
    EXPECT_FLOAT_EQ(text.fontSizePixels, 40.0f);
    EXPECT_EQ(text.rect, rect.rect) << "a child without its own layout fills its parent";
}

}  // namespace
}  // namespace dp
