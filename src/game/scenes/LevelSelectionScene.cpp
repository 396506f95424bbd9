/*
 * Builds the screen on which a level is picked, from a list of level records. The overload without
 * a list parses the built-in data and hands the result to the other, which lays out the grid and
 * wires the clicks. Each level button gets two placements in the same pass, six columns for a wide
 * screen and three for an upright one. The clicks all end in one LevelSelection component, so it
 * is created before the widgets that refer to it.
 */
#include "game/scenes/LevelSelectionScene.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/LevelSelection.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/ScreenLayout.h"

namespace dp::game {

using namespace menu;

namespace {

constexpr int kColumns = 6;
constexpr int kUprightColumns = 3;
const glm::vec2 kButtonSize{150.0f, 140.0f};
const glm::vec2 kButtonStep{166.0f, 160.0f};

}  // namespace

void BuildLevelSelectionScene(World& world) {
    Result<std::vector<LevelRecord>> levels = ParseLevelData(BuiltInLevelsJson());
    // Data that fails to parse is logged and replaced by an empty list, so the scene is still
    // built with its title, coin total and BACK button, only without level buttons.
    if (!levels) Log::Error("Level Selection: the level data cannot be used: " + levels.error());
    BuildLevelSelectionScene(world, std::move(levels).value_or(std::vector<LevelRecord>{}));
}

void BuildLevelSelectionScene(World& world, const std::vector<LevelRecord>& levels) {
    world.Build([&] {
        BuildMenuBackdrop(world);
        SceneObject& controller = world.CreateObject("LevelSelection");
        auto& selection = controller.AddComponent<LevelSelection>();
        selection.ButtonClickAudio = SharedMenuSounds().click;
        // The listeners run after this function has returned, so they capture this handle by value
        // and test it before calling through it.
        Ref<LevelSelection> s(&selection);

        SceneObject& canvas = SafeArea(Canvas(world, "LevelSelectionCanvas", 10));
        selection.Coins_Text = &AddCoinCounter(world, canvas, "Coins_Text", {0.0f, 1.0f}, {140.0f, -55.0f});
        AddTitle(world, canvas, "Title", "CHOOSE A LEVEL", 72.0f, {0.0f, -150.0f}, {900.0f, 100.0f});

        const int count = static_cast<int>(levels.size());
        // Rounds up: 7 levels give (7 + 5) / 6 = 2 rows. An empty list gives 0 rows and the loop
        // does not run.
        const int rows = (count + kColumns - 1) / kColumns;
        for (int i = 0; i < count; ++i) {
            const int row = i / kColumns;
            // Only the last row can be short, and it is centred on its own count. With 7 levels,
            // button 6 is alone in row 1 and lands at x = 0, while row 0 starts at (0 - 2.5) * 166
            // = -415.
            const int inRow = row == rows - 1 ? count - row * kColumns : kColumns;
            const int column = i % kColumns;
            const glm::vec2 at{(static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * kButtonStep.x,
                               (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * kButtonStep.y - 40.0f};
            const std::string name = "SelectLevel_" + std::to_string(i);
            SceneObject& object = Widget(world, canvas, name, {0.5f, 0.5f}, at, kButtonSize);
            {
                // Upright, fewer columns and more rows.
                const int uprightRows = (count + kUprightColumns - 1) / kUprightColumns;
                const int r = i / kUprightColumns;
                const int inUprightRow = r == uprightRows - 1 ? count - r * kUprightColumns : kUprightColumns;
                // The same 7 levels stand upright in three rows, at y = 120, -40 and -200.
                const glm::vec2 upright{
                    (static_cast<float>(i % kUprightColumns) - 0.5f * static_cast<float>(inUprightRow - 1)) * kButtonStep.x,
                    (0.5f * static_cast<float>(uprightRows - 1) - static_cast<float>(r)) * kButtonStep.y - 40.0f};
                PlaceWhenUpright(object, {0.5f, 0.5f}, upright, kButtonSize);
            }
            AddImage(object, i == 0 ? kSunYellow : kFoam).sprite = "Panel";
            auto& button = object.AddComponent<Button>();
            // Child 0 is the lock: shown while the level is locked.
            SceneObject& lock = Widget(world, object, name + "_lock", {1.0f, 1.0f}, {-22.0f, -22.0f}, {52.0f, 52.0f});
            AddImage(lock, kWhite, false).sprite = "IconLock";
            lock.SetActive(false);
            SceneObject& number = Widget(world, object, name + "_number", {0.5f, 0.5f}, {0.0f, 12.0f}, {140.0f, 70.0f});
            AddLabel(world, number, name + "_number_label", std::to_string(i + 1), 54.0f, kInk);
            const std::string& title = levels[static_cast<std::size_t>(i)].name;
            // Long names take two lines rather than shrinking out of sight.
            SceneObject& caption = Widget(world, object, name + "_name", {0.5f, 0.0f}, {0.0f, 28.0f}, {134.0f, 44.0f});
            AddLabel(world, caption, name + "_name_label", title, 20.0f, kInk).lineSpacing = 0.85f;
            button.onClick.AddListener([s, i] { if (s) s->SelectLevel(i); }, name);
            // Added in level order, so the index in levelButtons is the index passed to
            // SelectLevel; the printed number is one higher.
            selection.levelButtons.push_back(&button);
        }

        Button& back = AddButton(world, canvas, "BackToMainMenu", "BACK", {0.0f, 0.0f}, {120.0f, 60.0f}, {200.0f, 80.0f},
                                 kCoral);
        back.onClick.AddListener([s] { if (s) s->BackToMainMenu(); }, "BackToMainMenu");
    });
}

}  // namespace dp::game
