#pragma once
// The loading scene (build position 0, where a plain start begins): it builds the
// persistent managers (so the consent form comes up here on a first start), then shows
// the title and a filling bar and moves on to the main menu with an app-open request.

namespace dp {
class World;
}

namespace dp::game {

void BuildLoadingScene(World& world);

}  // namespace dp::game
