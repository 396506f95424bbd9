#pragma once
// The widgets a world's UI needs to find quickly: its canvases (to walk the trees in draw
// order) and its joysticks (fed from the keyboard every frame). Kept as a world service,
// filled as canvases and joysticks are activated, so nothing scans every scene object.

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace dp {

class Canvas;
class Joystick;
class SceneObject;
class World;

struct UiNode {
    SceneObject* object;
    UiRect rect;          // pixels
    const Canvas* canvas;  // the tree's root canvas
};

class UiRegistry {
public:
    static UiRegistry& For(World& world);  // made on first use

    void AddCanvas(Canvas& canvas);
    void AddJoystick(Joystick& joystick);

    // Root canvases that are active now, bottom first (sort order, then creation).
    std::vector<const Canvas*> RootCanvases();
    std::vector<Joystick*> ActiveJoysticks();

    // Every active object of every active tree, in draw order (parents before children,
    // siblings in order, lower canvases first). The last object drawn is on top.
    void VisitInDrawOrder(const std::function<void(const UiNode&)>& visit);

private:
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Joystick>> joysticks_;
};

}  // namespace dp
