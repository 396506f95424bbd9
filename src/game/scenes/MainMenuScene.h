#pragma once
// The "MainMenu" scene (build position 1): the park behind, the coin total, the main panel
// (PLAY, daily rewards, reward coins, settings, quit), the settings panel with the music
// and effects switches, and the daily-rewards canvas with its day cards from the
// daily-reward data. Buttons are named after the operation they call (StartGame,
// OpenDailyReward, GetCoinsOnReward, OpenSettings, QuitGame, Music_OnOff, SFX_OnOff,
// CloseSettings, ClaimPrize, ClaimDoublePrize, CloseRewardPanel, CloseDailyReward).

#include <vector>

#include "game/menus/DailyReward.h"

namespace dp {
class World;
}

namespace dp::game {

// From the daily-reward data compiled into the game.
void BuildMainMenuScene(World& world);
void BuildMainMenuScene(World& world, const std::vector<DailyReward>& rewards);

}  // namespace dp::game
