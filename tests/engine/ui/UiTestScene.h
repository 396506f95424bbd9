#pragma once
// A world with input and widgets, and helpers to lay out widgets in pixels.

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace dp::test {

struct UiScene {
    World world;
    Input& input = world.AddSystem<Input>();
    UiSystem& ui = world.AddSystem<UiSystem>();

    // A canvas at one pixel per unit on a 1280x720 screen.
    Canvas& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        auto& canvas = world.CreateObject(name).AddComponent<Canvas>();
        canvas.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        canvas.sortOrder = sortOrder;
        return canvas;
    }
    // A widget whose bottom-left corner is at (x, y) in its parent, w by h.
    SceneObject& MakeWidget(const std::string& name, SceneObject& parent, float x, float y, float w, float h) {
        SceneObject& o = world.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
        rt.pivot = {0.0f, 0.0f};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        o.AddComponent<Image>();
        return o;
    }
    Button& MakeButton(const std::string& name, SceneObject& parent, float x, float y, float w, float h) {
        return MakeWidget(name, parent, x, y, w, h).AddComponent<Button>();
    }
    void Frame() { world.RunFrame(1.0f / 60.0f); }
    void Tap(glm::vec2 p, int finger = 0) {
        input.TouchDown(finger, p);
        Frame();
        input.TouchUp(finger, p);
        Frame();
    }
};

}  // namespace dp::test
