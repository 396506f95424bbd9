/*
 * Supplies the building blocks the menu scenes are made of: canvases, anchored boxes, images,
 * texts, buttons, and the park scenery behind them. Most helpers create an object under a given
 * parent, set it up and return a reference, so calls can be nested and adjusted afterwards. Larger
 * pieces such as titles, buttons and the coin counter are put together from the small ones.
 * Positions and sizes are in canvas units relative to an anchor on the parent.
 */
#include "game/scenes/MenuWidgets.h"

#include <algorithm>
#include <memory>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Sounds.h"
#include "game/gameplay/Toast.h"
#include "game/scenes/GamePlayStage.h"
#include "game/scenes/ScreenLayout.h"

namespace dp::game::menu {

// The set is made on the first call and kept until the program ends, so all menu scenes share the
// same clips.
const MenuSounds& SharedMenuSounds() {
    // Lazy, as the level's are: the device keeps its own 16-bit copy of what it plays, and a
    // clip made up front would keep the float samples (the music's 2.8 MB) for the whole run.
    static const MenuSounds sounds{LazySound(Sound::MenuMusic), LazySound(Sound::ButtonClick), LazySound(Sound::Coin)};
    return sounds;
}

SceneObject& Canvas(World& world, const std::string& name, int sortOrder) {
    SceneObject& object = world.CreateObject(name);
    // The dp:: is needed: inside this namespace, plain Canvas names this function and not the
    // component.
    auto& canvas = object.AddComponent<dp::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.scaleMode = dp::Canvas::ScaleMode::FitReference;
    object.AddComponent<ScreenLayout>();
    return object;
}

SceneObject& SafeArea(SceneObject& canvas) {
    ScreenLayout* screen = canvas.GetComponent<ScreenLayout>();
    // Canvases made by the function above already have the component; one built elsewhere gets it
    // here, so repeated calls do not add a second.
    if (screen == nullptr) screen = &canvas.AddComponent<ScreenLayout>();
    return screen->SafeAreaObject();
}

// Both anchors are the same point, so the size is the widget's real size and does not follow the
// parent's. PlaceWhenUpright can add a second placement later.
SceneObject& Widget(World& world, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    SceneObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

// Fills its parent, which need not be the screen. Callers shrink the result afterwards, with a
// negative sizeDelta for an inset or a lower anchorMax for a part of the height.
SceneObject& FullScreen(World& world, SceneObject& parent, const std::string& name) {
    SceneObject& object = world.CreateObject(name, &parent);
    object.AddComponent<RectTransform>().Stretch();
    return object;
}

Image& AddImage(SceneObject& object, glm::vec4 colour, bool takesPresses) {
    auto& image = object.AddComponent<Image>();
    image.color = colour;
    image.raycastTarget = takesPresses;
    return image;
}

Image& AddSprite(SceneObject& object, glm::vec4 colour, const std::string& sprite, bool takesPresses) {
    Image& image = AddImage(object, colour, takesPresses);
    image.sprite = sprite;
    return image;
}

// The text gets a child object of its own that fills the parent, so an image and a label can share
// one widget. It shrinks to fit its box; the min keeps the lower limit from exceeding the upper
// one when a label asks for less than kSmallestFontSize.
Text& AddLabel(World& world, SceneObject& parent, const std::string& name, const std::string& text, float fontSize,
               glm::vec4 colour, TextAlignment alignment) {
    SceneObject& object = FullScreen(world, parent, name);
    auto& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = colour;
    label.FitBetween(std::min(fontSize, kSmallestFontSize), fontSize);
    return label;
}

Text& AddCaption(World& world, SceneObject& button, const std::string& name, const std::string& caption,
                 glm::vec4 colour, float maxFontSize) {
    const auto* rect = button.GetComponent<RectTransform>();
    const glm::vec2 size = rect != nullptr ? rect->sizeDelta : glm::vec2(100.0f);
    // Without a positive maximum the font follows the button's height: 80 units give 32.
    Text& label = AddLabel(world, button, name, caption, maxFontSize > 0.0f ? maxFontSize : size.y * 0.4f, colour);
    // Clear of the rounded corners and the edge, so a short word does not fill it edge to edge.
    auto* box = label.GetObject().GetComponent<RectTransform>();
    // A 200 by 80 button loses 48 and 16 units and leaves 152 by 64 for the text; an 80 by 80 one
    // falls back to the minimum of 24 across and leaves 56 by 64. The inset is worked out once
    // from the size at this moment, so the button must have its size before the caption is added.
    box->sizeDelta = -glm::vec2(std::max(24.0f, size.x * 0.24f), std::max(16.0f, size.y * 0.2f));
    // One word per line only where the caption has several; a single word shrinks instead.
    label.wrap = caption.find(' ') != std::string::npos;
    return label;
}

Text& AddTitle(World& world, SceneObject& parent, const std::string& name, const std::string& text, float fontSize,
               glm::vec2 position, glm::vec2 size) {
    const glm::vec2 shadowOffset{3.0f, -4.0f};
    // The shadow is the same text 3 units to the right and 4 down. It needs the same box size as
    // the title in both shapes, or the two texts could shrink to different font sizes and no
    // longer match.
    SceneObject& shadow = Widget(world, parent, name + "_shadow", {0.5f, 1.0f}, position + shadowOffset, size);
    AddLabel(world, shadow, name + "_shadow_label", text, fontSize, {0.02f, 0.15f, 0.35f, 0.55f});
    SceneObject& title = Widget(world, parent, name, {0.5f, 1.0f}, position, size);
    // Upright, as wide as the screen allows; the text shrinks to it.
    const glm::vec2 uprightSize{std::min(size.x, kUprightContentWidth), size.y};
    PlaceWhenUpright(shadow, {0.5f, 1.0f}, position + shadowOffset, uprightSize);
    PlaceWhenUpright(title, {0.5f, 1.0f}, position, uprightSize);
    return AddLabel(world, title, name + "_label", text, fontSize, kWhite);
}

Button& AddButton(World& world, SceneObject& parent, const std::string& name, const std::string& caption,
                  glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
    SceneObject& object = Widget(world, parent, name, anchor, position, size);
    AddImage(object, colour).sprite = "Panel";
    auto& button = object.AddComponent<Button>();
    // An empty caption adds no child at all, which leaves the button free for other content.
    if (!caption.empty()) AddCaption(world, object, name + "_label", caption, kInk);
    return button;
}

// The plain name goes to the text itself, while the surrounding box gets the "_tag" suffix. The
// returned text shows "0" until its owner writes the real total. The icon ends at x = 68 and the
// number box runs from 95 to 225, within the tag's 230.
Text& AddCoinCounter(World& world, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position) {
    SceneObject& tag = Widget(world, parent, name + "_tag", anchor, position, {230.0f, 70.0f});
    AddImage(tag, kDeepBlue, false).sprite = "Panel";
    SceneObject& icon = Widget(world, tag, name + "_icon", {0.0f, 0.5f}, {40.0f, 0.0f}, {56.0f, 56.0f});
    AddImage(icon, kWhite, false).sprite = "IconCoin";
    SceneObject& number = Widget(world, tag, name + "_box", {0.0f, 0.5f}, {160.0f, 0.0f}, {130.0f, 60.0f});
    return AddLabel(world, number, name, "0", 34.0f, kSunYellow, TextAlignment::MiddleLeft);
}

Toast& AddToast(World& world, SceneObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    SceneObject& holder = Widget(world, parent, "Toast", anchor, position, size);
    SceneObject& panel = FullScreen(world, holder, "Toast_panel");
    AddImage(panel, palette::screen::kOverlayPanel, false).sprite = "Panel";
    SceneObject& box = FullScreen(world, panel, "Toast_box");
    box.GetComponent<RectTransform>()->sizeDelta = {-32.0f, -16.0f};
    // The component sits on the holder while the panel below it is what gets hidden, so hiding the
    // message leaves the component's own object active.
    auto& toast = holder.AddComponent<Toast>();
    toast.panel = panel;
    toast.label = &AddLabel(world, box, "Toast_txt", "", 40.0f, kSunYellow);
    panel.SetActive(false);
    return toast;
}

void BuildMenuBackdrop(World& world) {
    BuildParkStage(world);
    SceneObject& camera = BuildParkCamera(world, "MenuCamera", nullptr, true);
    // From the stands' side, over the pool towards the trainer's platform and the sea.
    camera.GetTransform().SetPosition({0.0f, 10.0f, -21.0f});
    // Pitched down 24 degrees from a height of 10, the middle of the view meets y = 0 about 22.5
    // units ahead, near z = 1.5. Height, distance and pitch have to be tuned together to keep the
    // pool in the picture.
    camera.GetTransform().SetEulerAngles({24.0f, 0.0f, 0.0f});
    // Off to the left, so it leaps beside the buttons rather than behind them.
    SceneObject& show = world.CreateObject("MenuDolphinShow");
    show.GetTransform().SetPosition({-12.5f, 1.5f, -6.0f});
    AddCelebrationDolphin(world, show);
}

}  // namespace dp::game::menu
