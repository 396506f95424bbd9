// Every screen of the game at the window shapes players have, lying down from 800x480 to
// 2560x1080 and upright: each control and read-out on the screen, no two of them over each
// other, none under the banner's strip (or the medium rectangle where a menu asks for it),
// every touch target a finger's size, and every text inside its box, laid out with the
// game's own font.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/HudNavigation.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRegistry.h"
#include "game/ads/AdsOverlayView.h"
#include "game/scenes/ScreenLayout.h"
#include "scenarios/GamePlayRun.h"
#include "support/TempDir.h"

namespace dp::test {
namespace {

struct Size {
    int width;
    int height;
};
// The corners of the range lying down (5:3, 64:27), tablets (4:3, 5:4), desktops (16:10,
// 16:9), phones lying down (19.5:9, 20:9) and phones upright.
const Size kSizes[] = {{800, 480},   {800, 600},   {1024, 768},  {1280, 1024}, {1280, 720},
                       {1280, 800},  {1366, 768},  {1920, 1080}, {2340, 1080}, {2400, 1080},
                       {2560, 1080}, {720, 1280},  {1080, 1920}, {1080, 2340}};

std::string Name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
std::string Describe(const UiRect& r) {
    return "[" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + " - " +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + "]";
}
bool Overlaps(const UiRect& a, const UiRect& b, float slack = 0.5f) {
    return a.min.x < b.max.x - slack && b.min.x < a.max.x - slack && a.min.y < b.max.y - slack &&
           b.min.y < a.max.y - slack;
}
bool Inside(const UiRect& inner, const UiRect& outer, float slack = 0.5f) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
bool IsAncestor(const SceneObject& a, const SceneObject& b) {
    for (const Transform* t = b.GetTransform().Parent(); t != nullptr; t = t->Parent())
        if (&t->GetObject() == &a) return true;
    return false;
}

// What a screen shows that a player reads or touches.
struct Item {
    SceneObject* object;
    UiRect rect;
    bool touch;      // a control the player presses or drags
    bool surface;    // an invisible area that takes drags behind the controls (the look area)
};

struct Reserved {
    bool banner = true;          // the top banner may be up
    bool mediumRectangle = false;  // a menu that asks for the rectangle is up
};

class ScreenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = FontAtlas::Load(kDefaultFontPath);
        ASSERT_TRUE(loaded) << loaded.error();
        font = std::move(*loaded);
    }

    TextLineMeasure Measure() const {
        return [this](std::string_view line, float size) { return font->Measure(line, size).x; };
    }

    // The items of the topmost layer: what a full-screen blocker (a dim that takes presses)
    // covers is out of the player's reach, so only what is drawn after the last one counts.
    std::vector<Item> Items(World& world, glm::vec2 screen) {
        std::vector<UiNode> nodes;
        UiRegistry::For(world).VisitInDrawOrder([&](const UiNode& node) { nodes.push_back(node); });
        std::size_t first = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Image* image = nodes[i].object->GetComponent<Image>();
            if (image != nullptr && image->raycastTarget && image->Enabled() && Inside({{0, 0}, screen}, nodes[i].rect) &&
                nodes[i].object->GetComponent<Button>() == nullptr)
                first = i;
        }
        std::vector<Item> items;
        for (std::size_t i = first; i < nodes.size(); ++i) {
            SceneObject* o = nodes[i].object;
            const std::string& name = o->Name();
            const bool control = o->GetComponent<Button>() != nullptr || o->GetComponent<Toggle>() != nullptr ||
                                 o->GetComponent<Joystick>() != nullptr;
            const bool readOut = o->GetComponent<Slider>() != nullptr || EndsWith(name, "_Base") ||
                                 EndsWith(name, "Box") || EndsWith(name, "_tag") || EndsWith(name, "_key");
            if (!control && !readOut) continue;
            const Image* image = o->GetComponent<Image>();
            const bool surface = control && image != nullptr && image->color.a <= 0.0f;
            // A full-screen button is the screen itself (an ad's body): everything lies on it.
            if (control && Inside({{0, 0}, screen}, nodes[i].rect)) continue;
            items.push_back({o, nodes[i].rect, control, surface});
        }
        return items;
    }

    // A panel drawn over text that lies under it hides it whole: the text cannot be read
    // through. Full-screen dims are not panels; they only darken what is behind.
    static void ExpectNothingReadThroughPanels(const UiDrawList& list, const UiRect& screen, const std::string& where) {
        std::vector<std::pair<UiRect, std::string>> textsSoFar;
        for (const UiDrawCommand& cmd : list.commands) {
            if (cmd.kind == UiDrawCommand::Kind::Text) {
                const glm::vec2 half = glm::min(cmd.textSize, cmd.rect.Size()) * 0.5f;
                textsSoFar.emplace_back(UiRect{cmd.rect.Center() - half, cmd.rect.Center() + half}, cmd.text);
                continue;
            }
            if (cmd.color.a >= 0.97f && cmd.sprite.empty() == false) {
                // An opaque panel hides what it covers: a text under it whole, or the band of it.
                std::erase_if(textsSoFar, [&](auto& entry) {
                    UiRect& text = entry.first;
                    if (Inside(text, cmd.rect)) return true;
                    const bool acrossX = cmd.rect.min.x <= text.min.x && cmd.rect.max.x >= text.max.x;
                    if (acrossX && cmd.rect.min.y <= text.min.y && cmd.rect.max.y > text.min.y) text.min.y = cmd.rect.max.y;
                    if (acrossX && cmd.rect.max.y >= text.max.y && cmd.rect.min.y < text.max.y) text.max.y = cmd.rect.min.y;
                    return text.min.y >= text.max.y;
                });
                continue;
            }
            if (cmd.color.a <= 0.0f || cmd.color.a >= 0.97f || Inside(screen, cmd.rect)) continue;
            for (const auto& [text, words] : textsSoFar)
                EXPECT_FALSE(Overlaps(text, cmd.rect, 2.0f))
                    << where << ": \"" << words << "\" shows through " << cmd.objectName << " (alpha " << cmd.color.a << ")";
        }
    }

    // The play screen's arrows and markers lie on no control, read-out or key tag.
    static void ExpectGuideClear(GamePlayRun& run, const std::vector<Item>& items, Size size, const std::string& where) {
        const SceneObject* canvas = run.world.Find("HUD_NavigationCanvas");
        if (canvas == nullptr) return;
        const HudNavigation* guide = canvas->GetComponent<HudNavigation>();
        const Camera* camera = Camera::Main(run.world);
        if (guide == nullptr || camera == nullptr) return;
        for (const HudMark& mark : guide->Layout(camera->View(), size.width, size.height)) {
            const float half = mark.onScreen ? mark.indicator->markerSizePixels * 0.5f : guide->arrowSizePixels * 0.5f;
            // Marks are placed with the origin at the top-left; widgets at the bottom-left.
            const glm::vec2 at{mark.positionPixels.x, float(size.height) - mark.positionPixels.y};
            const UiRect rect{at - half, at + half};
            for (const Item& item : items) {
                if (item.surface) continue;
                EXPECT_FALSE(Overlaps(rect, item.rect))
                    << where << ": the " << (mark.onScreen ? "marker" : "arrow") << " of "
                    << mark.indicator->GetObject().Name() << " " << Describe(rect) << " lies on " << item.object->Name();
            }
        }
    }

    // The panel picture is stretched from 64 texels: its outer texel is clear and blurs into
    // the next, so a text on a panel reads only where the panel's sides stand behind it, two
    // texels in. (A panel's top and bottom may hold a caption up to its rim.)
    static UiRect PanelFill(const UiRect& panel) {
        const glm::vec2 edge{panel.Size().x * (2.0f / 64.0f), 0.0f};
        return {panel.min + edge, panel.max - edge};
    }
    // Where the laid-out block of a text lies in its box, by its alignment.
    static UiRect TextBlock(const UiDrawCommand& cmd) {
        const glm::vec2 block = glm::min(cmd.textSize, cmd.rect.Size());
        const int a = static_cast<int>(cmd.alignment);
        const float fx = a % 3 == 0 ? 0.0f : (a % 3 == 1 ? 0.5f : 1.0f);
        const float fy = a / 3 == 0 ? 1.0f : (a / 3 == 1 ? 0.5f : 0.0f);  // upper rows sit at the top
        const glm::vec2 min{cmd.rect.min.x + (cmd.rect.Size().x - block.x) * fx,
                            cmd.rect.min.y + (cmd.rect.Size().y - block.y) * fy};
        return {min, min + block};
    }

    void ExpectLaidOut(GamePlayRun& run, const std::string& screenName, Reserved reserved = {}) {
        SCOPED_TRACE(screenName);
        for (Size size : kSizes) {
            run.world.GetSystem<Input>()->SetScreenSize(size.width, size.height);
            run.Frames(1);
            const glm::vec2 screenSize{float(size.width), float(size.height)};
            const UiRect screen{{0.0f, 0.0f}, screenSize};
            const std::string where = screenName + " at " + Name(size);
            const std::vector<Item> items = Items(run.world, screenSize);
            EXPECT_FALSE(items.empty()) << where << ": nothing to check";
            const UiRect banner = game::layout::BannerStrip(screenSize);
            const UiRect rectangle = game::AdsOverlayView::BottomLeftMediumRectangle(screenSize);
            const float finger = game::layout::MinTouchPixels();
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Item& a = items[i];
                const std::string what = where + ": " + a.object->Name() + " " + Describe(a.rect);
                EXPECT_TRUE(Inside(a.rect, screen)) << what << " leaves the screen";
                if (reserved.banner) {
                    EXPECT_FALSE(Overlaps(a.rect, banner)) << what << " lies under the banner " << Describe(banner);
                }
                if (reserved.mediumRectangle) {
                    EXPECT_FALSE(Overlaps(a.rect, rectangle)) << what << " lies under the medium rectangle";
                }
                if (a.touch) {
                    EXPECT_GE(a.rect.Size().x, finger - 0.01f) << what << " is narrower than a finger";
                    EXPECT_GE(a.rect.Size().y, finger - 0.01f) << what << " is lower than a finger";
                }
                for (std::size_t j = i + 1; j < items.size(); ++j) {
                    const Item& b = items[j];
                    if (a.surface || b.surface) continue;
                    if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
                    EXPECT_FALSE(Overlaps(a.rect, b.rect))
                        << what << " and " << b.object->Name() << " " << Describe(b.rect) << " overlap";
                }
            }
            ExpectGuideClear(run, items, size, where);
            const UiDrawList list = BuildUiDrawList(run.world, Measure());
            ExpectNothingReadThroughPanels(list, screen, where);
            std::vector<UiRect> panels;
            for (const UiDrawCommand& cmd : list.commands) {
                if (cmd.kind != UiDrawCommand::Kind::Text) {
                    if (cmd.sprite == "Panel") panels.push_back(cmd.rect);
                    continue;
                }
                const std::string what = where + ": \"" + cmd.text + "\" (" + cmd.objectName + ")";
                // The panel the text is written on: the last one drawn under its box.
                for (auto panel = panels.rbegin(); panel != panels.rend(); ++panel) {
                    if (!Inside(cmd.rect, *panel)) continue;
                    EXPECT_TRUE(Inside(TextBlock(cmd), PanelFill(*panel)))
                        << what << " " << Describe(TextBlock(cmd)) << " runs onto the rim of its panel "
                        << Describe(*panel);
                    break;
                }
                EXPECT_LE(cmd.textSize.x, cmd.rect.Size().x + 0.5f) << what << " runs out of its box at the sides";
                EXPECT_LE(cmd.textSize.y, cmd.rect.Size().y + 0.5f) << what << " runs out of its box at the top or bottom";
                EXPECT_TRUE(Inside(cmd.rect, screen)) << what << " has its box off the screen " << Describe(cmd.rect);
            }
        }
        run.world.GetSystem<Input>()->SetScreenSize(1280, 720);
        run.Frames(1);
    }

    std::unique_ptr<FontAtlas> font;
};

TEST_F(ScreenLayoutTest, LoadingAndTheConsentForm) {
    TempDir dir;
    GamePlayRun run;
    run.UseLocalConsent(dir.Path(), "EEA");
    run.Start();
    run.Frames(5);
    ASSERT_TRUE(run.Visible("ConsentSheet"));
    ExpectLaidOut(run, "the consent form", {false, false});
    ASSERT_TRUE(run.Press("ConsentAccept_btn"));
    run.Frames(2);
    ASSERT_FALSE(run.Visible("ConsentSheet"));
    ASSERT_EQ(run.Scene(), "Loading");
    ExpectLaidOut(run, "loading", {false, false});
}

TEST_F(ScreenLayoutTest, MainMenuSettingsAndDailyRewards) {
    GamePlayRun run;
    run.OpenScene("MainMenu");
    ExpectLaidOut(run, "the main menu");
    // No rewarded ad to be had: the ads' notice comes up for a moment, a toast that takes no
    // press, so it may lie over the menu; its text must still fit.
    ASSERT_TRUE(run.Press("GetCoinsOnReward"));
    run.Frames(1);
    ASSERT_TRUE(run.Visible("NoAds"));
    ExpectLaidOut(run, "the main menu with the no-ads notice");
    ASSERT_TRUE(run.Press("OpenSettings"));
    run.Frames(1);
    ExpectLaidOut(run, "settings");
    ASSERT_TRUE(run.Press("CloseSettings"));
    ASSERT_TRUE(run.Press("OpenDailyReward"));
    run.Frames(1);
    ASSERT_TRUE(run.Visible("ClaimPrize"));
    ExpectLaidOut(run, "daily rewards");
    ASSERT_TRUE(run.Press("ClaimPrize"));
    run.Frames(1);
    ASSERT_TRUE(run.Visible("RewardShow_Panel"));
    ExpectLaidOut(run, "a claimed daily reward");
}

TEST_F(ScreenLayoutTest, LevelSelectionShopAndUnlockOffer) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", 5);
    run.OpenScene("Level Selection");
    ExpectLaidOut(run, "level selection");
    ASSERT_TRUE(run.Press("SelectLevel_0"));
    run.Frames(2);
    ASSERT_EQ(run.Scene(), "Character Selection");
    ExpectLaidOut(run, "the shop, an owned dolphin");
    ASSERT_TRUE(run.Press("RightButton"));
    run.Frames(1);
    ASSERT_TRUE(run.Visible("Buy"));
    ExpectLaidOut(run, "the shop, a dolphin for sale");
    ASSERT_TRUE(run.Press("UnlockCharacter_btn"));
    run.Frames(1);
    ASSERT_TRUE(run.Visible("UnlockCharacterPanel"));
    ExpectLaidOut(run, "the unlock offer");
}

TEST_F(ScreenLayoutTest, PlayScreenWithEveryControlAndItsMenus) {
    GamePlayRun run;
    run.Open(2);
    ExpectLaidOut(run, "a level's intro");
    run.Seconds(5.1);
    ASSERT_TRUE(run.Visible("Gameplay_Panel"));
    // Every control a level can show, at once.
    for (const char* name : {"Eat", "Shoot"}) {
        Transform* control = run.world.Find("Gameplay_Panel")->GetTransform().FindChild(name);
        ASSERT_NE(control, nullptr) << name;
        control->GetObject().SetActive(true);
    }
    ExpectLaidOut(run, "play with every control");
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    ExpectLaidOut(run, "the pause menu", {true, true});
    ASSERT_TRUE(run.Press("Resume_btn"));
    run.Frames(1);
    run.Controller().GameOver();
    run.Frames(1);
    ExpectLaidOut(run, "the failure menu", {true, true});
}

// Every level's intro, where the trainer's instruction for it shows.
TEST_F(ScreenLayoutTest, EveryLevelsInstruction) {
    for (int level = 0; level < 12; ++level) {
        GamePlayRun run;
        run.Open(level);
        run.Frames(5);
        ASSERT_TRUE(run.Visible("InstructionText")) << level;
        ExpectLaidOut(run, "the intro of level index " + std::to_string(level));
    }
}

// The trainer's lines in the tutorial, each laid out as the player reaches it.
TEST_F(ScreenLayoutTest, TutorialPromptsOnEveryShape) {
    GamePlayRun run;
    run.Open(0);  // the tutorial
    run.Seconds(5.1);
    ASSERT_TRUE(run.Visible("TutorialBox"));
    ExpectLaidOut(run, "the tutorial's first line");
    // The swim part done, its bar part filled.
    run.world.GetSystem<Input>()->PressKey(Key::D);
    run.Seconds(1.0);
    ExpectLaidOut(run, "the tutorial's swim under way");
    run.world.GetSystem<Input>()->ReleaseKey(Key::D);
    run.Seconds(0.1);
    for (int step = 0; step < 5; ++step) {
        const std::string before = run.TextOf("Tutorial_Txt");
        run.PlayTutorialStep(step);
        ASSERT_NE(run.TextOf("Tutorial_Txt"), before) << "step " << step;
        ExpectLaidOut(run, "the tutorial after step " + std::to_string(step));
    }
}

// A game started on an upright phone builds its screens upright; turned, they lie down right.
TEST_F(ScreenLayoutTest, ScreensBuiltOnAnUprightScreenLayOutOnEveryShape) {
    GamePlayRun run;
    run.world.GetSystem<Input>()->SetScreenSize(720, 1280);
    run.OpenScene("MainMenu");
    ExpectLaidOut(run, "the main menu, started upright");
    run.world.GetSystem<Input>()->SetScreenSize(1080, 2340);
    run.Open(2);
    run.Seconds(5.1);
    ExpectLaidOut(run, "play, started upright");
}

// Every level's objectives, seen from where the level starts and after a turn, at every shape.
TEST_F(ScreenLayoutTest, ObjectiveArrowsAndMarkersKeepOffTheControlsInEveryLevel) {
    for (int level = 1; level < 12; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        GamePlayRun run;
        run.Open(level);
        run.Seconds(5.1);
        ASSERT_TRUE(run.Visible("HUD_NavigationCanvas"));
        ExpectLaidOut(run, "play");
        Input& input = *run.world.GetSystem<Input>();
        input.PressKey(Key::D);
        run.Seconds(1.2);
        input.ReleaseKey(Key::D);
        ExpectLaidOut(run, "play after a turn");
    }
}

TEST_F(ScreenLayoutTest, CompletionMenuAndRateUs) {
    GamePlayRun run;
    run.Open(1);  // completing level index 1 offers rate-us over the completion menu
    run.Seconds(5.1);
    game::GameController& gc = run.Controller();
    while (gc.levels[1].TaskCount > 0) gc.TaskCompleted();
    run.Seconds(8.2);
    ASSERT_TRUE(run.Visible("RateUs_Panel"));
    ExpectLaidOut(run, "rate-us", {true, true});
    ASSERT_TRUE(run.Press("NoThanks"));
    run.Frames(1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    ExpectLaidOut(run, "the completion menu", {true, true});
}

}  // namespace
}  // namespace dp::test
