/*
 * Presses a widget by name: it picks a target, checks each reason to refuse, then sends a pointer
 * down and up through Selectable at the widget's centre. A refusal is logged and returned before
 * any pointer event is sent.
 */
#include "engine/ui/UiActions.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace dp {

namespace {

// A Button takes precedence when an object carries both widgets.
Selectable* PressableOn(SceneObject& o) {
    if (auto* b = o.GetComponent<Button>()) return b;
    if (auto* t = o.GetComponent<Toggle>()) return t;
    return nullptr;
}

}  // namespace

PressResult PressButton(World& world, std::string_view name) {
    bool named = false;
    Selectable* target = nullptr;
    for (SceneObject* o : world.Objects()) {
        if (o->Name() != name || !o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
        named = true;
        if (Selectable* s = PressableOn(*o)) {
            // Names may repeat. The first widget that is interactable and enabled ends the search;
            // failing that, the last one found stays as target and supplies the reason for
            // refusal.
            target = s;
            if (s->Interactable() && s->Enabled()) break;  // prefer one that can be pressed
        }
    }
    PressResult result = PressResult::Pressed;
    // The order matters: the null target is ruled out before the later tests use it, and the first
    // reason that applies is the one reported.
    if (!named)
        result = PressResult::NotFound;
    else if (target == nullptr)
        result = PressResult::NotAWidget;
    else if (!target->Interactable() || !target->IsActiveAndEnabled())
        result = PressResult::NotInteractable;
    else if (target->IsPressed())
        result = PressResult::Held;
    else if (!ReachableByTouch(world, *target))
        result = PressResult::Covered;
    if (result != PressResult::Pressed) {
        Log::Warning("Press '" + std::string(name) + "': " + std::string(PressResultName(result)));
        return result;
    }
    const auto* layout = target->GetComponent<RectTransform>();
    const glm::vec2 at = layout != nullptr ? layout->ScreenRect().Center() : glm::vec2(0.0f);
    target->PointerDown(Selectable::kScriptPointer, at);
    // If a handler of the down event makes the widget let go, the holder no longer matches and
    // this call does nothing; the result is still Pressed.
    target->PointerUp(Selectable::kScriptPointer, at, true);
    return PressResult::Pressed;
}

bool ReachableByTouch(World& world, const Selectable& target) {
    const auto* layout = target.GetComponent<RectTransform>();
    // There is no centre to test without a layout, so PressButton reports such a widget as
    // Covered.
    if (layout == nullptr) return false;
    return HitTestUi(world, layout->ScreenRect().Center()).target == &target;
}

std::string_view PressResultName(PressResult result) {
    switch (result) {
        case PressResult::Pressed: return "pressed";
        case PressResult::NotFound: return "no active object by that name";
        case PressResult::NotAWidget: return "no button on it";
        case PressResult::NotInteractable: return "not interactable";
        case PressResult::Held: return "already held";
        case PressResult::Covered: return "covered (something is over it, or the game is paused)";
    }
    // Reached only for a value outside the enumerators, as each of them returns above.
    return "";
}

}  // namespace dp
