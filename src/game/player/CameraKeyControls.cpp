/*
 * Turns the rig by a named input axis each frame and reports each turn to the alignment, which
 * then waits out its dead zone.
 */
#include "game/player/CameraKeyControls.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/FreeLookRig.h"
#include "game/player/CameraAutoAlign.h"

namespace dp::game {

void CameraKeyControls::OnCreate() {
    if (!freeLook) freeLook = Ref<FreeLookRig>(GetComponent<FreeLookRig>());
    if (!align) align = Ref<CameraAutoAlign>(GetComponent<CameraAutoAlign>());
}

void CameraKeyControls::Update(float /*dt*/) {
    FreeLookRig* rig = freeLook.Get();
    const Input* input = GetWorld().GetSystem<Input>();
    if (rig == nullptr || input == nullptr || !input->HasAxis(lookAxis)) return;
    const float value = input->GetAxis(lookAxis);
    // An idle axis must leave before HoldAlignment, or the alignment would be held off forever.
    if (value == 0.0f) return;
    // A value of 1 at the default speed turns 2 degrees in 1/60 s.
    rig->SetHorizontalAxis(rig->HorizontalAxis() + value * degreesPerSecond * GetWorld().GetTime().UnscaledDeltaSeconds());
    if (CameraAutoAlign* a = align.Get()) a->HoldAlignment();
}

}  // namespace dp::game
