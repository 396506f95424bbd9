#pragma once
// Places the gameplay menus (pause, failure, completion) on their canvas so that no button
// lies under the medium rectangle the menus ask for at the bottom-left corner, nor under
// the banner's strip along the top, at any window size (the rules are ScreenLayout.h's). A menu's sponsored panel, when shown, sits beside it and moves with it.
//
// The menu, with its panel, is centred on the screen at the canvas's usual scale when that
// keeps it clear of the rectangle; otherwise it goes above or beside the rectangle, whichever
// leaves it larger, shrunk only as far as the free area requires. The reserve holds while a
// menu is up whether or not the advertisement has arrived yet, so nothing jumps when it does.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace dp::game {

class MenuLayout : public Component {
public:
    struct Entry {
        Ref<SceneObject> menu;       // centred panel with a RectTransform
        Ref<SceneObject> placement;  // its sponsored panel (a child of the menu), or none
    };
    std::vector<Entry> menus;
    float gap = 20.0f;            // reference units between a menu and its panel
    float marginPixels = 12.0f;   // kept free around the rectangle and the screen edges

    // Lays the shown menu out for the current screen now (also done after every frame).
    void Apply();

    struct Placement {
        float scale = 1.0f;      // pixels per reference unit
        glm::vec2 centre{0.0f};  // of the menu with its panel, screen pixels
    };
    // Where a group of this size (reference units) goes on a screen with `reserved` kept free
    // and nothing above `topPixels` (the banner's strip).
    static Placement Place(glm::vec2 screen, glm::vec2 groupUnits, float preferredScale, const UiRect& reserved,
                           float marginPixels, float topPixels);

    std::string ComponentName() const override { return "MenuLayout"; }
    bool RunsWhileApplicationPaused() const override { return true; }  // resized under an ad

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate(float dt) override;
};

}  // namespace dp::game
