/*
 * Assembles the world in two stages: member initialisers add the systems, then the constructor
 * creates the objects and links them. Input set through `Stick` goes into the axes, is picked up
 * by the joystick and reaches the swim controller when `Frames` runs the world, so nothing moves
 * until a frame has passed. The plain pointers refer to objects that live in the world, and tests
 * may redirect or clear them to set up special cases.
 */
#pragma once
// A small gameplay world for the swim controller and the follow camera: input, widgets,
// physics, animation and silent audio; a game controller holding the references the
// player components read (kept disabled, so it does not set up a level); a sound manager
// with its two sources; a joystick driven through the "Horizontal"/"Vertical" axes; a
// view camera looking along +z; and one dolphin that is the game controller's Player.

#include <memory>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiSystem.h"
#include "game/art/Dolphin.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SoundManager.h"
#include "game/player/DolphinAnimation.h"
#include "game/player/DolphinMovement.h"

namespace dp::game::test {

// The samples are all zero, so the clip is silent. Each call makes a separate clip, which lets
// tests tell by comparing pointers which music is loaded.
inline AudioClipPtr MakeClip(const char* name) {
    return std::make_shared<AudioClip>(name, 8000, std::vector<float>(8000, 0.0f));
}

struct PlayerScene {
    // Must stay the first member: the initialisers below call into it, and members are destroyed
    // in reverse order, so it also outlives the references and shared pointers declared after it.
    World world;
    Input& input = world.AddSystem<Input>();
    UiSystem& ui = world.AddSystem<UiSystem>();
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();
    AnimationSystem& animation = world.AddSystem<AnimationSystem>();
    AudioSystem& audio = world.AddSystem<AudioSystem>(std::make_unique<SilentAudioBackend>());
    std::shared_ptr<KeyValueStore> store{KeyValueStore::OpenInMemory()};

    AudioClipPtr gameplayMusic = MakeClip("gameplay");
    AudioClipPtr underwaterMusic = MakeClip("underwater");
    AudioClipPtr splash = MakeClip("splash");

    GameController* gc = nullptr;
    SoundManager* sound = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;
    Joystick* stick = nullptr;
    Image* panel = nullptr;
    SceneObject* win = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* dolphin = nullptr;
    SceneObject* bubbles = nullptr;
    ParticleSystem* splashEffect = nullptr;
    DolphinMovement* move = nullptr;
    Animator* animator = nullptr;

    // Pass false when a derived scene supplies a dolphin with its own animator; `animator` then
    // stays null until that scene sets it.
    explicit PlayerScene(bool withAnimator = true) {
        world.Provide<KeyValueStore>(store);
        SceneObject& soundObject = world.CreateObject("SoundManager");
        music = &world.CreateObject("Music", &soundObject).AddComponent<AudioSource>();
        sfx = &world.CreateObject("Sfx", &soundObject).AddComponent<AudioSource>();
        sound = &soundObject.AddComponent<SoundManager>();
        sound->musicSource = music;
        sound->sfxSource = sfx;

        SceneObject& gcObject = world.CreateObject("GameController");
        gc = &gcObject.AddComponent<GameController>();
        gc->SetEnabled(false);  // references only: no level set-up in these tests
        // The shared instance is set by hand and replaced by each new scene. Two scenes alive at
        // once would both see the later one's controller.
        GameController::instance = gc;
        gc->GameplayMusic = gameplayMusic;
        gc->UnderwaterMusic = underwaterMusic;
        gc->WaterSplash = splash;
        panel = &world.CreateObject("UnderWater_Panel").AddComponent<Image>();
        // Alpha starts at 0, so the panel is invisible at first and a tint test can read the
        // easing straight from the alpha.
        panel->SetColor({0.227f, 0.49f, 0.459f, 0.0f});
        gc->UnderWater_Panel = panel;
        win = &world.CreateObject("Win_Instructor");
        // Must start inactive: while this object is active the depth tint is suspended.
        win->SetActive(false);
        gc->Win_Instructor = win;

        stick = &world.CreateObject("Joystick").AddComponent<Joystick>();
        camera = &world.CreateObject("Camera");

        dolphin = &world.CreateObject("Dolphin");
        if (withAnimator)
            animator = &dolphin->AddComponent<Animator>(BuildDolphinAnimatorController(BuildDolphin(DolphinColours::ClassicGrey)));
        bubbles = &world.CreateObject("Bubbles", dolphin);
        bubbles->SetActive(false);
        splashEffect = &world.CreateObject("Splash").AddComponent<ParticleSystem>();
        // With no automatic start, a playing splash can be put down to a jump and not to the scene
        // being built.
        splashEffect->playOnAwake = false;
        splashEffect->burstCount = 10;
        move = &dolphin->AddComponent<DolphinMovement>();
        // The references are filled in before the first frame runs, so the controller has its
        // stick, camera and effects from its first update.
        move->joystick = stick;
        move->cameraTransform = camera;
        move->BubbleParticles = bubbles;
        move->SplashParticles = splashEffect;
        gc->Player = dolphin;
        gc->Characters.push_back(dolphin);
    }

    // The values hold until the next call, so one call followed by many frames acts like a stick
    // held in place; centring it takes `Stick(0, 0)`.
    void Stick(float x, float y) {
        input.SetAxis("Horizontal", x);
        input.SetAxis("Vertical", y);
    }
    // At the default step 60 frames are one second. Passing another step changes how far a single
    // frame moves, which the depth limit test uses to get round numbers.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
    glm::vec3 Position() const { return dolphin->GetTransform().Position(); }
    // Yaw in degrees: 0 faces +z and 90 faces +x.
    float Heading() const { return dolphin->GetTransform().EulerAngles().y; }
};

}  // namespace dp::game::test
