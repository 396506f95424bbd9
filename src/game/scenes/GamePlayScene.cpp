#include "game/scenes/GamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/HudNavigation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsPackage.h"
#include "game/art/Palette.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Toast.h"
#include "game/gameplay/PlayerTriggers.h"
#include "game/player/DolphinMovement.h"
#include "game/player/PlayerControls.h"
#include "game/scenes/ActorDressing.h"
#include "game/scenes/CelebrationShot.h"
#include "game/scenes/GamePlayStage.h"
#include "game/scenes/IntroView.h"
#include "game/scenes/HideOnceLooked.h"
#include "game/scenes/KeyTag.h"
#include "game/scenes/MenuLayout.h"
#include "game/scenes/ScreenLayout.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/LevelDressing.h"
#include "game/scenes/RateUsPanel.h"
#include "game/scenes/TutorialControlWatch.h"
#include "game/scenes/TutorialProgressCue.h"

namespace dp::game {

namespace {

using glm::vec2;
using glm::vec3;

// What the tutorial asks of the stick and the look area before each counts as used.
constexpr float kTutorialSwimSeconds = 3.0f;
constexpr float kTutorialLookDegrees = 30.0f;

void AddTutorialWatch(SceneObject& control, TutorialControlWatch::Use use, std::int32_t step) {
    auto& watch = control.AddComponent<TutorialControlWatch>();
    watch.use = use;
    watch.stepIndex = step;
}
using glm::vec4;

// --- widgets --------------------------------------------------------------------------

using menu::AddCaption;
using menu::AddImage;
using menu::AddLabel;
using menu::Canvas;
using menu::FullScreen;
using menu::SafeArea;
using menu::kSmallestFontSize;
using menu::kWhite;
using menu::Widget;

using palette::screen::kButtonBlue;
using palette::screen::kButtonGreen;
using palette::screen::kButtonYellow;
using palette::screen::kPanelBlue;

// The pointing-hand icon's fingertip, from the icon's centre, at this size.
constexpr float kHandSize = 80.0f;
// Comes to (-8, 34) at size 80: slightly left of the icon's centre and near its top. Subtracting
// it from a target point gives the icon position that puts the fingertip on that point.
const vec2 kHandFingertip{-0.1f * kHandSize, 0.425f * kHandSize};

// A label in a box of its own, so its size is known and it cannot spill over its neighbours.
Text& AddBoxedLabel(World& world, SceneObject& parent, const std::string& name, const std::string& text, float fontSize,
                    vec2 position, vec2 size, vec4 colour = kWhite) {
    SceneObject& box = Widget(world, parent, name, {0.5f, 0.5f}, position, size);
    auto& label = box.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = TextAlignment::MiddleCenter;
    label.color = colour;
    label.FitBetween(std::min(fontSize, kSmallestFontSize), fontSize);
    return label;
}

Button& AddButton(World& world, SceneObject& parent, const std::string& name, const std::string& caption, vec2 anchor,
                  vec2 position, vec2 size, vec4 colour) {
    SceneObject& object = Widget(world, parent, name, anchor, position, size);
    AddImage(object, colour).sprite = "Panel";
    auto& button = object.AddComponent<Button>();
    if (!caption.empty()) AddCaption(world, object, name + "_label", caption, {0.1f, 0.1f, 0.2f, 1.0f}, size.y * 0.38f);
    return button;
}

// The keyboard key of an on-screen control, in a small dark tag under it.
SceneObject& KeyHint(World& world, SceneObject& control, const std::string& keys, vec2 offset, vec2 anchor = {0.5f, 0.5f}) {
    SceneObject& tag = Widget(world, control, control.Name() + "_key", anchor, offset, {24.0f + 13.0f * static_cast<float>(keys.size()), 30.0f});
    AddImage(tag, {0.05f, 0.12f, 0.25f, 0.75f}, false).sprite = "Panel";
    AddLabel(world, tag, control.Name() + "_key_label", keys, 18.0f);
    tag.AddComponent<KeyTag>();
    return tag;
}

// Binds a button's click to a controller operation, found at click time so the button
// never holds a controller of an earlier scene.
template <class Fn>
void OnClick(Button& button, const std::string& label, Fn fn) {
    button.onClick.AddListener(
        [fn] {
            if (GameController::instance) fn(*GameController::instance);
        },
        label);
}

// A labelled 300 by 250 box for a sponsored placement. The three made below start on the menu
// canvas and are moved under their menus once those exist.
SceneObject& SponsoredPanel(World& world, SceneObject& parent, const std::string& name, vec2 anchor, vec2 position) {
    SceneObject& panel = Widget(world, parent, name, anchor, position, {300.0f, 250.0f});
    AddImage(panel, {0.95f, 0.95f, 0.92f, 1.0f});
    AddLabel(world, panel, name + "_label", "Sponsored", 22.0f, {0.35f, 0.35f, 0.35f, 1.0f});
    return panel;
}

// --- world objects --------------------------------------------------------------------

SceneObject& TaskObject(World& world, SceneObject& parent, const std::string& name, const std::string& tag, vec3 position,
                        float radius) {
    SceneObject& object = Trigger(world, parent, name, tag, position, radius);
    // The trigger itself is separate from its looks: this child starts empty and is named after
    // its task, for example Task_0_visual, so a rename of the task changes this name too.
    world.CreateObject(name + "_visual", &object);
    return object;
}

// Makes one level's objects under a single root, so that switching the root on or off switches the
// whole level. The index counts from zero and only goes into the root's name: the first record
// becomes Level_0. The goalEffect is handed through to DressActors, and the caller passes the same
// sparkle object for every level.
Levels BuildLevel(World& world, const LevelRecord& record, std::size_t index, SceneObject* goalEffect) {
    Levels level;
    level.LevelName = record.name;
    level.TaskDescription = record.taskDescription;
    // Taken from the record as it stands, not counted from the tasks list, so the two have to
    // agree in the data.
    level.TaskCount = record.taskCount;
    level.IsUnderwater = record.underwater;

    SceneObject& root = world.CreateObject("Level_" + std::to_string(index));
    root.SetActive(false);
    level.LevelPrefab = &root;
    SceneObject& playerSpawn = world.CreateObject("PlayerSpawnPoint", &root);
    playerSpawn.GetTransform().SetPosition(record.playerSpawn);
    level.PlayerSpawnPoint = &playerSpawn;
    SceneObject& trainerSpawn = world.CreateObject("InstructorSpawnPoint", &root);
    trainerSpawn.GetTransform().SetPosition(record.instructorSpawn);
    level.InstructorSpawnPoint = &trainerSpawn;

    // Task objects are named and stored in record order, so Task_2 is also level.Tasks[2].
    for (std::size_t i = 0; i < record.tasks.size(); ++i)
        level.Tasks.push_back(&TaskObject(world, root, "Task_" + std::to_string(i), "Task", record.tasks[i], 1.0f));
    // The destination is optional. It has twice a task's trigger radius and its own tag, and it is
    // not added to level.Tasks, so it does not count as a task there.
    if (record.destination)
        TaskObject(world, root, "Destination", "Destination", *record.destination, 2.0f);
    // Later actors are laid out now as named markers; their own builders bring them alive.
    SceneObject& actors = world.CreateObject("Actors", &root);
    // The number is the actor's place in the whole list, not among its own type: the fourth actor
    // ends in _3 even if it is the first of its kind. Reordering the records therefore renames the
    // markers.
    for (std::size_t i = 0; i < record.actors.size(); ++i) {
        SceneObject& marker = world.CreateObject(record.actors[i].type + "_" + std::to_string(i), &actors);
        marker.GetTransform().SetPosition(record.actors[i].position);
    }
    // Dressing comes last, when the root already holds the spawn points, the tasks, any
    // destination and the actor markers.
    DressLevel(world, root, record);
    DressLevelActors(world, root, record);
    DressActors(world, root, record, goalEffect);
    return level;
}

constexpr float kWaterSurfaceY = 0.0f;  // the park's water (see the park model)

SceneObject& BuildDolphin(World& world, SceneObject& parent, const DolphinRecord& record, const TriggerWidgets& widgets,
                          PlayerControls controls) {
    SceneObject& dolphin = world.CreateObject("Dolphin_" + record.name, &parent);
    dolphin.SetTag("Player");
    dolphin.SetActive(false);
    auto& collider = dolphin.AddComponent<SphereCollider>();
    collider.isTrigger = true;
    collider.radius = 0.8f;
    controls.model = &AddDolphinModel(world, dolphin, record.colourScheme);
    controls.modelMountPath = kDolphinModelMount;
    // Rising stops at the surface: leaving the water is the jump's alone.
    DolphinMovement& move = AttachPlayerControls(dolphin, controls);
    move.upperLimitY = kWaterSurfaceY;
    move.collisionLayer = kDolphinBlockingMask;
    WirePlayerTriggers(world, dolphin, dolphin.AddComponent<PlayerTriggers>(), widgets);
    return dolphin;
}

}  // namespace

void BuildGamePlayScene(World& world) {
    Result<std::vector<LevelRecord>> levels = ParseLevelData(BuiltInLevelsJson());
    if (!levels) Log::Error("GamePlay: data/levels/levels.json cannot be used: " + levels.error());
    Result<std::vector<DolphinRecord>> dolphins = ParseDolphinData(BuiltInDolphinsJson());
    if (!dolphins) Log::Error("GamePlay: data/dolphins/dolphins.json cannot be used: " + dolphins.error());
    BuildGamePlayScene(world, std::move(levels).value_or(std::vector<LevelRecord>{}),
                       std::move(dolphins).value_or(std::vector<DolphinRecord>{}));
}

void BuildGamePlayScene(World& world, const std::vector<LevelRecord>& levelRecords,
                        const std::vector<DolphinRecord>& dolphinRecords) {
    world.Build([&] {
        const GamePlaySounds& sounds = SharedGamePlaySounds();
        // Both survive scene loads; when an earlier scene made them, these copies remove
        // themselves on creation. Built here as well so the level plays when it is the
        // first scene loaded — and then its consent flow runs here too, so the mediation SDK
        // is told the player's real answer rather than nothing.
        BuildSoundManager(world);
        BuildAdsPackage(world);

        SceneObject& controllerObject = world.CreateObject("GameController");
        auto& gc = controllerObject.AddComponent<GameController>();
        gc.GameplayMusic = sounds.gameplayMusic;
        gc.UnderwaterMusic = sounds.underwaterMusic;
        gc.WaterSplash = sounds.splash;
        gc.EatSound = sounds.eat;
        gc.DamageSound = sounds.damage;
        gc.BallThrowSound = sounds.ballThrow;
        gc.BowlingSound = sounds.bowling;
        gc.HealSound = sounds.heal;
        gc.CoinSound = sounds.coin;
        gc.ButtonClickAudio = sounds.click;
        gc.LevelCompleteAudio = sounds.levelComplete;
        gc.GameOverAudio = sounds.gameOver;

        // --- the park -----------------------------------------------------------------
        BuildParkStage(world);
        BuildPoolColliders(world);
        // The trainer carries the intro and celebration cameras, so both frame it wherever
        // the level puts it. They are made before the follow camera so they win while on.
        SceneObject& trainer = BuildTrainerFigure(world);
        AddTrainerPlatformCollider(world, trainer);
        gc.Instructor = &trainer;
        // The intro camera's poses are given in the figure's own frame (facing +z), so the
        // mount turns with the figure towards the pool.
        SceneObject& cutSceneMount = world.CreateObject("CutSceneMount", &trainer);
        cutSceneMount.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        SceneObject& cutScene = BuildParkCamera(world, "CutSceneCamera", &cutSceneMount, false);
        // In front of the trainer, looking back at it.
        cutScene.GetTransform().SetLocalPosition({1.5f, 2.3f, 6.0f});
        cutScene.GetTransform().SetLocalEulerAngles({11.9f, 194.0f, 0.0f});
        gc.CutSceneCamera = &cutScene;
        auto& introView = cutScene.AddComponent<IntroView>();
        for (const LevelRecord& record : levelRecords) {
            std::optional<IntroView::View> view;
            if (record.introView) view = IntroView::View{record.introView->eye, record.introView->lookAt};
            introView.levels.push_back(view);
        }
        SceneObject& celebration = world.CreateObject("Win_Instructor", &trainer);
        SceneObject& cheerCamera = BuildParkCamera(world, "CelebrationCamera", &celebration, false);
        AddConfetti(world, celebration);
        // The player's own dolphin celebrates, framed wherever it finished.
        celebration.AddComponent<CelebrationShot>().camera = cheerCamera;
        celebration.SetActive(false);
        gc.Win_Instructor = &celebration;

        SceneObject& cameraRig = world.CreateObject("CameraRig");
        SceneObject& mainCamera = BuildParkCamera(world, "MainCamera", &cameraRig, true);
        CameraAutoAlign& cameraAlign = AttachFollowCamera(cameraRig, &mainCamera, kCameraBlockingMask);

        gc.FireWorks_Particles = &BuildFireworks(world);
        SceneObject& taskParticles = BuildTaskSparkles(world);
        SceneObject& inGameAd = world.CreateObject("gadsMeIngame");
        inGameAd.GetTransform().SetPosition({-10.0f, 3.0f, 16.0f});
        gc.gadsMeIngame = &inGameAd;

        // --- play screen --------------------------------------------------------------
        SceneObject& hud = Canvas(world, "GameplayCanvas", 0);
        auto& tint = AddImage(FullScreen(world, hud, "UnderWater_Panel"), {0.227f, 0.49f, 0.459f, 0.0f}, false);
        gc.UnderWater_Panel = &tint;
        Image& damageOverlay = BuildDamageOverlay(world, hud);

        SceneObject& coinSprite = Widget(world, hud, "CoinGain_Sprite", {0.5f, 0.5f}, {0.0f, 120.0f}, {96.0f, 96.0f});
        AddImage(coinSprite, kWhite, false).sprite = "IconCoin";
        coinSprite.SetActive(false);


        // What the player works with stays clear of the banner's strip along the top.
        SceneObject& safe = SafeArea(hud);
        SceneObject& instructionBox = Widget(world, safe, "InstructionBox", {0.5f, 0.86f}, {0.0f, 0.0f}, {1200.0f, 150.0f});
        AddImage(instructionBox, kPanelBlue, false).sprite = "Panel";
        PlaceWhenUpright(instructionBox, {0.5f, 0.8f}, {0.0f, 0.0f}, {680.0f, 220.0f});
        // In from the panel's soft sides, so a long instruction wraps before it reaches them.
        AddLabel(world, instructionBox, "InstructionText", "", 27.0f).GetObject().GetComponent<RectTransform>()->sizeDelta = {-60.0f, 0.0f};
        gc.InstructionText = instructionBox.GetTransform().FindChild("InstructionText") != nullptr
                                 ? &instructionBox.GetTransform().FindChild("InstructionText")->GetObject()
                                 : nullptr;

        SceneObject& panel = FullScreen(world, safe, "Gameplay_Panel");
        panel.SetActive(false);
        gc.Gameplay_Panel = &panel;

        SceneObject& stickBase = Widget(world, panel, "Joystick", {0.0f, 0.0f}, {200.0f, 200.0f}, {260.0f, 260.0f});
        AddImage(stickBase, {0.05f, 0.2f, 0.4f, 0.45f}).sprite = "Panel";
        SceneObject& knob = Widget(world, stickBase, "JoystickHandle", {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
        AddImage(knob, {1.0f, 1.0f, 1.0f, 0.95f}, false).sprite = "Panel";
        KeyHint(world, stickBase, "WASD / arrows", {0.0f, -150.0f});
        auto& stick = stickBase.AddComponent<Joystick>();
        stick.handle = knob.GetComponent<RectTransform>();
        // The tutorial's first step is a real swim: the stick pushed for a few seconds in all.
        auto& watch = stickBase.AddComponent<TutorialControlWatch>();
        watch.joystick = &stick;
        watch.stepIndex = 0;
        watch.pushSeconds = kTutorialSwimSeconds;

        // Dragging on the right half of the screen looks around; turning the view a good way
        // round with it (or the look keys) passes step 1.
        SceneObject& freeLook = Widget(world, panel, "FreeLookArea", {0.75f, 0.55f}, {0.0f, 60.0f}, {560.0f, 300.0f});
        AddImage(freeLook, {1.0f, 1.0f, 1.0f, 0.0f});  // invisible, but takes the drag
        PlaceWhenUpright(freeLook, {0.5f, 0.62f}, {0.0f, 0.0f}, {680.0f, 440.0f});
        freeLook.AddComponent<Button>();  // a touch here is the look area's, not the scene's
        // Low in the look area: clear of the tutorial prompt above and the buttons beside it.
        // That is the middle of the view, so it goes once the player has looked around.
        KeyHint(world, freeLook, "drag to look  /  J L", {150.0f, 140.0f}, {0.0f, 0.0f})
            .AddComponent<HideOnceLooked>()
            .align = Ref<CameraAutoAlign>(cameraAlign);
        auto& lookWatch = freeLook.AddComponent<TutorialControlWatch>();
        lookWatch.use = TutorialControlWatch::Use::TurnView;
        lookWatch.view = Ref<CameraAutoAlign>(cameraAlign);
        lookWatch.turnDegrees = kTutorialLookDegrees;
        lookWatch.stepIndex = 1;

        Button& down = AddButton(world, panel, "OnDownPressed", "DOWN", {1.0f, 0.0f}, {-480.0f, 100.0f}, {120.0f, 120.0f}, kButtonBlue);
        KeyHint(world, down.GetObject(), "C", {0.0f, -78.0f});
        // Upright, UP and DOWN stack over JUMP, clear of the stick on the left.
        PlaceWhenUpright(down.GetObject(), {1.0f, 0.0f}, {-130.0f, 320.0f}, {120.0f, 120.0f});
        // Down to the pool's floor and back up to the water line: the depth range every
        // later level uses.
        AddTutorialWatch(down.GetObject(), TutorialControlWatch::Use::DiveToFloor, 2);
        Button& up = AddButton(world, panel, "OnUpPressed", "UP", {1.0f, 0.0f}, {-480.0f, 260.0f}, {120.0f, 120.0f}, kButtonBlue);
        KeyHint(world, up.GetObject(), "R", {0.0f, -78.0f});
        PlaceWhenUpright(up.GetObject(), {1.0f, 0.0f}, {-130.0f, 480.0f}, {120.0f, 120.0f});
        AddTutorialWatch(up.GetObject(), TutorialControlWatch::Use::RiseToSurface, 3);
        Button& jump = AddButton(world, panel, "Jump", "JUMP", {1.0f, 0.0f}, {-130.0f, 130.0f}, {170.0f, 170.0f}, kButtonGreen);
        KeyHint(world, jump.GetObject(), "Space", {0.0f, -103.0f});
        // The leap counts once it has played out and the dolphin is back in the water.
        AddTutorialWatch(jump.GetObject(), TutorialControlWatch::Use::Leap, 4);
        Button& eat = AddButton(world, panel, "Eat", "EAT", {1.0f, 0.0f}, {-310.0f, 110.0f}, {140.0f, 140.0f}, kButtonYellow);
        KeyHint(world, eat.GetObject(), "E", {0.0f, -88.0f});
        eat.GetObject().SetActive(false);
        Button& shoot = AddButton(world, panel, "Shoot", "SHOOT", {1.0f, 0.0f}, {-310.0f, 290.0f}, {140.0f, 140.0f}, kButtonYellow);
        KeyHint(world, shoot.GetObject(), "F", {0.0f, -88.0f});
        const TriggerWidgets triggerWidgets = BuildTriggerWidgets(world, eat.GetObject(), shoot.GetObject(), mainCamera,
                                                                  taskParticles, coinSprite, damageOverlay);
        shoot.GetObject().SetActive(false);
        Button& pauseButton = AddButton(world, panel, "Pause_btn", "II", {1.0f, 1.0f}, {-70.0f, -70.0f}, {90.0f, 90.0f}, kWhite);
        KeyHint(world, pauseButton.GetObject(), "Esc", {0.0f, -63.0f});
        OnClick(pauseButton, "Pause_btn", [](GameController& c) { c.Pause_btn(); });
        gc.Tutorial_Items = {&stickBase, &freeLook, &down.GetObject(), &up.GetObject(), &jump.GetObject()};

        // Every dolphin shares the play panel's controls; only the controller's Player acts.
        PlayerControls controls;
        controls.joystick = &stick;
        controls.up = &up;
        controls.down = &down;
        controls.jump = &jump;
        controls.viewCamera = &mainCamera;
        controls.steeringFrame = cameraAlign.steeringFrame.Get();
        SceneObject& dolphinsRoot = world.CreateObject("Characters");
        for (const DolphinRecord& record : dolphinRecords)
            gc.Characters.push_back(&BuildDolphin(world, dolphinsRoot, record, triggerWidgets, controls));
        gc.PlayerMaxSpeed = [](SceneObject& player) { return PlayerMaxSpeed(player); };
        std::vector<SceneObject*> dolphins;
        for (const auto& character : gc.Characters) dolphins.push_back(character.Get());
        AttachBallLaunchers(world, dolphins, shoot);

        SceneObject& healthBase = Widget(world, panel, "Health_Base", {0.0f, 1.0f}, {250.0f, -60.0f}, {420.0f, 60.0f});
        AddImage(healthBase, kPanelBlue, false).sprite = "Panel";
        AddLabel(world, Widget(world, healthBase, "HealthCaption", {0.0f, 0.5f}, {60.0f, 0.0f}, {96.0f, 40.0f}),
                 "HealthLabel", "HEALTH", 18.0f);
        SceneObject& bar = Widget(world, healthBase, "HealthBar", {0.5f, 0.5f}, {40.0f, 0.0f}, {300.0f, 30.0f});
        AddImage(bar, {0.2f, 0.05f, 0.05f, 1.0f}, false);
        SceneObject& fill = FullScreen(world, bar, "HealthFill");
        AddImage(fill, {0.3f, 0.9f, 0.3f, 1.0f}, false);
        auto& slider = bar.AddComponent<Slider>();
        slider.SetInteractable(false);  // health is a read-out, never dragged
        slider.fillRect = fill.GetComponent<RectTransform>();
        slider.SetValue(1.0f);
        gc.Health_Base = &healthBase;
        gc.HealthBar = &slider;

        SceneObject& taskBase = Widget(world, panel, "Task_Base", {0.5f, 1.0f}, {0.0f, -60.0f}, {300.0f, 60.0f});
        AddImage(taskBase, kPanelBlue, false).sprite = "Panel";
        PlaceWhenUpright(taskBase, {0.0f, 1.0f}, {190.0f, -135.0f}, {300.0f, 60.0f});  // under the health bar
        gc.Task_Base = &taskBase;
        gc.Task_txt = &AddLabel(world, taskBase, "Task_txt", "TASKS : ", 28.0f);

        // High on the screen, below the health and task bars, clear of the dolphin the
        // follow camera keeps near the middle.
        // The prompt over a strip at the bottom for the step's progress bar; the box grows
        // upwards for it, into the room the hidden health and task bars leave, so its lower
        // edge stays clear of the dolphin and the look area's tag.
        constexpr float kProgressStrip = 26.0f;
        SceneObject& tutorialBox = Widget(world, safe, "TutorialBox", {0.5f, 1.0f}, {0.0f, -120.0f + kProgressStrip * 0.5f},
                                          {780.0f, 90.0f + kProgressStrip});
        AddImage(tutorialBox, kPanelBlue, false).sprite = "Panel";
        PlaceWhenUpright(tutorialBox, {0.5f, 1.0f}, {0.0f, -240.0f + kProgressStrip * 0.5f}, {680.0f, 110.0f + kProgressStrip});
        tutorialBox.SetActive(false);
        gc.Tutorial_Txt = &AddLabel(world, tutorialBox, "Tutorial_Txt", "Move the dolphin using the joystick.", 26.0f).GetObject();
        // In from the panel's soft sides, so a line that fills the box wraps or shrinks
        // instead of running onto them; above the progress strip.
        auto* promptRect = gc.Tutorial_Txt->GetComponent<RectTransform>();
        promptRect->sizeDelta = {-60.0f, -kProgressStrip};
        promptRect->anchoredPosition = {0.0f, kProgressStrip * 0.5f};
        {
            // Solid colours: the bar lies on the panel, and nothing of the scene shows through it.
            SceneObject& track = Widget(world, tutorialBox, "TutorialProgress", {0.5f, 0.0f}, {-10.0f, 18.0f}, {520.0f, 16.0f});
            AddImage(track, {0.04f, 0.1f, 0.22f, 1.0f}, false).sprite = "Panel";
            SceneObject& barFill = FullScreen(world, track, "TutorialProgressFill");
            Image& fillImage = AddImage(barFill, kButtonYellow, false);
            fillImage.sprite = "Panel";
            auto& progress = track.AddComponent<Slider>();
            progress.SetInteractable(false);  // a read-out
            progress.fillRect = barFill.GetComponent<RectTransform>();
            progress.SetValue(0.0f);
            SceneObject& tick = Widget(world, tutorialBox, "TutorialTick", {0.5f, 0.0f}, {278.0f, 18.0f}, {26.0f, 26.0f});
            AddImage(tick, kWhite, false).sprite = "IconCheck";
            tick.SetActive(false);
            auto& cue = tutorialBox.AddComponent<TutorialProgressCue>();
            cue.bar = &progress;
            cue.fill = &fillImage;
            cue.tick = &tick;
        }
        // Each hand rides on its control, its fingertip on the control's lower right, so it
        // points at the control wherever the window size puts it and leaves the label and
        // the key tag readable.
        for (std::size_t i = 0; i < gc.Tutorial_Items.size(); ++i) {
            SceneObject& control = *gc.Tutorial_Items[i];
            const vec2 controlSize = control.GetComponent<RectTransform>()->sizeDelta;
            const vec2 fingertip{controlSize.x * 0.25f, -controlSize.y * 0.1f};
            SceneObject& hand = Widget(world, control, "Tutorial_Hand_" + std::to_string(i), {0.5f, 0.5f},
                                       fingertip - kHandFingertip, {kHandSize, kHandSize});
            AddImage(hand, kWhite, false).sprite = "IconHand";
            hand.SetActive(i == 0);
            gc.Tutorial_Hands.push_back(&hand);
        }

        // Below the task counter, whose count the cues explain.
        PlaceWhenUpright(menu::AddToast(world, safe, {0.5f, 1.0f}, {0.0f, -140.0f}, {360.0f, 80.0f}).GetObject(),
                         {0.5f, 1.0f}, {0.0f, -230.0f}, {360.0f, 80.0f});

        SceneObject& navigation = Canvas(world, "HUD_NavigationCanvas", 1);
        navigation.AddComponent<RectTransform>().Stretch();
        auto& guide = navigation.AddComponent<HudNavigation>();
        guide.arrowName = "IconArrow";
        // Arrows and markers never hide a control, its key tag or the tutorial's prompt.
        guide.keepClearOf = {Ref<SceneObject>(&panel), Ref<SceneObject>(&tutorialBox)};
        navigation.SetActive(false);
        gc.HUD_NavigationCanvas = &navigation;

        // --- menus --------------------------------------------------------------------
        SceneObject& dim = Canvas(world, "cameraCanvas", 5);
        AddImage(FullScreen(world, dim, "Dim"), {0.0f, 0.05f, 0.1f, 0.55f});
        dim.SetActive(false);
        gc.cameraCanvas = &dim;

        // Laid out by its MenuLayout, which keeps the menus clear of the ads.
        SceneObject& menus = world.CreateObject("MenuCanvas");
        menus.AddComponent<dp::Canvas>().sortOrder = 10;
        auto menu = [&](const std::string& name, const std::string& title) -> SceneObject& {
            SceneObject& m = Widget(world, menus, name, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 560.0f});
            AddImage(m, palette::screen::kMenuPanel).sprite = "Panel";
            AddBoxedLabel(world, m, name + "_title", title, 44.0f, {0.0f, 200.0f}, {600.0f, 70.0f});
            m.SetActive(false);
            return m;
        };
        auto homeRetry = [&](SceneObject& m) {
            OnClick(AddButton(world, m, "Retry_btn", "RETRY", {0.5f, 0.0f}, {-150.0f, 70.0f}, {220.0f, 80.0f}, kWhite),
                    "Retry_btn", [](GameController& c) { c.Retry_btn(); });
            OnClick(AddButton(world, m, "Home_btn", "HOME", {0.5f, 0.0f}, {150.0f, 70.0f}, {220.0f, 80.0f}, kWhite),
                    "Home_btn", [](GameController& c) { c.Home_btn(); });
        };

        SceneObject& pause = menu("PauseMenu", "PAUSED");
        OnClick(AddButton(world, pause, "Resume_btn", "RESUME", {0.5f, 0.5f}, {0.0f, 40.0f}, {300.0f, 90.0f}, kButtonGreen),
                "Resume_btn", [](GameController& c) { c.Resume_btn(); });
        homeRetry(pause);
        gc.PauseMenu = &pause;
        gc.pubscalePause = &SponsoredPanel(world, menus, "pubscalePause", {1.0f, 0.5f}, {-190.0f, 0.0f});

        SceneObject& fail = menu("GameOverMenu", "OUT OF ENERGY!");
        SceneObject& revive = AddButton(world, fail, "RevivePlayer", "REVIVE (watch ad)", {0.5f, 0.5f}, {0.0f, 40.0f},
                                        {380.0f, 90.0f}, kButtonGreen).GetObject();
        OnClick(*revive.GetComponent<Button>(), "RevivePlayer", [](GameController& c) { c.RevivePlayer(); });
        homeRetry(fail);
        gc.GameOverMenu = &fail;
        gc.Revive_btn = &revive;
        gc.pubscaleFail = &SponsoredPanel(world, menus, "pubscaleFail", {1.0f, 0.5f}, {-190.0f, 0.0f});

        SceneObject& complete = menu("LevelCompleteMenu", "LEVEL COMPLETE!");
        AddBoxedLabel(world, complete, "CoinsLabel", "COINS EARNED", 24.0f, {-140.0f, 115.0f}, {260.0f, 40.0f});
        gc.Coins_Text = &AddBoxedLabel(world, complete, "Coins_Text", "0", 36.0f, {-140.0f, 70.0f}, {260.0f, 50.0f}, kButtonYellow);
        AddBoxedLabel(world, complete, "TotalCoinsLabel", "TOTAL", 24.0f, {140.0f, 115.0f}, {260.0f, 40.0f});
        gc.TotalCoins_Text = &AddBoxedLabel(world, complete, "TotalCoins_Text", "0", 36.0f, {140.0f, 70.0f}, {260.0f, 50.0f}, kButtonYellow);
        OnClick(AddButton(world, complete, "DoubleCoinsRewarded", "x2 COINS (watch ad)", {0.5f, 0.5f}, {0.0f, 0.0f},
                          {380.0f, 80.0f}, kButtonYellow),
                "DoubleCoinsRewarded", [](GameController& c) { c.DoubleCoinsRewarded(); });
        SceneObject& next = AddButton(world, complete, "NextLevel_btn", "NEXT", {0.5f, 0.0f}, {0.0f, 170.0f},
                                      {260.0f, 80.0f}, kButtonGreen).GetObject();
        OnClick(*next.GetComponent<Button>(), "NextLevel_btn", [](GameController& c) { c.NextLevel_btn(); });
        homeRetry(complete);
        gc.LevelCompleteMenu = &complete;
        gc.NextLevelButton = &next;
        gc.pubscaleWin = &SponsoredPanel(world, menus, "pubscaleWin", {1.0f, 0.5f}, {-190.0f, 0.0f});

        // The sponsored placements belong to their menus: shown with them, hidden with them,
        // laid out beside them.
        auto& layout = menus.AddComponent<MenuLayout>();
        for (auto [placement, owner] : {std::pair{gc.pubscalePause, &pause}, std::pair{gc.pubscaleFail, &fail},
                                        std::pair{gc.pubscaleWin, &complete}}) {
            placement->GetTransform().SetParent(&owner->GetTransform(), false);
            layout.menus.push_back({owner, placement});
        }

        // Where the rate-us panel opens after level index 1; over the completion menu.
        gc.RateUs_Panel = &BuildRateUsPanel(world);

        // --- levels -------------------------------------------------------------------
        for (std::size_t i = 0; i < levelRecords.size(); ++i) gc.levels.push_back(BuildLevel(world, levelRecords[i], i, &taskParticles));
    });
}

}  // namespace dp::game
