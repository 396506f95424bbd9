/*
 * Creates the run-long managers in a fixed order: analytics, then sound, then ads. The sound
 * manager can also be built alone, for a scene that needs only that.
 */
#include "game/scenes/PersistentManagers.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/ads/AdsPackage.h"
#include "game/analytics/AnalyticsManagers.h"
#include "game/gameplay/SoundManager.h"

namespace dp::game {

void BuildSoundManager(World& world) {
    world.Build([&] {
        SceneObject& root = world.CreateObject("SoundManager");
        auto& music = world.CreateObject("MusicSource", &root).AddComponent<AudioSource>();
        auto& sfx = world.CreateObject("SfxSource", &root).AddComponent<AudioSource>();
        auto& manager = root.AddComponent<SoundManager>();
        // Both sources are children of the manager's object, so they belong to its hierarchy.
        manager.musicSource = &music;
        manager.sfxSource = &sfx;
        manager.ON_Sprite = "SwitchOn";
        manager.OFF_Sprite = "SwitchOff";
    });
}

void BuildPersistentManagers(World& world) {
    BuildAnalyticsManagers(world);
    BuildSoundManager(world);
    BuildAdsPackage(world);
}

}  // namespace dp::game
