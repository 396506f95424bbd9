#pragma once
// The building blocks of the menu scenes (loading, main menu, level selection): canvases,
// panels, labels and buttons in the park's bright look, the menu sounds, and the park
// seen behind the menus. Every layout is made for a 1280x720 reference that is fitted to
// the screen (ScreenLayout.h has the rules): keep centred content within about
// 1200 x 520 reference units, clear of the banner strip at the top.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Text.h"
#include "game/art/Palette.h"

namespace dp {
class Button;
class Image;
class SceneObject;
class World;
}  // namespace dp

namespace dp::game {
class Toast;
}

namespace dp::game::menu {

// The menu builders name the screens' colours unqualified (menu::kDeepBlue, kInk, ...).
using namespace palette::screen;

struct MenuSounds {
    AudioClipPtr menuMusic;
    AudioClipPtr click;
    AudioClipPtr coins;  // coins arrive
};
// Made once per process, each clip when first played (see LazySound).
const MenuSounds& SharedMenuSounds();

// A canvas laid out by the game's layout rules (ScreenLayout.h).
SceneObject& Canvas(World& world, const std::string& name, int sortOrder);
// The part of a Canvas() that no banner covers: the parent for a screen's controls.
SceneObject& SafeArea(SceneObject& canvas);
// A widget pinned at `anchor` of its parent, offset by `position`, of `size` (reference units).
SceneObject& Widget(World& world, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size);
SceneObject& FullScreen(World& world, SceneObject& parent, const std::string& name);
Image& AddImage(SceneObject& object, glm::vec4 colour, bool takesPresses = true);
// An image drawing `sprite` (empty: a plain rectangle).
Image& AddSprite(SceneObject& object, glm::vec4 colour, const std::string& sprite = "Panel", bool takesPresses = true);
// A label filling its parent, at `fontSize` or smaller (down to kSmallestFontSize), wrapped
// between words, so that it stays inside its box.
inline constexpr float kSmallestFontSize = 14.0f;
Text& AddLabel(World& world, SceneObject& parent, const std::string& name, const std::string& text, float fontSize,
               glm::vec4 colour = kWhite, TextAlignment alignment = TextAlignment::MiddleCenter);
// The widest centred content of an upright screen, in reference units.
inline constexpr float kUprightContentWidth = 680.0f;
// A title with a soft drop shadow, centred on `position` from the top-centre of the parent
// (upright, no wider than kUprightContentWidth).
Text& AddTitle(World& world, SceneObject& parent, const std::string& name, const std::string& text, float fontSize,
               glm::vec2 position, glm::vec2 size);
// A button's caption: inside the button with a margin, as large as `maxFontSize` (0: 40 % of
// the button's height), smaller (and broken between words) where it must be to fit.
Text& AddCaption(World& world, SceneObject& button, const std::string& name, const std::string& caption,
                 glm::vec4 colour, float maxFontSize = 0.0f);
// A rounded button with a caption sized to fit it.
Button& AddButton(World& world, SceneObject& parent, const std::string& name, const std::string& caption,
                  glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 colour);
// A coin icon and the number beside it, on a rounded tag; returns the number (object `name`).
Text& AddCoinCounter(World& world, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position);

// A toast (Toast.h) in `parent` at `anchor` + `position`, of `size` (reference units).
Toast& AddToast(World& world, SceneObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

// The park behind the menus: sun, water, pool and stands from a camera on the stands, a
// dolphin leaping in the pool.
void BuildMenuBackdrop(World& world);

}  // namespace dp::game::menu
