#pragma once
// The music volume each track plays at: the swim controller sets these as the dolphin
// crosses the water line, and a level starts its track at its own. The tracks are made to
// be heard equally loud at them.

namespace dp::game {

inline constexpr float kAboveWaterMusicVolume = 0.3f;  // the menu and play music
inline constexpr float kUnderwaterMusicVolume = 1.0f;

}  // namespace dp::game
