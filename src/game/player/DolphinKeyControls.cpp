#include "game/player/DolphinKeyControls.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/player/DolphinMovement.h"

namespace dp::game {

void DolphinKeyControls::OnCreate() {
    if (!dolphin) dolphin = Ref<DolphinMovement>(GetComponent<DolphinMovement>());
}

void DolphinKeyControls::Update(float /*dt*/) {
    DolphinMovement* d = dolphin.Get();
    const Input* input = GetWorld().GetSystem<Input>();
    if (d == nullptr || input == nullptr) return;
    // Releases first: a key let go and another pressed in one frame ends up pressed.
    if (input->GetButtonUp(upButton)) d->OnUpReleased();
    if (input->GetButtonUp(downButton)) d->OnDownReleased();
    if (input->GetButtonDown(upButton)) d->OnUpPressed();
    if (input->GetButtonDown(downButton)) d->OnDownPressed();
    if (input->GetButtonDown(jumpButton)) d->Jump();
}

}  // namespace dp::game
