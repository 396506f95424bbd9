// The F1 help box over the real GamePlay screens: it scales with the window and finds a
// place that covers no text (instruction, tutorial prompt, key tags, menu labels).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppWorld.h"
#include "engine/ui/ControlBindings.h"
#include "app/HelpOverlay.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiActions.h"
#include "support/TempDir.h"

namespace dp::app {
namespace {

// Loads the GamePlay scene with a null renderer and silent audio, then plays one world forward
// through three moments and asks PlaceHelp for a box at three window sizes in each. The check
// lambda resizes the world, runs a frame, and compares the box with the window's edges and with
// the texts in that frame's UI layer. The world is not reset between moments, so each one builds
// on the frames and the button press before it.
struct Size {
    int width;
    int height;
};

// The comparisons are strict, so boxes that share only an edge do not overlap: with one ending at
// x = 10 and the next starting there, 10 < 10 is false.
bool Overlaps(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 bMin, glm::vec2 bMax) {
    return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

TEST(HelpOverlay, ScalesWithTheWindowAndCoversNoTextOnTheGamePlayScreens) {
    Log::SetStderrEnabled(false);
    dp::test::TempDir dir;
    Options options;
    options.headless = true;
    options.dataDir = dir.Path();
    options.scene = "GamePlay";
    Result<AppWorld> made = MakeAppWorld(options, Settings{}, {}, std::make_unique<NullRenderer>(),
                                         std::make_unique<SilentAudioBackend>());
    ASSERT_TRUE(made) << made.error();
    const Result<> started = LoadStartScene(*made);
    ASSERT_TRUE(started) << started.error();
    World& world = *made->world;
    RenderSystem& render = *world.GetSystem<RenderSystem>();
    const ControlBindings* bindings = world.GetSystem<ControlBindings>();
    ASSERT_NE(bindings, nullptr);
    // The same measuring function goes to PlaceHelp and to TextBounds, so the box and the texts it
    // must avoid are sized by one rule.
    const MeasureText measure = [&render](std::string_view text, float size) {
        return render.GetRenderer().MeasureText(text, size);
    };

    auto check = [&](const std::string& moment) {
        // Filled in at the first size and read at the last, so 1280 has to stay ahead of 1920 in
        // the list below.
        float fontAt720 = 0.0f;
        for (Size size : {Size{1280, 720}, Size{800, 600}, Size{1920, 1080}}) {
            world.GetSystem<Input>()->SetScreenSize(size.width, size.height);
            render.SetTargetSize(size.width, size.height);
            // A frame of zero length draws the UI at the new size without moving play on. Without
            // it LastFrame would still hold the layer of the previous size.
            world.RunFrame(0.0f);
            const std::string where = moment + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
            const UiLayer& layer = render.LastFrame().ui;
            std::vector<std::string> lines = bindings->HelpLines(world);
            lines.push_back("F11 / Alt+Enter: fullscreen    F1: hide help");
            const HelpBox box = PlaceHelp(layer, size.width, size.height, lines, measure);
            if (size.width == 1280) fontAt720 = box.fontSize;
            if (size.width == 1920) {
                // Height sets the factor: 1080 / 720 = 1.5.
                EXPECT_FLOAT_EQ(box.fontSize, fontAt720 * 1.5f) << where;
            }
            EXPECT_GE(box.position.x, 0.0f) << where;
            EXPECT_GE(box.position.y, 0.0f) << where;
            EXPECT_LE(box.position.x + box.size.x, float(size.width)) << where;
            EXPECT_LE(box.position.y + box.size.y, float(size.height)) << where;
            int texts = 0;
            for (const UiLayerItem& item : layer.Items()) {
                const auto* text = std::get_if<UiLayerText>(&item.shape);
                if (text == nullptr || text->text.empty()) continue;
                ++texts;
                const glm::vec4 b = TextBounds(*text, measure);
                // TextBounds gives a corner in x and y and a size in z and w, so the far corner is
                // the sum of the two.
                EXPECT_FALSE(Overlaps(box.position, box.position + box.size, {b.x, b.y}, {b.x + b.z, b.y + b.w}))
                    << where << ": the help covers \"" << text->text << "\"";
            }
            // With no text on the screen the loop above would pass without having compared
            // anything.
            EXPECT_GT(texts, 0) << where;
        }
    };
    for (int i = 0; i < 60; ++i) world.RunFrame(1.0f / 30.0f);  // the trainer's instruction is up
    check("the intro");
    // These 4 seconds come on top of the 2 already played, so the check sees the game 6 seconds
    // in.
    for (int i = 0; i < 120; ++i) world.RunFrame(1.0f / 30.0f);  // the first tutorial prompt
    check("the tutorial");
    // Stops here if the press fails, or the last check would look at the tutorial again under the
    // pause menu's name.
    ASSERT_EQ(PressButton(world, "Pause_btn"), PressResult::Pressed);
    world.RunFrame(1.0f / 30.0f);
    check("the pause menu");
}

}  // namespace
}  // namespace dp::app
