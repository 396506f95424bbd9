/*
 * Turns each window change into setting or clearing one pause reason on the world.
 */
#include "app/WindowPause.h"

#include "engine/core/World.h"

namespace dp::app {

void ApplyWindowChange(World& world, WindowChange change, bool pauseOnFocusLoss) {
    switch (change) {
        // With pauseOnFocusLoss false this clears the reason rather than leaving it as it was.
        case WindowChange::FocusLost: world.SetPaused(PauseReason::FocusLost, pauseOnFocusLoss); break;
        case WindowChange::FocusGained: world.SetPaused(PauseReason::FocusLost, false); break;
        case WindowChange::Minimised: world.SetPaused(PauseReason::Minimised, true); break;
        case WindowChange::Restored: world.SetPaused(PauseReason::Minimised, false); break;
    }
}

}  // namespace dp::app
