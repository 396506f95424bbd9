// What a player sees and hears of the GamePlay scene beyond its menus: which camera is
// drawn when, the dolphin answering the keys (dive with the tint, jump with the splash),
// the trainer's clips reaching its parts, the level's props and markers, and the sounds.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraView.h"
#include "engine/render/FreeLookRig.h"
#include "engine/ui/RectTransform.h"
#include "game/art/Park.h"
#include "engine/render/Camera.h"
#include "engine/render/HudNavigation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/art/Sounds.h"
#include "game/player/DolphinMovement.h"
#include "game/scenes/LevelDressing.h"
#include "game/scenes/TutorialProgressCue.h"
#include "scenarios/GamePlayRun.h"

namespace dp::test {
namespace {

constexpr int kTutorial = 0;
constexpr int kDiveLevel = 4;
constexpr int kUnderwaterLevel = 5;
constexpr int kHoopLevel = 6;
constexpr int kSharkLevel = 7;

std::string MainCameraName(const World& world) {
    const Camera* camera = Camera::Main(world);
    return camera != nullptr ? camera->GetObject().Name() : "<none>";
}

// Each name is looked up from the object the previous one found, so the list reads from the
// outside in. The first missing link gives nullptr, which callers must check before use; an empty
// list gives back the starting transform.
Transform* Descend(Transform& from, std::initializer_list<const char*> names) {
    Transform* at = &from;
    for (const char* name : names) {
        at = at->FindChild(name);
        if (at == nullptr) return nullptr;
    }
    return at;
}

Input& InputOf(GamePlayRun& run) { return *run.world.GetSystem<Input>(); }

TEST(GamePlayCameras, IntroTrainerViewThenFollowCameraBehindTheDolphinThenCelebration) {
    GamePlayRun run;
    run.Open(kTutorial);
    EXPECT_EQ(MainCameraName(run.world), "CutSceneCamera");

    // The intro lasts five seconds, so 5.5 lands half a second into play: 275 fixed frames, enough
    // for the camera change and for the follow camera to take its place.
    run.Seconds(5.5);
    ASSERT_EQ(MainCameraName(run.world), "MainCamera");
    const Transform& dolphin = run.Controller().Player->GetTransform();
    const glm::vec3 eye = Camera::Main(run.world)->GetObject().GetTransform().Position();
    const glm::vec3 offset = eye - dolphin.Position();
    // The dot product with the heading is the signed distance along it: negative is behind, so
    // less than -2 means more than two units back, whatever way the dolphin faces.
    EXPECT_LT(glm::dot(offset, Forward(dolphin.Rotation())), -2.0f) << "the camera sits behind the dolphin";
    EXPECT_GT(offset.y, 0.5f) << "and above it";
    EXPECT_LT(glm::length(offset), 9.0f) << "close enough to see it";

    run.Controller().TaskCompleted();  // the tutorial's one task
    run.Seconds(4.2);                  // fireworks and play, then the celebration
    ASSERT_TRUE(run.Visible("Win_Instructor"));
    EXPECT_EQ(MainCameraName(run.world), "CelebrationCamera");
    // Together with the wait above this makes 8.4 seconds, just past the eight that a level with
    // fireworks takes to reach its menu. The celebration camera has to hand the view back by then.
    run.Seconds(4.2);
    EXPECT_TRUE(run.Visible("LevelCompleteMenu"));
    EXPECT_EQ(MainCameraName(run.world), "MainCamera");
}

// How far round behind the dolphin the camera sits: -1 straight behind, +1 in front.
float CameraBehindness(GamePlayRun& run) {
    const Transform& dolphin = run.Controller().Player->GetTransform();
    const glm::vec3 offset = Camera::Main(run.world)->GetObject().GetTransform().Position() - dolphin.Position();
    glm::vec3 forward = Forward(dolphin.Rotation());
    // Height is dropped from both vectors and both are normalised, so the result is the cosine of
    // the horizontal angle alone. The camera must not be straight above the dolphin, nor the
    // dolphin point straight up or down, since a zero vector cannot be normalised.
    return glm::dot(glm::normalize(glm::vec3(offset.x, 0.0f, offset.z)),
                    glm::normalize(glm::vec3(forward.x, 0.0f, forward.z)));
}

TEST(GamePlayCameras, LookKeysSwingTheCameraAndSwimmingOnBringsItBehind) {
    GamePlayRun run;
    run.Open(kTutorial);
    run.Seconds(5.5);
    // -0.95 is within about 18 degrees of straight behind. This starting point has to hold, or the
    // swing measured below could have been there before the key was pressed.
    ASSERT_LT(CameraBehindness(run), -0.95f);
    InputOf(run).PressKey(Key::L);
    run.Seconds(0.6);
    InputOf(run).ReleaseKey(Key::L);
    // One frame with the key up lets the release be handled before the angle is read.
    run.Frames(1);
    // The limit of -0.9 is about 26 degrees off the line. It leaves a gap to the -0.95 used for
    // "behind", so a camera hovering near one limit cannot satisfy both checks.
    EXPECT_GT(CameraBehindness(run), -0.9f) << "the look keys swing the camera round";
    InputOf(run).PressKey(Key::W);
    run.Seconds(2.5);
    InputOf(run).ReleaseKey(Key::W);
    EXPECT_LT(CameraBehindness(run), -0.95f) << "swimming on, the camera settles behind the dolphin";
}

// The camera sees the dolphin: it looks within `degrees` of it, stands inside the pool's
// walls (the rim, deck and stands all lie outside them, so the pool's own box holds the
// whole line of sight) and no solid of the park lies on the line between them.
void ExpectClearView(GamePlayRun& run, float degrees, const std::string& when) {
    constexpr std::uint32_t kSeen = 1u << game::kSceneryLayer;  // the pool's unseen fence hides nothing
    const Transform& camera = Camera::Main(run.world)->GetObject().GetTransform();
    const glm::vec3 dolphin = run.Controller().Player->GetTransform().Position();
    const glm::vec3 eye = camera.Position();
    const glm::vec3 toDolphin = dolphin - eye;
    const float cosine = glm::dot(glm::normalize(toDolphin), glm::normalize(camera.Forward()));
    EXPECT_GT(cosine, std::cos(glm::radians(degrees))) << when << ": the dolphin is near the middle of the view";
    // Past the pool's edge the camera has risen over the deck, clear of every solid there.
    if (std::abs(eye.x) >= game::kPoolHalfWidth || std::abs(eye.z) >= game::kPoolHalfLength) {
        EXPECT_GT(eye.y, game::kDeckHeight + 1.0f) << when << ": over the deck the camera stands well above it";
    }
    EXPECT_TRUE(run.world.GetSystem<PhysicsWorld>()->OverlapSphere(eye, 0.2f, kSeen).empty())
        << when << ": the camera stands inside no solid of the park";
    const auto hit = run.world.GetSystem<PhysicsWorld>()->Raycast(eye, toDolphin, glm::length(toDolphin), kSeen);
    EXPECT_FALSE(hit.has_value()) << when << ": " << (hit ? hit->collider->GetObject().Name() : "") << " is in the way";
}

TEST(GamePlayCameras, StickHeldBackTurnsTheDolphinAndTheCameraSwingsRoundBehindIt) {
    GamePlayRun run;
    run.Open(kHoopLevel);
    run.Seconds(5.5);
    // Down the pool's long open stretch, looking along it from behind.
    Transform& dolphin = run.Controller().Player->GetTransform();
    dolphin.SetPositionAndRotation({12.0f, 0.0f, -3.0f}, QuatFromEuler({0.0f, 90.0f, 0.0f}));
    auto* rig = run.world.Find("CameraRig")->GetComponent<FreeLookRig>();
    rig->SetHorizontalAxis(90.0f);
    run.Seconds(0.5);
    ASSERT_LT(CameraBehindness(run), -0.95f);

    InputOf(run).PressKey(Key::S);
    run.Seconds(1.2);
    EXPECT_LT(CameraBehindness(run), -std::cos(glm::radians(30.0f))) << "within about a second the camera is behind again";
    run.Seconds(1.8);
    EXPECT_LT(CameraBehindness(run), -std::cos(glm::radians(10.0f))) << "and stays behind while the stick is held";
    ExpectClearView(run, 30.0f, "after 3 s of the stick held back");
    EXPECT_LT(dolphin.Position().x, -4.0f) << "the dolphin kept swimming the way it turned to, not round with the camera";
    InputOf(run).ReleaseKey(Key::S);
}

TEST(GamePlayCameras, TheParkNeverStandsBetweenTheCameraAndTheDolphin) {
    GamePlayRun run;
    run.Open(kHoopLevel);
    run.Seconds(5.5);
    ExpectClearView(run, 30.0f, "at the start, the dolphin near the south wall");
    // Swimming at each wall in turn, the camera behind it ends up against the far one; then
    // beside the trainer's platform.
    const struct {
        Key key;
        const char* name;
    } runs[] = {{Key::W, "toward the north wall"}, {Key::S, "back to the south wall"}, {Key::D, "to the east wall"},
                {Key::A, "to the west wall"}};
    for (const auto& leg : runs) {
        InputOf(run).PressKey(leg.key);
        for (int i = 0; i < 8; ++i) {
            run.Seconds(0.5);
            ExpectClearView(run, 30.0f, leg.name);
        }
        InputOf(run).ReleaseKey(leg.key);
        run.Seconds(0.5);
        ExpectClearView(run, 30.0f, std::string(leg.name) + ", stopped");
    }
}

// The Tutorial swum to the far wall, then the view turned toward it: the camera goes up and
// looks down on the dolphin rather than into its body, and passes over the trainer.
TEST(GamePlayCameras, TurningTheViewAtTheFarWallKeepsTheCameraOutOfTheDolphin) {
    GamePlayRun run;
    run.Open(kTutorial);
    Input& input = InputOf(run);
    run.Seconds(6.0);
    input.PressKey(Key::W);
    run.Seconds(2.0);
    input.PressKey(Key::D);
    run.Seconds(1.0);
    input.ReleaseKey(Key::D);
    run.Seconds(0.5);
    input.ReleaseKey(Key::W);
    run.Seconds(0.5);
    input.PressKey(Key::L);
    for (int i = 0; i < 50; ++i) {
        if (i == 10) input.ReleaseKey(Key::L);
        run.Seconds(0.1);
        const std::string when = "at " + std::to_string(10.0 + 0.1 * (i + 1)) + " s";
        const glm::vec3 eye = Camera::Main(run.world)->GetObject().GetTransform().Position();
        const glm::vec3 dolphin = run.Controller().Player->GetTransform().Position();
        EXPECT_GT(glm::length(eye - dolphin), 2.5f) << when << ": the camera stays out of the dolphin";
        EXPECT_TRUE(run.world.GetSystem<PhysicsWorld>()->OverlapSphere(eye, 0.2f, 1u << game::kCameraOnlyLayer).empty())
            << when << ": the camera stays out of the trainer";
        ExpectClearView(run, 30.0f, when);
    }
}

// However near a wall a level starts the dolphin, the follow camera takes over at a normal
// distance (the Tutorial's open start puts it about 7.4 m back) rather than a close-up of
// the dolphin's back, and sees it clearly.
TEST(GamePlayCameras, EveryLevelStartsWithTheDolphinAtANormalDistanceInClearView) {
    for (int level = 0; level < 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GamePlayRun run;
        run.Open(level);
        run.Seconds(5.5);
        ASSERT_EQ(MainCameraName(run.world), "MainCamera");
        const glm::vec3 eye = Camera::Main(run.world)->GetObject().GetTransform().Position();
        const float distance = glm::length(eye - run.Controller().Player->GetTransform().Position());
        EXPECT_GT(distance, 5.0f) << "the camera stands back from the dolphin";
        EXPECT_LT(distance, 10.0f) << "and close enough to see it";
        ExpectClearView(run, 30.0f, "at the end of the intro");
    }
}

// A line of floats hides nothing: with a lane rope between the dolphin and the follow
// camera, above the water or under it among the nets, the camera keeps its distance and its
// height rather than closing in or rising over the rope.
TEST(GamePlayCameras, ALaneRopeBehindTheDolphinNeitherPullsTheCameraInNorRaisesIt) {
    struct Case {
        const char* name;
        int level;
        float depth;
    };
    for (const Case& c : {Case{"Find the Gate, at the surface", 10, 0.0f}, Case{"Shark Alert, among the nets", kSharkLevel, -3.0f}}) {
        SCOPED_TRACE(c.name);
        GamePlayRun run;
        run.Open(c.level);
        run.Seconds(5.5);
        // Just past a rope that runs across the camera's line, heading straight away from it.
        const SceneObject* rope = nullptr;
        for (SceneObject* r : run.world.FindObjectsWithTag(game::kLaneRopeTag))
            if (r->ActiveInHierarchy()) rope = r;
        ASSERT_NE(rope, nullptr);
        const Transform& line = rope->GetTransform();
        const glm::vec3 away = glm::cross(line.Right(), glm::vec3(0.0f, 1.0f, 0.0f));  // across the rope
        const glm::vec3 at = line.Position() + away * 1.2f + glm::vec3(0.0f, c.depth, 0.0f);
        Transform& dolphin = run.Controller().Player->GetTransform();
        dolphin.SetPositionAndRotation(at, LookRotation(away));
        auto* rig = run.world.Find("CameraRig")->GetComponent<FreeLookRig>();
        rig->SetHorizontalAxis(glm::degrees(std::atan2(away.x, away.z)));
        run.Seconds(1.0);
        const glm::vec3 eye = Camera::Main(run.world)->GetObject().GetTransform().Position();
        const glm::vec3 offset = eye - dolphin.Position();
        ASSERT_LT(glm::dot(offset, away), -2.0f) << "the camera is behind the dolphin, across the rope";
        EXPECT_GT(glm::length(offset), 5.0f) << "not pulled in to the rope";
        EXPECT_LT(offset.y, 3.0f) << "not risen over it";
    }
}

// Where `world` shows on the screen, from the bottom left as the widgets measure; empty
// when it lies behind the camera or off the screen.
std::optional<glm::vec2> OnScreen(GamePlayRun& run, glm::vec3 world) {
    const Input& input = InputOf(run);
    const auto at = WorldToScreen(Camera::Main(run.world)->View(), world, input.ScreenWidth(), input.ScreenHeight());
    if (!at) return std::nullopt;
    const glm::vec2 p{at->x, float(input.ScreenHeight()) - at->y};
    if (p.x < 0 || p.y < 0 || p.x > float(input.ScreenWidth()) || p.y > float(input.ScreenHeight())) return std::nullopt;
    return p;
}

TEST(GamePlayCameras, IntroViewsShowTheObjectiveClearOfTheInstruction) {
    {
        SCOPED_TRACE("Come Up for Air: the trainer below the instruction box");
        GamePlayRun run;
        InputOf(run).SetScreenSize(1280, 720);
        run.Open(kUnderwaterLevel);
        run.Seconds(1.0);
        ASSERT_EQ(MainCameraName(run.world), "CutSceneCamera");
        const UiRect box = run.world.Find("InstructionBox")->GetComponent<RectTransform>()->ScreenRect();
        const glm::vec3 trainer = run.Controller().Instructor->GetTransform().Position();
        for (float up : {0.0f, 0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f}) {  // from its middle up to its head
            const auto at = OnScreen(run, trainer + glm::vec3(0.0f, up, 0.0f));
            ASSERT_TRUE(at.has_value()) << "the trainer is in view";
            EXPECT_FALSE(box.Contains(*at)) << "the instruction box hides the trainer at " << at->x << "," << at->y;
        }
    }
    {
        SCOPED_TRACE("Shark Alert: the gate and a shark, from outside the gate's ring");
        GamePlayRun run;
        run.Open(kSharkLevel);
        run.Seconds(1.0);
        ASSERT_EQ(MainCameraName(run.world), "CutSceneCamera");
        const glm::vec3 eye = Camera::Main(run.world)->GetObject().GetTransform().Position();
        const SceneObject* gate = run.world.Find("Destination");
        ASSERT_NE(gate, nullptr);
        EXPECT_GT(glm::length(eye - gate->GetTransform().Position()), 4.0f) << "the camera stands clear of the ring";
        EXPECT_TRUE(OnScreen(run, gate->GetTransform().Position()).has_value()) << "the gate is in view";
        bool sharkInView = false;
        for (SceneObject* shark : run.world.FindObjectsWithTag("Danger"))
            sharkInView = sharkInView || OnScreen(run, shark->GetTransform().Position()).has_value();
        EXPECT_TRUE(sharkInView);
    }
    // Hoop Hop: the course and its first, open hoop below the instruction box; lying down the
    // whole course, upright (a narrower view) the first hoop whole and most of the rest.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE("Hoop Hop at " + std::to_string(width) + "x" + std::to_string(height));
        GamePlayRun run;
        InputOf(run).SetScreenSize(width, height);
        run.Open(kHoopLevel);
        run.Seconds(1.0);
        ASSERT_EQ(MainCameraName(run.world), "CutSceneCamera");
        ASSERT_TRUE(run.Visible("Catch_0")) << "the first hoop is open";
        const UiRect box = run.world.Find("InstructionBox")->GetComponent<RectTransform>()->ScreenRect();
        int shown = 0;
        int hoops = 0;
        for (; run.world.Find("Hoop_" + std::to_string(hoops)) != nullptr; ++hoops) {
            const glm::vec3 at = run.world.Find("Hoop_" + std::to_string(hoops))->GetTransform().Position();
            bool clear = true;
            for (float up : {0.0f, 1.0f, 2.0f}) {  // the water line to the hoop's top
                const auto p = OnScreen(run, at + glm::vec3(0.0f, up, 0.0f));
                clear = clear && p.has_value() && !box.Contains(*p);
            }
            if (hoops == 0) {
                EXPECT_TRUE(clear) << "the first hoop is in view, clear of the instruction";
            }
            shown += clear ? 1 : 0;
        }
        ASSERT_EQ(hoops, 8);
        EXPECT_GE(shown, width > height ? hoops : hoops - 3) << "the course is in view";
    }
    // Goal! and Strike: the balls and what they are shot at, below the instruction box; lying
    // down all of them, upright (a narrower view) the middle of the course.
    for (const auto& [level, targets] : {std::pair{2, 4}, std::pair{3, 3}}) {
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            SCOPED_TRACE("level " + std::to_string(level + 1) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            GamePlayRun run;
            InputOf(run).SetScreenSize(width, height);
            run.Open(level);
            run.Seconds(1.0);
            ASSERT_EQ(MainCameraName(run.world), "CutSceneCamera");
            const UiRect box = run.world.Find("InstructionBox")->GetComponent<RectTransform>()->ScreenRect();
            std::vector<std::string> names;
            for (int i = 0; run.world.Find("Ball_" + std::to_string(i)) != nullptr; ++i)
                names.push_back("Ball_" + std::to_string(i));
            ASSERT_EQ(names.size(), static_cast<std::size_t>(targets)) << "a ball before each target";
            for (int i = 1; i <= targets; ++i) names.push_back("Goal" + std::to_string(i));
            int shown = 0;
            for (const std::string& name : names) {
                const SceneObject* object = run.world.Find(name);
                ASSERT_NE(object, nullptr) << name;
                const auto p = OnScreen(run, object->GetTransform().Position());
                const bool clear = p.has_value() && !box.Contains(*p);
                if (width > height) {
                    EXPECT_TRUE(clear) << name << " is in view, clear of the instruction";
                }
                shown += clear ? 1 : 0;
            }
            EXPECT_GE(shown, width > height ? static_cast<int>(names.size()) : 2)
                << "the course is in view; upright at least the middle ball and what it is shot at";
        }
    }
}

TEST(GamePlayPlayer, KeysJumpOutWithASplashAndDiveUnderTheTint) {
    GamePlayRun run;
    run.Open(kHoopLevel);  // every control is on screen from the start
    run.Seconds(5.5);
    SceneObject& player = *run.Controller().Player;
    Transform* modelRoot = Descend(player.GetTransform(), {"DolphinModel", "BodyFront"});
    // The height is followed on BodyFront, inside the model, and not on the player object, because
    // the leap is judged by where the visible body goes.
    ASSERT_NE(modelRoot, nullptr);
    auto* splash = player.GetTransform().FindChild("SplashParticles");
    ASSERT_NE(splash, nullptr);

    InputOf(run).PressKey(Key::Space);
    run.Frames(2);
    InputOf(run).ReleaseKey(Key::Space);
    // Starts far below any height the dolphin reaches here, so the first sampled frame replaces
    // it.
    float highest = -100.0f;
    bool splashed = false;
    // 75 frames are 1.5 seconds. The peak and the burst come at different moments, so both are
    // sampled on each frame and kept, and neither depends on the state at the end of the loop.
    for (int i = 0; i < 75; ++i) {
        run.Frames(1);
        highest = std::max(highest, modelRoot->Position().y);
        // Particles are simulated by the renderer, absent here: the burst being started is what counts.
        splashed = splashed || splash->GetObject().GetComponent<ParticleSystem>()->IsPlaying();
    }
    EXPECT_GT(highest, 1.5f) << "the leap lifts the body clear of the water";
    EXPECT_TRUE(splashed) << "re-entry throws up a splash";

    // Taken before the dive, so that the tint is judged by its change and the test does not depend
    // on the panel's exact clear value.
    const float clearAlpha = run.Controller().UnderWater_Panel->Color().a;
    InputOf(run).PressKey(Key::C);
    run.Seconds(3.0);
    EXPECT_LT(player.GetTransform().Position().y, -2.0f);
    EXPECT_GT(run.Controller().UnderWater_Panel->Color().a, clearAlpha + 0.1f) << "under water the view is tinted";
    InputOf(run).ReleaseKey(Key::C);
    InputOf(run).PressKey(Key::R);
    run.Seconds(4.0);
    InputOf(run).ReleaseKey(Key::R);
    EXPECT_GT(player.GetTransform().Position().y, -2.0f);
    // The depth check above only needs the dolphin to be higher than two units down; this extra
    // second lets it finish rising and the tint fade before the colour is compared.
    run.Seconds(1.0);
    EXPECT_NEAR(run.Controller().UnderWater_Panel->Color().a, clearAlpha, 0.05f) << "back at the surface the tint fades";
}

// Each step asks for a real use of its control, from the keyboard alone: a swim of a few
// seconds (pushes add up), a look a good way round, DOWN to the pool's floor, UP back to
// the water line and a leap played out. Less than that, or a control still held where it
// must be let go, leaves the step where it is.
TEST(GamePlayTutorial, EachStepAsksForARealUseOfItsControl) {
    GamePlayRun run;
    run.Open(kTutorial);
    run.Seconds(5.5);
    Input& input = InputOf(run);
    const auto step = [&run] { return run.Controller().CurrentTutorialIndex(); };
    const auto hold = [&](Key key, double seconds, bool release = true) {
        input.PressKey(key);
        run.Seconds(seconds);
        if (release) input.ReleaseKey(key);
        run.Seconds(0.2);
    };
    ASSERT_EQ(step(), 0);
    hold(Key::D, 1.2);
    EXPECT_EQ(step(), 0) << "a flick of the stick is not yet a swim";
    hold(Key::D, 2.0, false);
    EXPECT_EQ(step(), 0) << "not while the stick is still held";
    input.ReleaseKey(Key::D);
    run.Seconds(0.2);
    EXPECT_EQ(step(), 1) << "the two pushes add up to the swim";

    hold(Key::L, 0.15);  // about 18 degrees
    EXPECT_EQ(step(), 1) << "a glance is not a look round";
    hold(Key::L, 0.2);
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(run.Visible("OnDownPressed"));

    SceneObject& dolphin = *run.Controller().Player;
    hold(Key::C, 0.6);
    EXPECT_LT(dolphin.GetTransform().Position().y, -2.0f);
    EXPECT_EQ(step(), 2) << "half way down is not the floor";
    hold(Key::C, 1.0, false);
    EXPECT_EQ(step(), 3) << "the floor counts as soon as it is reached";
    input.ReleaseKey(Key::C);

    hold(Key::R, 0.6);
    EXPECT_EQ(step(), 3);
    hold(Key::R, 1.0);
    EXPECT_GE(dolphin.GetTransform().Position().y, -0.05f);
    EXPECT_EQ(step(), 4);

    hold(Key::Space, 0.1);
    run.Seconds(0.4);
    EXPECT_EQ(step(), 4) << "the leap is still in the air";
    run.Seconds(0.6);
    EXPECT_EQ(step(), 5);
    EXPECT_TRUE(run.Visible("FireWorks_Particles"));
}

// The bar under the prompt fills as the player does what the step asks, part-way for a use
// short of it, stands full with a tick when the step counts and empties for the next; it
// goes when the tutorial is done and shows on no other level.
TEST(GamePlayTutorial, TheProgressBarFillsAsEachStepIsPlayed) {
    GamePlayRun run;
    run.Open(kTutorial);
    run.Seconds(1.0);
    EXPECT_FALSE(run.Visible("TutorialProgress")) << "not during the intro";
    run.Seconds(4.5);
    ASSERT_TRUE(run.Visible("TutorialProgress"));
    const auto* cue = run.world.Find("TutorialBox")->GetComponent<game::TutorialProgressCue>();
    ASSERT_NE(cue, nullptr);
    Input& input = InputOf(run);
    const auto step = [&run] { return run.Controller().CurrentTutorialIndex(); };

    // The key held for `holdSeconds`; `partAt` seconds after the press the step is part done.
    struct Case {
        const char* what;
        Key key;
        double holdSeconds;
        double partAt;
        float partMin, partMax;
        double doneAfter;  // from the let-go to the step counting
    };
    const Case cases[] = {
        {"the swim (1.2 of 3 s)", Key::D, 3.2, 1.2, 0.25f, 0.45f, 0.1},
        {"the look (about 18 of 30 degrees)", Key::L, 0.5, 0.15, 0.3f, 0.9f, 0.1},
        {"the dive (part way to the floor)", Key::C, 1.4, 0.6, 0.2f, 0.8f, 0.1},
        {"the rise (part way up)", Key::R, 1.4, 0.6, 0.2f, 0.8f, 0.1},
        {"the leap (half way through)", Key::Space, 0.1, 0.5, 0.3f, 0.8f, 0.7},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_EQ(step(), i);
        EXPECT_LT(cue->Fill(), 0.1f) << "a new step starts empty";
        EXPECT_FALSE(run.Visible("TutorialTick"));
        input.PressKey(c.key);
        const auto checkPart = [&] {
            EXPECT_EQ(step(), i);
            EXPECT_GE(cue->Fill(), c.partMin);
            EXPECT_LE(cue->Fill(), c.partMax);
            EXPECT_FALSE(cue->Confirming());
        };
        if (c.partAt < c.holdSeconds) {
            run.Seconds(c.partAt);
            checkPart();
            run.Seconds(c.holdSeconds - c.partAt);
            input.ReleaseKey(c.key);
        } else {
            run.Seconds(c.holdSeconds);
            input.ReleaseKey(c.key);
            run.Seconds(c.partAt - c.holdSeconds);
            checkPart();
        }
        run.Seconds(c.doneAfter);
        ASSERT_EQ(step(), i + 1);
        EXPECT_FLOAT_EQ(cue->Fill(), 1.0f) << "full as the step counts";
        EXPECT_TRUE(run.Visible("TutorialTick"));
        run.Seconds(0.8);
        EXPECT_FALSE(run.Visible("TutorialTick"));
    }
    EXPECT_FALSE(run.Visible("TutorialProgress")) << "the tutorial is done";

}

TEST(GamePlayTutorial, NoProgressBarOnTheOtherLevels) {
    GamePlayRun run;
    run.Open(kHoopLevel);
    run.Seconds(5.5);
    ASSERT_TRUE(run.Visible("Gameplay_Panel"));
    EXPECT_FALSE(run.Visible("TutorialProgress"));
}

TEST(GamePlayModels, EveryDolphinIsItsOwnRiggedModel) {
    GamePlayRun run;
    run.Open(kTutorial);
    const auto& characters = run.Controller().Characters;
    // Without a minimum, an empty list would skip the loop and then pass the final comparison as 0
    // == 0.
    ASSERT_GE(characters.size(), 5u);
    // Meshes are compared by address, not by content. Two dolphins sharing one mesh would add a
    // single entry, so five dolphins would give four bodies and fail the count.
    std::set<const SharedMesh*> bodies;
    for (const auto& dolphin : characters) {
        SCOPED_TRACE(dolphin->Name());
        Transform* tail = Descend(dolphin->GetTransform(), {"DolphinModel", "BodyFront", "BodyRear", "Tail"});
        ASSERT_NE(tail, nullptr) << "parts are child objects along the model's parent links";
        Transform* body = Descend(dolphin->GetTransform(), {"DolphinModel", "BodyFront"});
        const auto* renderer = body->GetObject().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        bodies.insert(renderer->meshData.get());
        EXPECT_NE(dolphin->GetComponent<Animator>(), nullptr);
        EXPECT_NE(dolphin->GetComponent<game::DolphinMovement>(), nullptr);
    }
    EXPECT_EQ(bodies.size(), characters.size()) << "each dolphin in its own colour scheme";
}

TEST(GamePlayModels, TrainerClipsMoveItsPartsAndTheSwimmerLeavesThePlatform) {
    struct Case {
        int level;
        // A part that the clip playing during the level's intro is expected to turn.
        const char* part;
        bool platformShown;
    };
    for (const Case& c : {Case{kTutorial, "RightArm", true}, Case{kUnderwaterLevel, "LeftLeg", false}}) {
        SCOPED_TRACE(c.level);
        GamePlayRun run;
        run.Open(c.level);
        Transform& root = run.Controller().Instructor->GetTransform();
        // The trainer is reached by child position: child 0 of the instructor leads to the model
        // and child 1, checked below, is the platform. Changing the order in which the scene
        // attaches them breaks this lookup.
        Transform* part = Descend(root.GetChild(0).GetChild(0), {"Trainer", "Torso", c.part});
        ASSERT_NE(part, nullptr);
        // Copied by value, because the clip changes the part's own rotation while the frames run.
        const glm::quat before = part->LocalRotation();
        run.Seconds(0.6);
        EXPECT_GT(Angle(before, part->LocalRotation()), 3.0f) << "the playing clip reaches the part";
        EXPECT_EQ(root.GetChild(1).GetObject().ActiveInHierarchy(), c.platformShown);
    }
}

TEST(GamePlayLevels, TaskObjectsShowTheirModelsAndNavigationMarkers) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    const auto& tasks = run.Controller().levels[kDiveLevel].Tasks;
    ASSERT_EQ(tasks.size(), static_cast<std::size_t>(run.Controller().levels[kDiveLevel].TaskCount));
    ASSERT_GE(tasks.size(), 3u);
    for (const auto& task : tasks) {
        EXPECT_NE(task->GetComponent<NavigationIndicator>(), nullptr);
        ASSERT_GT(task->GetTransform().ChildCount(), 0);
        Transform& visual = task->GetTransform().GetChild(0);
        EXPECT_NE(Descend(visual, {"Coin"}), nullptr) << task->Name() << " wears the shell's coin model";
    }
    run.Seconds(5.5);
    SceneObject* canvas = run.world.Find("HUD_NavigationCanvas");
    ASSERT_NE(canvas, nullptr);
    const auto* hud = canvas->GetComponent<HudNavigation>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->Layout(Camera::Main(run.world)->View(), 1280, 720).size(), tasks.size()) << "a marker or arrow for each";
}

TEST(GamePlaySound, ControllerPlaysTheGeneratedMusicAndEffects) {
    GamePlayRun run;
    run.Open(kTutorial);
    const auto& gc = run.Controller();
    // Only the length is compared, against the sample count of the shape the music is made from;
    // the sound itself is not examined.
    EXPECT_EQ(gc.GameplayMusic->Samples().size(), static_cast<std::size_t>(game::kGameplayMusicShape.Samples()));
    EXPECT_EQ(gc.UnderwaterMusic->Samples().size(), static_cast<std::size_t>(game::kUnderwaterMusicShape.Samples()));
    std::set<const AudioClip*> effects;
    for (const AudioClipPtr& clip : {gc.WaterSplash, gc.EatSound, gc.DamageSound, gc.BallThrowSound, gc.BowlingSound,
                                     gc.HealSound, gc.CoinSound, gc.ButtonClickAudio, gc.LevelCompleteAudio, gc.GameOverAudio}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->Samples().empty());
        // The controller keeps the clips alive, so their addresses remain valid after the loop's
        // own list is gone. Two fields holding the same clip would leave nine entries instead of
        // ten.
        effects.insert(clip.get());
    }
    EXPECT_EQ(effects.size(), 10u) << "every effect is its own sound";
}

}  // namespace
}  // namespace dp::test
