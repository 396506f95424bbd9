/*
 * Turns the frame's touches into press, drag, release and cancel calls on widgets. HitTestUi finds
 * the widget under a point, and RoutePointers records in held_ which widget accepted each pointer,
 * so later phases go there without a new search. Entries are checked before the touches, for
 * widgets that let go, and after them, for pointers that disappeared.
 */
#include "engine/ui/UiSystem.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRegistry.h"

namespace dp {

namespace {

// Climbs from the hit object through its ancestors to the first enabled Selectable, interactable
// or not. Disabled ones are passed over, so the press can reach one higher up.
Selectable* HandlerFor(SceneObject& hit) {
    for (Transform* t = &hit.GetTransform(); t != nullptr; t = t->Parent())
        for (Selectable* s : t->GetObject().GetComponents<Selectable>())
            if (s->Enabled()) return s;
    return nullptr;
}

}  // namespace

UiHit HitTestUi(World& world, glm::vec2 p) {
    SceneObject* top = nullptr;
    const bool paused = world.ApplicationPaused();
    UiRegistry::For(world).VisitInDrawOrder([&](const UiNode& node) {
        if (!node.rect.Contains(p)) return;
        if (paused && (node.canvas == nullptr || !node.canvas->runsWhileApplicationPaused)) return;
        for (const Graphic* g : node.object->GetComponents<Graphic>())
            if (g->raycastTarget && g->Enabled()) {
                // Nodes arrive bottom first, so each match overwrites the one before and the last
                // is the topmost.
                top = node.object;
                return;
            }
    });
    UiHit hit;
    hit.object = top;
    if (top == nullptr) return hit;
    Selectable* s = HandlerFor(*top);
    // The climb does not resume past a handler that fails this test: target stays null while
    // object is set, which is how a swallowed press looks to the caller.
    if (s != nullptr && s->Interactable() && s->IsActiveAndEnabled()) hit.target = s;
    return hit;
}

void UiSystem::OnInput(World& world) {
    Input* input = world.GetSystem<Input>();
    if (input == nullptr) return;
    input->EnsureFrame(world);
    RoutePointers(world, *input);
    if (world.ApplicationPaused()) return;
    for (Joystick* j : UiRegistry::For(world).ActiveJoysticks()) j->FollowAxes(input);
}

void UiSystem::RoutePointers(World& world, const Input& input) {
    // Widgets that let go on their own (hidden, made non-interactable) are forgotten.
    std::erase_if(held_, [](const auto& entry) {
        const Selectable* s = entry.second.Get();
        // Comparing ids also drops an entry whose widget is now held by a different pointer.
        return s == nullptr || s->HeldBy() != entry.first;
    });
    std::vector<int> seen;
    for (const Touch& touch : input.Touches()) {
        seen.push_back(touch.fingerId);
        auto it = held_.find(touch.fingerId);
        // Null also covers a widget destroyed by a callback for an earlier touch in this loop.
        Selectable* held = it != held_.end() ? it->second.Get() : nullptr;
        switch (touch.phase) {
            case TouchPhase::Began:
                if (held != nullptr) held->PointerCancel(touch.fingerId);  // a lost end: start over
                held_.erase(touch.fingerId);
                // Only a widget that accepts the press is recorded; after a refusal, this
                // pointer's later moves and release reach nothing.
                if (Selectable* target = HitTestUi(world, touch.position).target)
                    if (target->PointerDown(touch.fingerId, touch.position)) held_[touch.fingerId] = target;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A drag goes to the pressed widget even when the pointer has left its rectangle.
                if (held != nullptr && touch.phase == TouchPhase::Moved) held->PointerDrag(touch.fingerId, touch.position);
                break;
            case TouchPhase::Ended:
                if (held != nullptr) {
                    const bool inside = HitTestUi(world, touch.position).target == held;
                    held->PointerUp(touch.fingerId, touch.position, inside);
                }
                held_.erase(touch.fingerId);
                break;
            case TouchPhase::Canceled:
                if (held != nullptr) held->PointerCancel(touch.fingerId);
                held_.erase(touch.fingerId);
                break;
        }
    }
    // A pointer that vanished without an end (input reset) must not keep a widget held.
    std::erase_if(held_, [&](auto& entry) {
        for (int id : seen)
            if (id == entry.first) return false;
        // With pointers 0 and 2 held and only 0 among the touches, the widget under 2 is cancelled
        // and its entry removed.
        if (Selectable* s = entry.second.Get()) s->PointerCancel(entry.first);
        return true;
    });
}

}  // namespace dp
