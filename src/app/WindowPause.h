#pragma once
// The pause reasons a window's own changes stand for, the same for the real window and a
// scripted one: losing focus pauses unless the settings say not to, minimising pauses on a
// reason of its own, and each is cleared only by its own opposite (focus coming back while
// minimised or while an ad is up resumes nothing).

#include "engine/input/WindowSignal.h"

namespace dp {
class World;
}  // namespace dp

namespace dp::app {

void ApplyWindowChange(World& world, WindowChange change, bool pauseOnFocusLoss);

}  // namespace dp::app
