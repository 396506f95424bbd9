/*
 * Holds references to canvases and joysticks and walks the active widget trees. RootCanvases and
 * ActiveJoysticks first drop entries whose object is gone, so what remains can be used without a
 * null check. VisitInDrawOrder takes the sorted roots and hands their children to the recursive
 * Visit, which passes each resolved rectangle down as the parent rectangle of the next level.
 */
#include "engine/ui/UiRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace dp {

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    // Sweeping on insertion too keeps the list from growing with dead entries when no query runs.
    std::erase_if(list, [](const Ref<T>& r) { return !r.Alive(); });
    for (const auto& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(item);
}

void Visit(SceneObject& object, const UiRect& parentRect, const Canvas& canvas, float scale,
           const std::function<void(const UiNode&)>& visit) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    const auto* layout = object.GetComponent<RectTransform>();
    // Without a RectTransform the parent's rectangle passes through unchanged, so deeper children
    // are laid out against it.
    const UiRect rect = layout != nullptr ? layout->ComputeRect(parentRect, scale) : parentRect;
    visit(UiNode{&object, rect, &canvas});
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i).GetObject(), rect, canvas, scale, visit);
}

}  // namespace

UiRegistry& UiRegistry::For(World& world) {
    if (UiRegistry* r = world.Service<UiRegistry>()) return *r;
    auto made = std::make_shared<UiRegistry>();
    world.Provide(made);
    return *made;
}

void UiRegistry::AddCanvas(Canvas& canvas) { AddOnce(canvases_, canvas); }
void UiRegistry::AddJoystick(Joystick& joystick) { AddOnce(joysticks_, joystick); }

std::vector<const Canvas*> UiRegistry::RootCanvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r.Alive(); });
    std::vector<const Canvas*> roots;
    for (const auto& r : canvases_) {
        const Canvas* c = r.Get();
        // A nested canvas is reached through the tree of its root; listing it as well would visit
        // its objects twice.
        if (!c->IsActiveAndEnabled() || RootCanvasOf(c->GetObject()) != c) continue;
        roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // Sort orders 0, 5, 0 with ids 7, 3, 4 come out as ids 4, 7, 3.
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->GetObject().Id() < b->GetObject().Id();
    });
    return roots;
}

std::vector<Joystick*> UiRegistry::ActiveJoysticks() {
    std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r.Alive(); });
    std::vector<Joystick*> out;
    for (const auto& r : joysticks_)
        if (r->IsActiveAndEnabled()) out.push_back(r.Get());
    return out;
}

void UiRegistry::VisitInDrawOrder(const std::function<void(const UiNode&)>& visit) {
    for (const Canvas* canvas : RootCanvases()) {
        SceneObject& root = canvas->GetObject();
        const float scale = canvas->ScaleFactor();
        const UiRect screen = canvas->ScreenRect();
        // The root gets the screen rectangle itself; a RectTransform on it is not consulted.
        visit(UiNode{&root, screen, canvas});
        const Transform& t = root.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i).GetObject(), screen, *canvas, scale, visit);
    }
}

}  // namespace dp
