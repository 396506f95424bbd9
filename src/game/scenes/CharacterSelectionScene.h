#pragma once
// The "Character Selection" scene: the dolphin shop. Every dolphin of the dolphin data stands
// on its own turntable in a row over the pool, in data order; the viewpoint camera slides to
// the one shown. Names and prices come from the data; dolphin 0 is owned from the start.
//
// Objects a script or test reaches by name: the buttons are named after the operation they
// call (LefttButton, RightButton, Buy, LoadNextScene, CharacterSelection_Back_btn, and
// UnlockCharacter_btn, which opens the advert offer UnlockCharacterPanel with its Nothanks),
// the labels Coins_Text, Price_txt, Name_txt, the groups PriceTag and lockImage, and the
// dolphins Character_0.. in browsing order.

#include <vector>

#include "game/menus/GameSceneNames.h"
#include "game/scenes/LevelData.h"

namespace dp {
class World;
}

namespace dp::game {

// Builds the scene from the dolphin data compiled into the game.
void BuildCharacterSelectionScene(World& world);
// Builds it from the given records (tests and tools).
void BuildCharacterSelectionScene(World& world, const std::vector<DolphinRecord>& dolphins);

}  // namespace dp::game
