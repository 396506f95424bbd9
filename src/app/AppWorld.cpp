/*
 * Assembles a world ready to run and loads its first scene. MakeAppWorld opens the store, then
 * gives the world its clock, systems, services and scenes, and returns them together in one
 * AppWorld. LoadStartScene comes after it, because it looks the start scene up among the scenes
 * registered there. A step that fails returns its error at once, and the half-built world is
 * destroyed with the local AppWorld.
 */
#include "app/AppWorld.h"

#include "engine/ui/ControlBindings.h"
#include "game/scenes/GameControls.h"
#include "app/Autoplay.h"
#include "app/FreeMemoryReturn.h"
#include "app/InputRecorder.h"
#include "app/InstallPaths.h"
#include "app/MixedAudioBackend.h"
#include "app/SceneNames.h"
#include "app/ScriptRunner.h"
#include "base/Text.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/art/Textures.h"
#include "game/gameplay/SoundManager.h"
#include "game/menus/GameSceneNames.h"
#include "game/scenes/PersistentManagers.h"

namespace dp::app {

namespace {

// Music is whatever the surviving sound manager's music source is starting.
bool IsMusicClip(const AudioClipPtr& clip) {
    // The manager is looked up at each call rather than kept, so this also works while there is no
    // sound manager; a clip then counts as not music, as does a null clip.
    const game::SoundManager* sound = game::SoundManager::Instance.Get();
    if (sound == nullptr || !clip) return false;
    const AudioSource* music = sound->musicSource.Get();
    return music != nullptr && music->Clip() == clip;
}

}  // namespace

std::filesystem::path ResolveDataRoot(const Options& options, const Settings& settings) {
    // An empty path means not set, so the command line wins over the settings and the default is
    // worked out only when both are empty.
    if (!options.dataRoot.empty()) return options.dataRoot;
    if (!settings.dataRoot.empty()) return settings.dataRoot;
    return DefaultDataRoot();
}

Result<AppWorld> MakeAppWorld(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                              std::unique_ptr<Renderer> renderer, std::unique_ptr<AudioBackend> audio) {
    AppWorld app;
    Result<std::unique_ptr<KeyValueStore>> store = KeyValueStore::Open(options.dataDir);
    if (!store) return Failure{store.error()};
    app.store = std::move(*store);
    // The world lives on the heap, so its address stays the same when the AppWorld is moved to the
    // caller. The services rely on this: the clock they are given in ProvideGameServices keeps a
    // pointer to this world.
    app.world = std::make_unique<World>();
    World& world = *app.world;
    // Ownership is shared: the world offers the store as a service, while app.store keeps a
    // reference for the end of the run, where HeadlessGame hands it to FinishRun.
    world.Provide<KeyValueStore>(app.store);

    // A given start time wins in either kind of run. Without one, a headless run takes the default
    // start and a windowed run leaves the world's clock as it was made.
    if (options.clockStart) world.GetTime().StartUtcClockAt(*options.clockStart);
    else if (options.headless) world.GetTime().StartUtcClockAt(DefaultHeadlessClockStart());

    // The world owns the runner; this pointer only tells the recorder below about it, and is null
    // when the script is empty.
    ScriptRunner* runner = script.empty() ? nullptr : &world.AddSystem<ScriptRunner>(std::move(script), settings.pauseOnFocusLoss);
    if (Result<> recording = AddInputRecorder(world, options, settings, runner); !recording)
        return Failure{recording.error()};
    if (options.autoplay) InstallAutoplay(world, options);
    world.AddSystem<Input>();
    world.AddSystem<UiSystem>();
    world.AddSystem<ControlBindings>(game::GameControlBindings());
    world.AddSystem<PhysicsWorld>();
    world.AddSystem<AnimationSystem>();
    const AudioMix mix{settings.masterVolume, settings.musicVolume, settings.effectsVolume};
    // The player's three volumes are applied by this wrapper around the backend handed in, with
    // IsMusicClip telling it which clips are music.
    world.AddSystem<AudioSystem>(std::make_unique<MixedAudioBackend>(std::move(audio), mix, IsMusicClip));
    auto& render = world.AddSystem<RenderSystem>(std::move(renderer));
    world.AddSystem<FreeMemoryReturn>();
    render.SetTextureSource([](std::string_view name) { return game::TextureByName(name); });
    render.SetTextureCatalogue([](std::string_view name) { return game::IsTextureName(name); });

    GameServicesOptions services;
    services.dataDirectory = options.dataDir;
    services.dataRoot = ResolveDataRoot(options, settings);
    // A profile named in the options overrides the one in the settings.
    services.adsProfile = options.adsProfile.empty() ? settings.adsProfile : options.adsProfile;
    services.remoteConfigSource = settings.remoteConfigSource;
    services.analyticsCollector = settings.analyticsCollector;
    services.consentRegion = settings.consentRegion;
    Result<GameServices> started = ProvideGameServices(world, services);
    if (!started) return Failure{started.error()};
    app.services = std::move(*started);

    RegisterAppScenes(world);
    // A player's start is the loading screen; --scene starts anywhere.
    app.startScene = options.scene.empty() ? std::string(game::kLoadingSceneName) : options.scene;
    return app;
}

Result<> LoadStartScene(AppWorld& app) {
    // Checked before the managers are built, so an unknown name leaves the world without them.
    if (!app.world->HasScene(app.startScene))
        return Failure{"no scene named " + Quoted(app.startScene) + " (scenes: " + SceneList(*app.world) + ")"};
    // The loading scene builds the managers that live for the whole run; a start that
    // skips it gets them here, once, before its scene.
    if (app.startScene != game::kLoadingSceneName) game::BuildPersistentManagers(*app.world);
    // The scene is registered, so its loading does not fail for a reason of its own to give.
    if (!app.world->LoadSceneNow(app.startScene)) return Failure{{}};
    return {};
}

}  // namespace dp::app
