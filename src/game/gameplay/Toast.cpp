/*
 * Show puts the message up and sets a deadline, and the per-frame Update hides the panel once that
 * has passed.
 */
#include "game/gameplay/Toast.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/gameplay/SoundManager.h"

namespace dp::game {

void Toast::Show(const std::string& message, const AudioClipPtr& sound) {
    if (label) label->text = message;
    if (panel) panel->SetActive(true);
    // A new message restarts the count: with 1.8 seconds, one shown at 10.0 goes at 11.8, but
    // another Show at 11.0 moves that to 12.8.
    hideAtRealSeconds_ = GetWorld().GetTime().RealTimeSeconds() + seconds;
    if (sound && SoundManager::Instance) SoundManager::Instance->PlaySFX(sound);
}

bool Toast::Showing() const { return panel && panel->ActiveSelf(); }

Toast* Toast::Of(World& world) {
    for (Toast* toast : world.FindObjectsOfType<Toast>())
        if (toast->IsActiveAndEnabled()) return toast;
    return nullptr;
}

void Toast::Update(float /*dt*/) {
    // Real time: a message shown as a menu freezes the game still goes.
    if (Showing() && GetWorld().GetTime().RealTimeSeconds() >= hideAtRealSeconds_) panel->SetActive(false);
}

}  // namespace dp::game
