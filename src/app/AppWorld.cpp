#include "app/AppWorld.h"

#include "app/ControlBindings.h"
#include "app/ScriptRunner.h"
#include "app/ShowroomScene.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/art/Textures.h"
#include "game/scenes/Scenes.h"

namespace dp::app {

AppWorldResult MakeAppWorld(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                            std::unique_ptr<Renderer> renderer, std::unique_ptr<AudioBackend> audio) {
    AppWorld app;
    std::string error;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(options.dataDir, &error);
    if (!store) return {std::nullopt, error};
    app.store = std::move(store);
    app.world = std::make_unique<World>();
    World& world = *app.world;
    world.Provide<KeyValueStore>(app.store);

    if (options.clockStart) world.GetTime().StartUtcClockAt(*options.clockStart);
    else if (options.headless) world.GetTime().StartUtcClockAt(DefaultHeadlessClockStart());

    if (!script.empty()) world.AddSystem<ScriptRunner>(std::move(script));
    world.AddSystem<Input>();
    world.AddSystem<UiSystem>();
    world.AddSystem<ControlBindings>();
    world.AddSystem<PhysicsWorld>();
    world.AddSystem<AnimationSystem>();
    auto& audioSystem = world.AddSystem<AudioSystem>(std::move(audio));
    (void)audioSystem;
    auto& render = world.AddSystem<RenderSystem>(std::move(renderer));
    render.SetTextureSource([](std::string_view name) { return game::TextureByName(name); });
    (void)settings;

    game::RegisterGameScenes(world);
    RegisterShowroomScene(world);
    app.startScene = options.scene.empty() ? std::string(kShowroomSceneName) : options.scene;
    return {std::move(app), ""};
}

bool LoadStartScene(AppWorld& app, std::string* error) {
    if (!app.world->HasScene(app.startScene)) {
        *error = "no scene named \"" + app.startScene + "\" (try --scene " + std::string(kShowroomSceneName) + ")";
        return false;
    }
    return app.world->LoadSceneNow(app.startScene);
}

}  // namespace dp::app
