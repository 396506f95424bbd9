#pragma once
// The scenes a player moves through, by name and build position. Names are compared
// exactly; the loading scene is the one a plain start opens.

#include <string_view>

namespace dp::game {

inline constexpr std::string_view kLoadingSceneName = "Loading";
inline constexpr int kLoadingBuildPosition = 0;
inline constexpr std::string_view kMainMenuSceneName = "MainMenu";
inline constexpr int kMainMenuBuildPosition = 1;
inline constexpr std::string_view kLevelSelectionSceneName = "Level Selection";
inline constexpr int kLevelSelectionBuildPosition = 2;
inline constexpr std::string_view kCharacterSelectionSceneName = "Character Selection";
inline constexpr int kCharacterSelectionBuildPosition = 3;
inline constexpr std::string_view kGamePlaySceneName = "GamePlay";
inline constexpr int kGamePlayBuildPosition = 4;
inline constexpr int kStartNewBuildPosition = 5;

}  // namespace dp::game
