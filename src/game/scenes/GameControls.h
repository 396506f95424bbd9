#pragma once
// The game's keyboard and controller keys, one row per on-screen control they stand for
// (the widget's object name). The window and the scenario tests run the same table, so a
// key does in a test exactly what it does for a player.

#include <vector>

#include "engine/ui/ControlBindings.h"

namespace dp::game {

std::vector<ControlBinding> GameControlBindings();

}  // namespace dp::game
