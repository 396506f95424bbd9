#pragma once
// The managers that live for the whole run, built by the first scene (the loading scene,
// or the app before a start scene that skips it): the analytics group, the sound manager
// and the ads package with the consent flow. A later build makes copies that remove
// themselves on creation, so building them again is harmless.

namespace dp {
class World;
}

namespace dp::game {

void BuildPersistentManagers(World& world);
// Only the sound manager (two sources, the settings switch pictures).
void BuildSoundManager(World& world);

}  // namespace dp::game
