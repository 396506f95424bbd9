#pragma once
// The layout rules every screen of the game follows, at every window shape from 800x480 to
// 2560x1080 lying down and 720x1280 to 1080x2340 upright:
//   - screens are made for a 1280x720 reference area that is scaled to fit the screen whole
//     (FitReference), so a screen is always at least 1280x720 units in both directions and
//     what is pinned to its edges moves apart, never together, on other shapes;
//   - upright, screens are made for the reference turned (720x1280) fitted the same way (the
//     canvases' FitReference mode turns it, so the platform's sheets follow too), the park fills
//     the whole screen, and the widgets that would not fit across take their upright place
//     (UprightPlacement): rows become columns, grids get fewer columns, the play screen's
//     buttons stack at the lower corners under the thumbs;
//   - the strip along the top edge where the banner goes is kept free: a screen puts its
//     controls in its safe area, the screen less that strip;
//   - in the play screen's menus the medium rectangle's corner is kept free too (MenuLayout);
//   - a touch target is at least 7 mm across at the screen's density (160 dpi on the desktop).

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace dp::game {

namespace layout {

inline constexpr glm::vec2 kReference{1280.0f, 720.0f};  // turned to 720x1280 on upright screens
inline constexpr float kDesktopDpi = 160.0f;
inline constexpr float kTouchTargetMillimetres = 7.0f;

// Taller than wide: a phone held upright.
bool IsUpright(glm::vec2 screenPixels);
// Pixels per reference unit on a screen of this size.
float UiScale(glm::vec2 screenPixels);
// The smallest side a touch target may have, in pixels, at a density.
float MinTouchPixels(float dpi = kDesktopDpi);
// Screen pixels kept free of controls for the top banner.
UiRect BannerStrip(glm::vec2 screenPixels);
// The screen less the banner strip, in pixels.
UiRect SafeArea(glm::vec2 screenPixels);

}  // namespace layout

// On a canvas: keeps it at the layout's scale for the current screen, and keeps its child
// "SafeArea" (made on creation) over the screen less the banner strip. What a screen pins
// to the top goes under the safe area; backgrounds and dimming stay on the canvas.
class ScreenLayout : public Component {
public:
    bool reserveBanner = true;

    SceneObject& SafeAreaObject();
    // Lays the canvas out for the current screen now (also done after every frame).
    void Apply();

    std::string ComponentName() const override { return "ScreenLayout"; }
    // A window resized under a platform sheet or an ad is laid out at once.
    bool RunsWhileApplicationPaused() const override { return true; }

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate(float /*dt*/) override { Apply(); }

private:
    Ref<SceneObject> safeArea_;
};

// On a widget whose place differs on an upright screen: it keeps both places and takes the
// one the screen's shape calls for (the lying-down place is the one it was built with).
class UprightPlacement : public Component {
public:
    struct Place {
        glm::vec2 anchor{0.5f};
        glm::vec2 position{0.0f};
        glm::vec2 size{100.0f};
    };
    Place lying;
    Place upright;

    void Apply();
    std::string ComponentName() const override { return "UprightPlacement"; }
    bool RunsWhileApplicationPaused() const override { return true; }

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate(float /*dt*/) override { Apply(); }
};

// Gives `widget` (with a RectTransform) its upright place; its current place is kept for
// screens lying down.
UprightPlacement& PlaceWhenUpright(SceneObject& widget, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

}  // namespace dp::game
