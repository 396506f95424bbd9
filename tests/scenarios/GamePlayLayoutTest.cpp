// The GamePlay screens laid out at the window sizes players use, from 800x600 to 1920x1080
// and the aspect ratios between: menu buttons clear of the medium rectangle and of the
// sponsored panels, every label whole inside its box (measured with the game's font), the
// tutorial hands on their controls and the tutorial prompt clear of the dolphin.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsOverlayView.h"
#include "scenarios/GamePlayRun.h"

namespace dp::test {
namespace {

struct Size {
    int width;
    int height;
};
// The three the game is looked at in, the common desktop sizes between, and the corners of
// the range (tallest and widest shapes).
const Size kSizes[] = {{800, 600},  {1280, 720}, {1920, 1080}, {1024, 768}, {1280, 1024}, {1366, 768},
                       {1600, 900}, {1440, 900}, {800, 1080},  {1920, 600}};

std::string Name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

bool Overlaps(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const UiRect& inner, const UiRect& outer, float slack = 0.5f) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}
std::string Describe(const UiRect& r) {
    return "[" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + " - " + std::to_string(r.max.x) + "," +
           std::to_string(r.max.y) + "]";
}

UiRect RectOf(const SceneObject& object) { return object.GetComponent<RectTransform>()->ScreenRect(); }

// Active objects under `root` (itself included, `skip` and what is under it left out) that carry a T.
template <class T>
void Collect(SceneObject& root, std::vector<SceneObject*>& out, const SceneObject* skip = nullptr) {
    if (!root.ActiveInHierarchy() || &root == skip) return;
    if (root.GetComponent<T>() != nullptr) out.push_back(&root);
    for (int i = 0; i < root.GetTransform().ChildCount(); ++i)
        Collect<T>(root.GetTransform().GetChild(i).GetObject(), out, skip);
}

class GamePlayLayout : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = FontAtlas::Load(kDefaultFontPath);
        ASSERT_TRUE(loaded) << loaded.error();
        font = std::move(*loaded);
    }

    void Resize(GamePlayRun& run, Size s) {
        run.world.GetSystem<Input>()->SetScreenSize(s.width, s.height);
        run.Frames(1);
    }

    // Every label under `root` fits its box at the size it is drawn, and its box lies within `panel`.
    void ExpectLabelsFit(SceneObject& root, const UiRect& panel, const std::string& where,
                         const SceneObject* skip = nullptr) {
        std::vector<SceneObject*> labels;
        Collect<Text>(root, labels, skip);
        for (SceneObject* object : labels) {
            const Text& text = *object->GetComponent<Text>();
            if (text.text.empty()) continue;
            const Canvas* canvas = RootCanvasOf(*object);
            ASSERT_NE(canvas, nullptr);
            const glm::vec2 needed = font->Measure(text.text, text.fontSize * canvas->ScaleFactor());
            const UiRect box = RectOf(*object);
            EXPECT_LE(needed.x, box.Size().x + 0.5f) << where << ": \"" << text.text << "\" is cut at the sides";
            EXPECT_LE(needed.y, box.Size().y + 0.5f) << where << ": \"" << text.text << "\" is cut at the top or bottom";
            // The text itself (centred in its box) stays on the panel.
            const glm::vec2 centre = box.Center();
            const UiRect drawn{centre - glm::min(needed, box.Size()) * 0.5f, centre + glm::min(needed, box.Size()) * 0.5f};
            EXPECT_TRUE(Inside(drawn, panel)) << where << ": \"" << text.text << "\" leaves its panel";
        }
    }

    // The shown menu: its buttons on screen, clear of the medium rectangle and of its own
    // sponsored panel (shown and hidden in turn), and its labels whole.
    void ExpectMenuClear(GamePlayRun& run, const std::string& menuName, const std::string& placementName) {
        SceneObject* menu = run.world.Find(menuName);
        ASSERT_NE(menu, nullptr) << menuName << " is not shown";
        Transform* placementTransform = menu->GetTransform().FindChild(placementName);
        ASSERT_NE(placementTransform, nullptr) << placementName;
        SceneObject* placement = &placementTransform->GetObject();
        for (bool sponsored : {false, true}) {
            placement->SetActive(sponsored);
            for (Size size : kSizes) {
                Resize(run, size);
                const std::string where = menuName + (sponsored ? " with its sponsored panel" : "") + " at " + Name(size);
                const UiRect screen{{0.0f, 0.0f}, {float(size.width), float(size.height)}};
                const UiRect rectangle = game::AdsOverlayView::BottomLeftMediumRectangle(screen.max);
                const UiRect panel = RectOf(*menu);
                EXPECT_TRUE(Inside(panel, screen)) << where << ": the menu " << Describe(panel) << " leaves the screen";
                std::vector<SceneObject*> buttons;
                Collect<Button>(*menu, buttons);
                EXPECT_GE(buttons.size(), 2u) << where;
                for (SceneObject* button : buttons) {
                    const UiRect r = RectOf(*button);
                    EXPECT_TRUE(Inside(r, screen)) << where << ": " << button->Name() << " " << Describe(r);
                    EXPECT_FALSE(Overlaps(r, rectangle))
                        << where << ": the medium rectangle " << Describe(rectangle) << " covers " << button->Name()
                        << " " << Describe(r);
                    if (sponsored) {
                        EXPECT_FALSE(Overlaps(r, RectOf(*placement))) << where << ": the sponsored panel covers " << button->Name();
                    }
                }
                if (sponsored) {
                    const UiRect ad = RectOf(*placement);
                    EXPECT_TRUE(Inside(ad, screen)) << where << ": the sponsored panel " << Describe(ad);
                    EXPECT_FALSE(Overlaps(ad, rectangle)) << where << ": the sponsored panel is under the rectangle";
                    EXPECT_FALSE(Overlaps(ad, panel)) << where << ": the sponsored panel covers the menu";
                } else {
                    // Alone, the menu keeps to the middle of the screen across.
                    EXPECT_NEAR(panel.Center().x, size.width * 0.5f, size.width * 0.1f) << where;
                }
                ExpectLabelsFit(*menu, panel, where, placement);
                if (sponsored) ExpectLabelsFit(*placement, RectOf(*placement), where);
            }
        }
        placement->SetActive(false);
    }

    std::unique_ptr<FontAtlas> font;
};

TEST_F(GamePlayLayout, PauseAndFailureMenusKeepTheirButtonsClearAndTheirLabelsWhole) {
    GamePlayRun run;
    run.Open(1);
    run.Seconds(5.1);
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    ExpectMenuClear(run, "PauseMenu", "pubscalePause");
    ASSERT_TRUE(run.Press("Resume_btn"));
    run.Frames(1);
    run.Controller().GameOver();
    run.Frames(1);
    ExpectMenuClear(run, "GameOverMenu", "pubscaleFail");
}

TEST_F(GamePlayLayout, CompletionMenuKeepsItsButtonsClearAndItsLabelsWhole) {
    GamePlayRun run;
    run.store->SetInt("Total Coins", 123450);  // a long total must fit too
    run.Open(3);  // not the level that offers rate-us instead of the rectangle
    run.Seconds(5.1);
    // As many tasks as the level's data gives it.
    for (int left = run.Controller().levels[3].TaskCount; left > 0; --left) run.Controller().TaskCompleted();
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    ExpectMenuClear(run, "LevelCompleteMenu", "pubscaleWin");
}

TEST_F(GamePlayLayout, TutorialHandsPointAtTheirControlsAndThePromptLeavesTheDolphinInView) {
    GamePlayRun run;
    run.Open(0);
    run.Seconds(5.5);  // the intro is over; the first prompt is up
    ASSERT_TRUE(run.Visible("TutorialBox"));
    const auto& gc = run.Controller();
    ASSERT_EQ(gc.Tutorial_Hands.size(), gc.Tutorial_Items.size());
    for (Size size : kSizes) {
        Resize(run, size);
        const UiRect screen{{0.0f, 0.0f}, {float(size.width), float(size.height)}};
        for (std::size_t i = 0; i < gc.Tutorial_Hands.size(); ++i) {
            const UiRect hand = RectOf(*gc.Tutorial_Hands[i]);
            const UiRect control = RectOf(*gc.Tutorial_Items[i]);
            // The icon's fingertip: a little left of centre, near the top.
            const glm::vec2 tip{hand.min.x + hand.Size().x * 0.4f, hand.min.y + hand.Size().y * 0.925f};
            EXPECT_TRUE(control.Contains(tip)) << Name(size) << ": hand " << i << " points at " << tip.x << "," << tip.y
                                               << ", not at " << gc.Tutorial_Items[i]->Name() << " " << Describe(control);
            EXPECT_TRUE(Inside(hand, screen)) << Name(size) << ": hand " << i;
        }
        const UiRect prompt = RectOf(*run.world.Find("TutorialBox"));
        EXPECT_TRUE(Inside(prompt, screen)) << Name(size) << ": the prompt " << Describe(prompt);
        // The key tags of the controls stay readable beside it and off the other controls
        // (the eat and shoot buttons too, which later levels show), and out of the middle of
        // the view, where the dolphin and what it plays with are: the look area's tag is
        // there only until the player first looks around (the next test).
        const char* controls[] = {"Joystick", "OnDownPressed", "OnUpPressed", "Jump", "Eat", "Shoot", "Pause_btn"};
        const UiRect middle{screen.max * glm::vec2(0.3f, 0.3f), screen.max * glm::vec2(0.7f, 0.75f)};
        for (const auto& control : gc.Tutorial_Items) {
            Transform* tag = control->GetTransform().FindChild(control->Name() + "_key");
            ASSERT_NE(tag, nullptr) << control->Name();
            const UiRect tagRect = RectOf(tag->GetObject());
            EXPECT_FALSE(Overlaps(tagRect, prompt)) << Name(size) << ": the prompt covers " << tag->GetObject().Name();
            EXPECT_TRUE(Inside(tagRect, screen)) << Name(size) << ": " << tag->GetObject().Name();
            if (control->Name() != "FreeLookArea") {
                EXPECT_FALSE(Overlaps(tagRect, middle)) << Name(size) << ": " << tag->GetObject().Name() << " "
                                                        << Describe(tagRect) << " lies over the middle of the view";
            }
            for (const char* other : controls) {
                if (control->Name() == other) continue;
                Transform* found = run.world.Find("Gameplay_Panel")->GetTransform().FindChild(other);
                ASSERT_NE(found, nullptr) << other;
                EXPECT_FALSE(Overlaps(tagRect, RectOf(found->GetObject())))
                    << Name(size) << ": " << tag->GetObject().Name() << " lies on " << other;
            }
        }
        ExpectLabelsFit(*run.world.Find("TutorialBox"), prompt, Name(size));
        // The dolphin's body, front to tail, on the screen the follow camera makes.
        const Camera* camera = Camera::Main(run.world);
        ASSERT_NE(camera, nullptr);
        const SceneObject& dolphin = *gc.Player;
        for (float along : {-1.2f, 0.0f, 1.2f}) {
            const glm::vec3 point = dolphin.GetTransform().Position() + dolphin.GetTransform().Forward() * along;
            const auto at = WorldToScreen(camera->View(), point, size.width, size.height);
            ASSERT_TRUE(at.has_value()) << Name(size);
            const glm::vec2 bottomUp{at->x, float(size.height) - at->y};
            EXPECT_TRUE(screen.Contains(bottomUp)) << Name(size);
            EXPECT_FALSE(prompt.Contains(bottomUp)) << Name(size) << ": the prompt " << Describe(prompt)
                                                    << " hides the dolphin at " << bottomUp.x << "," << bottomUp.y;
        }
    }
}

// The look tag sits in the middle of the view, over the dolphin's way: it goes as soon as
// the player has turned the view, by the keys or by a drag on the right half.
TEST_F(GamePlayLayout, TheLookAreasTagGoesOnceThePlayerHasLookedAround) {
    struct Way {
        const char* name;
        std::function<void(Input&, glm::vec2)> look;
    };
    const Way ways[] = {
        {"the look key", [](Input& input, glm::vec2) { input.PressKey(Key::L); }},
        {"a drag", [](Input& input, glm::vec2 screen) {
             input.TouchDown(3, {screen.x * 0.8f, screen.y * 0.5f});
             input.TouchMove(3, {screen.x * 0.8f - 40.0f, screen.y * 0.5f});
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GamePlayRun run;
        run.Open(1);
        run.Seconds(5.5);
        ASSERT_TRUE(run.Visible("FreeLookArea_key")) << "shown until then";
        Input& input = *run.world.GetSystem<Input>();
        run.Seconds(2.0);
        EXPECT_TRUE(run.Visible("FreeLookArea_key")) << "playing without looking keeps it";
        way.look(input, {float(input.ScreenWidth()), float(input.ScreenHeight())});
        run.Frames(3);
        EXPECT_FALSE(run.Visible("FreeLookArea_key"));
        EXPECT_TRUE(run.Visible("Joystick_key")) << "the other tags stay";
    }
}

// A phone's player has no keys: the key tags go once the screen is touched, and a key or a
// controller button brings them back for a player who takes up a keyboard or a pad.
TEST_F(GamePlayLayout, KeyTagsHideOnATouchScreenAndComeBackWithAKeyOrAPad) {
    const char* const tags[] = {"Joystick_key", "Jump_key", "OnUpPressed_key", "OnDownPressed_key", "Pause_btn_key"};
    const auto drawn = [](const GamePlayRun& run, const char* name) {
        const SceneObject* tag = run.world.Find(name);
        if (tag == nullptr || !tag->ActiveInHierarchy()) return false;
        const auto graphics = tag->GetComponentsInChildren<Graphic>();
        if (graphics.empty()) return false;
        for (const Graphic* g : graphics)
            if (!g->Enabled()) return false;
        return true;
    };
    struct Way {
        const char* name;
        std::function<void(Input&)> press;
        std::function<void(Input&)> release;
    };
    const Way backs[] = {
        {"a key", [](Input& input) { input.PressKey(Key::L); }, [](Input& input) { input.ReleaseKey(Key::L); }},
        {"a pad button", [](Input& input) { input.Push(GamepadButtonEvent{GamepadButton::North, true}); },
         [](Input& input) { input.Push(GamepadButtonEvent{GamepadButton::North, false}); }},
    };
    for (const Way& back : backs) {
        SCOPED_TRACE(back.name);
        GamePlayRun run;
        run.Open(1);
        run.Seconds(5.5);
        for (const char* tag : tags) EXPECT_TRUE(drawn(run, tag)) << tag << " is shown on a machine with keys";
        Input& input = *run.world.GetSystem<Input>();
        // A tap on the empty water, away from every control.
        const glm::vec2 water{float(input.ScreenWidth()) * 0.5f, float(input.ScreenHeight()) * 0.3f};
        input.TouchDown(4, water);
        run.Frames(2);
        input.TouchUp(4, water);
        run.Frames(2);
        for (const char* tag : tags) EXPECT_FALSE(drawn(run, tag)) << tag << " stays after a touch";
        EXPECT_TRUE(run.Visible("Jump")) << "the controls themselves stay";
        back.press(input);
        run.Frames(2);
        back.release(input);
        run.Frames(2);
        for (const char* tag : tags) EXPECT_TRUE(drawn(run, tag)) << tag << " is back after " << back.name;
    }
}

}  // namespace
}  // namespace dp::test
