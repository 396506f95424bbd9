#include "game/scenes/KeyTag.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

namespace dp::game {

void KeyTag::Update(float /*dt*/) {
    const Input* input = GetWorld().GetSystem<Input>();
    const bool show = input == nullptr || !input->TouchedLast();
    if (show == shown_) return;
    shown_ = show;
    // The graphics go, not the object: the tag keeps its place in the layout and keeps
    // watching for the next key press.
    for (Graphic* graphic : GetObject().GetComponentsInChildren<Graphic>(true)) graphic->SetEnabled(show);
}

}  // namespace dp::game
