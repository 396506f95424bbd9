#pragma once
// Puts a world together for a run: the key-value store in the data directory, the SDK
// stand-ins (GameServices.h), the systems (scripted input, input, widgets, control keys,
// physics, animation, audio with the player's volumes, rendering; each runs at the phase it
// names, EngineSystem.h), the generated textures, and the scenes. The window loop and the
// headless loop differ only in the renderer and audio backend they hand in.

#include <memory>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "app/Options.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"
#include "base/Result.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"

namespace dp::app {

struct AppWorld {
    std::unique_ptr<World> world;
    std::shared_ptr<KeyValueStore> store;
    std::string startScene;
    GameServices services;
};

// Fails with one line saying why.
Result<AppWorld> MakeAppWorld(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                              std::unique_ptr<Renderer> renderer, std::unique_ptr<AudioBackend> audio);

// Loads the start scene now; for any start but the loading scene, builds the persistent
// managers first. Fails (with the reason and the scenes there are) for an unknown name.
Result<> LoadStartScene(AppWorld& app);

// --data-root, else the settings' data_root, else the installed data folder or, for a run
// from the build folder, the source tree's (InstallPaths.h).
std::filesystem::path ResolveDataRoot(const Options& options, const Settings& settings);

}  // namespace dp::app
