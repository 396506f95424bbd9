// The dolphin's contacts on a small hand-made scene with real physics: the dolphin's
// trigger sphere is moved onto level objects and the physics step reports the contacts.
// The rewarded-ad paths (first bite, healing) run in the GamePlay scenarios, where the
// ad services exist.

#include "game/gameplay/PlayerTriggers.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/gameplay/GameController.h"

namespace dp::game {
namespace {

// Fifty frames to the second, so the waits below turn into whole frames: 0.9 s is 45 of them.
constexpr float kDt = 0.02f;
// No test here completes more than two tasks, so the level stays unfinished and progress can be
// read from what is left.
constexpr int kTasks = 10;

// A world holding one dolphin, the buttons, cameras and overlay that its triggers switch, and a
// controller with a single level. The pointers are borrowed from the world and are not deleted
// here. Tests move objects or call the triggers directly, then run frames, because contacts and
// timed effects need frames to show.
struct Fixture {
    World world;
    LogCapture log;
    GameController* gc = nullptr;
    SceneObject* dolphin = nullptr;
    PlayerTriggers* triggers = nullptr;
    Slider* health = nullptr;
    Image* overlay = nullptr;
    SceneObject* eatButton = nullptr;
    SceneObject* shootButton = nullptr;
    SceneObject* mainCamera = nullptr;
    SceneObject* closeUp = nullptr;
    SceneObject* taskParticles = nullptr;
    SceneObject* coinsParticles = nullptr;
    // Where the dolphin waits between contacts. The tests place nothing near it: the largest
    // object radius is 2, the dolphin's is 0.8, and the objects start at z = 0 or beyond.
    glm::vec3 away{0.0f, 0.0f, -50.0f};

    Fixture() {
        Log::SetStderrEnabled(false);
        // Contacts come from the physics step, so without this system no trigger would fire.
        world.AddSystem<PhysicsWorld>();
        world.Build([&] {
            dolphin = &world.CreateObject("Dolphin");
            dolphin->SetTag("Player");
            dolphin->GetTransform().SetPosition(away);
            auto& sphere = dolphin->AddComponent<SphereCollider>();
            sphere.isTrigger = true;
            sphere.radius = 0.8f;
            triggers = &dolphin->AddComponent<PlayerTriggers>();
            triggers->ThisPlayer = dolphin;

            eatButton = &world.CreateObject("Eat");
            // Hidden at the start, so that finding it active later proves a contact showed it.
            eatButton->SetActive(false);
            shootButton = &world.CreateObject("Shoot");
            shootButton->SetActive(false);
            mainCamera = &world.CreateObject("MainCamera");
            closeUp = &world.CreateObject("InfrontCamera");
            closeUp->SetActive(false);
            SceneObject& overlayObject = world.CreateObject("DamageEffect_GamePlayPanel");
            overlay = &overlayObject.AddComponent<Image>();
            // Alpha 0 is also the value the overlay must return to once a damage pulse has ended.
            overlay->color = {1.0f, 1.0f, 1.0f, 0.0f};
            taskParticles = &world.CreateObject("TaskParticles");
            // The templates stay inactive, which lets Copies() tell them from the copies made of
            // them.
            taskParticles->SetActive(false);
            coinsParticles = &world.CreateObject("CoinsParticles");
            coinsParticles->SetActive(false);
            triggers->eatButton = eatButton;
            triggers->ShootButton = shootButton;
            triggers->MainCamera = mainCamera;
            triggers->InfrontCamera = closeUp;
            triggers->DamageEffect_GamePlayPanel = overlay;
            triggers->TaskParticles = taskParticles;
            triggers->CoinsParticles = coinsParticles;

            SceneObject& bar = world.CreateObject("HealthBar");
            health = &bar.AddComponent<Slider>();
            health->SetValue(1.0f);

            SceneObject& controller = world.CreateObject("GameController");
            gc = &controller.AddComponent<GameController>();
            // Characters, health bar and levels have to be in place before the first frame below,
            // when the controller's set-up runs.
            gc->Characters = {dolphin};
            gc->HealthBar = health;
            Levels level;
            level.TaskCount = kTasks;
            gc->levels = {level};
        });
        world.RunFrame(kDt);  // the controller's set-up makes the dolphin its Player
    }

    // Adds a tagged trigger sphere with one child. It touches the dolphin when the centres are
    // closer than the two radii together: 1.3 for the default radius, 2.8 for the fish with radius
    // 2. No frame is run here, so a contact is noticed only at the next Touch or Frames.
    SceneObject& Object(const std::string& name, const std::string& tag, glm::vec3 at, float radius = 0.5f) {
        SceneObject* made = nullptr;
        world.Build([&] {
            made = &world.CreateObject(name);
            made->SetTag(tag);
            made->GetTransform().SetPosition(at);
            auto& collider = made->AddComponent<SphereCollider>();
            collider.isTrigger = true;
            collider.radius = radius;
            world.CreateObject(name + "_child", made);
        });
        return *made;
    }

    // Puts the dolphin right on the object's present position, so it also finds one that has
    // fallen since. It jumps there without passing through anything on the way, and the two frames
    // let the physics step report the contact before the test looks.
    void Touch(const SceneObject& object) {
        dolphin->GetTransform().SetPosition(object.GetTransform().Position());
        Frames(2);
    }
    // Ends the contacts by jumping back to the waiting place. Its two frames count in the timed
    // tests: Leave and Touch together take 0.08 s.
    void Leave() {
        dolphin->GetTransform().SetPosition(away);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kDt);
    }
    // Rounded, because 0.02 has no exact binary form and cutting off the fraction could lose a
    // frame when the quotient falls just short of a whole number.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kDt))); }
    // The controller counts TaskCount down, so 8 left of 10 means 2 done.
    int TasksDone() const { return kTasks - gc->levels[0].TaskCount; }
    // Counts active objects bearing the template's name. A copy is seen only while it is active,
    // so look for an effect soon after the contact that makes it.
    int Copies(const std::string& name) const {
        int n = 0;
        for (SceneObject* o : world.Objects())
            if (o->Name() == name && o->ActiveInHierarchy()) ++n;
        return n;
    }
};

TEST(PlayerTriggersContacts, EachTagDoesItsOwnThingAndOtherTagsNothing) {
    struct Case {
        const char* tag;
        int tasks;
        bool hidden;
        const char* effect;  // the template copied where it was taken, or none
    };
    const Case cases[] = {
        {"Coins", 1, true, "TaskParticles"},
        {"Catch", 1, true, "TaskParticles"},
        {"Task", 1, true, "TaskParticles"},
        {"Booster", 0, true, "TaskParticles"},
        {"Reward Coins", 0, true, "CoinsParticles"},
        {"Heal", 0, true, nullptr},
        {"Untagged", 0, false, nullptr},
        {"coins", 0, false, nullptr},  // tags are exact text
        {"Fish", 0, false, nullptr},   // in reach, not eaten by touch
    };
    for (const Case& c : cases) {
        // A new fixture for each tag, so that tasks and effects start from zero.
        Fixture f;
        SceneObject& object = f.Object("Thing", c.tag, {0.0f, 0.0f, 0.0f});
        f.Touch(object);
        EXPECT_EQ(f.TasksDone(), c.tasks) << c.tag;
        EXPECT_EQ(!object.ActiveSelf(), c.hidden) << c.tag;
        if (c.effect != nullptr) {
            EXPECT_EQ(f.Copies(c.effect), 1) << c.tag;
        }
        // Adding both templates also catches a wrong effect copied beside the right one.
        EXPECT_EQ(f.Copies("TaskParticles") + f.Copies("CoinsParticles"), c.effect != nullptr ? 1 : 0) << c.tag;
    }
}

TEST(PlayerTriggersContacts, ATaskCountsOnceFallingWithARigidBodyOrVanishingWithout) {
    Fixture f;
    SceneObject& loose = f.Object("Float", "Task", {0.0f, 0.0f, 0.0f});
    // Five units away, well outside the reach of 1.3, so touching one object does not touch the
    // other.
    SceneObject& buoy = f.Object("Buoy", "Task", {5.0f, 0.0f, 0.0f});
    Rigidbody* body = nullptr;
    f.world.Build([&] {
        body = &buoy.AddComponent<Rigidbody>();
        // Weightless until touched, so gravity found on later must have come from the contact.
        body->useGravity = false;
        body->isKinematic = false;
    });
    f.Touch(buoy);
    EXPECT_EQ(f.TasksDone(), 1);
    // With a body the object stays in the scene: gravity comes on, its child is hidden and its
    // collider becomes solid. Without one, as with the second object below, the whole object is
    // hidden.
    EXPECT_TRUE(buoy.ActiveSelf());
    EXPECT_FALSE(buoy.GetTransform().GetChild(0).GetObject().ActiveSelf());
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(buoy.GetComponent<SphereCollider>()->isTrigger);
    // Untagged objects do nothing on contact, as the table above shows, and this is what the next
    // touch relies on.
    EXPECT_EQ(buoy.Tag(), "Untagged");
    f.Leave();
    f.Touch(buoy);  // wherever it fell, it cannot count again
    EXPECT_EQ(f.TasksDone(), 1);

    f.Touch(loose);
    EXPECT_EQ(f.TasksDone(), 2);
    EXPECT_FALSE(loose.ActiveSelf());
}

TEST(PlayerTriggersContacts, AStruckBallFallsAndCountsOnceAndABallAlreadyFallingIsIgnored) {
    Fixture f;
    SceneObject& ball = f.Object("Ball", "Ball", {0.0f, 0.0f, 0.0f});
    SceneObject& falling = f.Object("Falling", "Ball", {6.0f, 0.0f, 0.0f});
    Rigidbody* body = nullptr;
    f.world.Build([&] {
        body = &ball.AddComponent<Rigidbody>();
        // Weightless and kinematic, the ball hangs in place until it is struck; the hit has to
        // change both settings before it can fall.
        body->useGravity = false;
        body->isKinematic = true;
        ball.AddComponent<NavigationIndicator>();
        // Gravity is on from the start, the state in which the first ball is left after its hit.
        falling.AddComponent<Rigidbody>().useGravity = true;
    });
    f.Touch(ball);
    EXPECT_EQ(f.TasksDone(), 1);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(ball.GetTransform().GetChild(0).GetObject().ActiveSelf());
    EXPECT_FALSE(ball.GetComponent<NavigationIndicator>()->Enabled());
    f.Leave();
    f.Touch(ball);
    EXPECT_EQ(f.TasksDone(), 1);

    f.Touch(falling);
    EXPECT_EQ(f.TasksDone(), 1);
    // The child still showing means the touch was ignored altogether, not merely left uncounted.
    EXPECT_TRUE(falling.GetTransform().GetChild(0).GetObject().ActiveSelf());
}

TEST(PlayerTriggersContacts, AFootballInReachGoesToTheLauncherAndShowsShootUntilTheDolphinLeaves) {
    Fixture f;
    SceneObject* handed = nullptr;
    f.triggers->SetLauncherBall = [&](SceneObject& ball) { handed = &ball; };
    SceneObject& ball = f.Object("Football", "Football", {0.0f, 0.0f, 0.0f});
    f.Touch(ball);
    // Compares addresses: the callback must receive the touched object itself.
    EXPECT_EQ(handed, &ball);
    EXPECT_TRUE(f.shootButton->ActiveSelf());
    f.Leave();
    EXPECT_FALSE(f.shootButton->ActiveSelf());

    f.triggers->SetLauncherBall = nullptr;  // no launcher in the scene: the button still shows
    f.Touch(ball);
    EXPECT_TRUE(f.shootButton->ActiveSelf());
}

TEST(PlayerTriggersDamage, ThreeHitsTakeThreeStepsOfHealthAndOnePulseRunsFromTheLastHit) {
    Fixture f;
    SceneObject& danger = f.Object("Spikes", "Danger", {0.0f, 0.0f, 0.0f});
    f.Touch(danger);
    // The pulse starts near the middle of its range and rises.
    const float first = f.overlay->color.a;
    EXPECT_GT(first, 0.55f);
    f.Frames(5);
    EXPECT_GT(f.overlay->color.a, first);
    EXPECT_LE(f.overlay->color.a, 1.0f);
    // Each round is 2 frames away, 25 of waiting and 2 back on the danger, so the hits come 0.58 s
    // apart and each is a new contact.
    for (int hit = 0; hit < 2; ++hit) {
        f.Leave();
        f.Seconds(0.5);
        f.Touch(danger);
    }
    // Health is lost once per contact and not per frame: three hits leave 0.973, although the
    // first contact lasted seven frames.
    EXPECT_NEAR(f.health->Value(), 1.0f - 3 * 0.009f, 1e-5f);
    EXPECT_TRUE(f.triggers->DamagePulseRunning());
    // 2.5 s from the third hit: had the first pulse kept running it would be over by now.
    f.Seconds(1.6);
    // About 2.86 s after the first hit: 0.1 for the five frames, 1.16 for the two rounds and 1.6
    // here. The pulse is still running because the third hit, 1.6 s ago, started it again.
    EXPECT_TRUE(f.triggers->DamagePulseRunning());
    EXPECT_GE(f.overlay->color.a, 0.2f);
    f.Seconds(1.0);
    // Now 2.6 s after the third hit, just past the end of its pulse.
    EXPECT_FALSE(f.triggers->DamagePulseRunning());
    EXPECT_EQ(f.overlay->color.a, 0.0f);
}

TEST(PlayerTriggersEating, ABiteTakesTheFishAfterASecondWithATwoSecondCloseUp) {
    Fixture f;
    SceneObject& fish = f.Object("Fish", "Fish", {0.0f, 0.0f, 0.0f}, 2.0f);
    f.Touch(fish);
    ASSERT_TRUE(f.eatButton->ActiveSelf());
    EXPECT_EQ(f.triggers->currentEatable.Get(), &fish);
    f.triggers->ShowEatButton(fish);  // the same fish again: nothing changes
    EXPECT_EQ(f.triggers->currentEatable.Get(), &fish);

    f.triggers->Eaten();
    f.triggers->Eaten();  // a second press during the bite
    EXPECT_TRUE(f.closeUp->ActiveSelf());
    EXPECT_FALSE(f.mainCamera->ActiveSelf());
    // The damage overlay is switched off for the close-up and returns with the main camera.
    EXPECT_FALSE(f.overlay->GetObject().ActiveSelf());
    // The bite closes one second after the press, so this stops just short of it and the next 0.2
    // s passes it.
    f.Seconds(0.9);
    EXPECT_TRUE(fish.ActiveSelf());
    EXPECT_EQ(f.TasksDone(), 0);
    f.Seconds(0.2);
    EXPECT_FALSE(fish.ActiveSelf());
    EXPECT_EQ(f.TasksDone(), 1) << "two presses, one fish";
    EXPECT_FALSE(f.eatButton->ActiveSelf());
    EXPECT_EQ(f.Copies("TaskParticles"), 1);
    EXPECT_TRUE(f.closeUp->ActiveSelf());
    // About 2.1 s after the press. The close-up is timed from the press and not from the moment
    // the fish is taken.
    f.Seconds(1.0);
    EXPECT_FALSE(f.closeUp->ActiveSelf());
    EXPECT_TRUE(f.mainCamera->ActiveSelf());
    EXPECT_TRUE(f.overlay->GetObject().ActiveSelf());
}

TEST(PlayerTriggersEating, AFishThatLeavesReachDuringTheBiteStaysAndCountsNothing) {
    Fixture f;
    SceneObject& fish = f.Object("Fish", "Fish", {0.0f, 0.0f, 0.0f}, 2.0f);
    f.Touch(fish);
    f.triggers->Eaten();
    f.Seconds(0.4);
    f.Leave();
    EXPECT_FALSE(f.eatButton->ActiveSelf());
    // Runs past the moment the bite would have closed: 0.4 + 0.04 + 1.0 is 1.44 s after the press.
    f.Seconds(1.0);
    EXPECT_TRUE(fish.ActiveSelf());
    EXPECT_EQ(f.TasksDone(), 0);

    f.triggers->Eaten();  // nothing in reach
    f.Seconds(1.1);
    EXPECT_EQ(f.TasksDone(), 0);
}

// Two fish in reach at once (one floating where it landed, one coming in): either one
// going leaves the button to the other, and a bite finishes on the fish still there.
TEST(PlayerTriggersEating, WithTwoFishInReachOneGoingLeavesTheButtonToTheOther) {
    Fixture f;
    SceneObject& floating = f.Object("Floating", "Fish", {0.0f, 0.0f, 0.0f}, 2.0f);
    // Far out of reach at first, so the two fish arrive one after the other and it is clear which
    // is the newest.
    SceneObject& coming = f.Object("Coming", "Fish", {0.0f, 0.0f, 30.0f}, 2.0f);
    f.Touch(floating);
    // Half a unit from the dolphin, which is still on the other fish, so both are in reach.
    coming.GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
    f.Frames(2);
    ASSERT_EQ(f.triggers->currentEatable.Get(), &coming) << "the newest fish";

    floating.SetActive(false);  // the older one goes
    f.Frames(2);
    EXPECT_TRUE(f.eatButton->ActiveSelf());
    EXPECT_EQ(f.triggers->currentEatable.Get(), &coming);

    // And the other way round: biting the newest, which goes mid-bite; the one still in
    // reach is eaten when the bite closes.
    floating.SetActive(true);
    // Switching the fish back on makes a new contact, which puts it ahead of the one that stayed.
    f.Frames(2);
    ASSERT_EQ(f.triggers->currentEatable.Get(), &floating);
    f.triggers->Eaten();
    f.Seconds(0.4);
    floating.SetActive(false);
    f.Frames(2);
    EXPECT_TRUE(f.eatButton->ActiveSelf());
    EXPECT_EQ(f.triggers->currentEatable.Get(), &coming);
    // About 1.14 s after the press. The bite goes to the fish on offer when it closes, not to the
    // one it began with.
    f.Seconds(0.7);
    EXPECT_EQ(f.TasksDone(), 1);
    EXPECT_FALSE(coming.ActiveSelf());
    EXPECT_FALSE(f.eatButton->ActiveSelf()) << "nothing left in reach";
}

// Two presses during one bite eat one fish, even with a second fish in reach: the later
// press's bite finds its fish already eaten and the other fish stays.
TEST(PlayerTriggersEating, TwoPressesDuringOneBiteEatOneFishOfTwoInReach) {
    Fixture f;
    SceneObject& first = f.Object("First", "Fish", {0.0f, 0.0f, 0.0f}, 2.0f);
    SceneObject& second = f.Object("Second", "Fish", {0.0f, 0.0f, 30.0f}, 2.0f);
    f.Touch(second);
    // Brings this fish in beside the other, where the dolphin already is, and so makes it the
    // newest.
    first.GetTransform().SetPosition(second.GetTransform().Position() + glm::vec3(0.5f, 0.0f, 0.0f));
    f.Frames(2);
    ASSERT_EQ(f.triggers->currentEatable.Get(), &first);
    f.triggers->Eaten();
    f.Seconds(0.2);
    f.triggers->Eaten();
    // Now 1.4 s after the first press and 1.2 s after the second, so both have had their full
    // second.
    f.Seconds(1.2);
    EXPECT_EQ(f.TasksDone(), 1);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_TRUE(f.eatButton->ActiveSelf()) << "the button is for the fish still in reach";
    EXPECT_EQ(f.triggers->currentEatable.Get(), &second);
    f.triggers->Eaten();
    f.Seconds(1.1);
    EXPECT_EQ(f.TasksDone(), 2) << "a new bite eats it";
}

TEST(PlayerTriggersEating, EatOnADolphinThatIsNotThePlayerAsksForNothing) {
    Fixture f;
    SceneObject& fish = f.Object("Fish", "Fish", {0.0f, 0.0f, 0.0f}, 2.0f);
    f.Touch(fish);
    // The fish stays in reach, so the only difference between the two Eat() calls is whether this
    // dolphin is the Player.
    f.gc->Player.Reset();  // another dolphin plays
    // Eat() goes through the advertisement on the first bite, where the tests above call Eaten()
    // and begin the bite at once. The logged error shows whether it got as far as asking.
    f.triggers->Eat();
    EXPECT_FALSE(f.log.Contains(LogChannel::Error, "PlayerTriggers: no ads facade for a rewarded advertisement"));
    f.gc->Player = f.dolphin;
    f.triggers->Eat();  // the player: the first bite asks the (absent) facade for an ad
    EXPECT_TRUE(f.log.Contains(LogChannel::Error, "PlayerTriggers: no ads facade for a rewarded advertisement"));
    // Longer than a bite takes, so a request with no answer is seen to eat nothing.
    f.Seconds(1.1);
    EXPECT_EQ(f.TasksDone(), 0);
    EXPECT_TRUE(fish.ActiveSelf());
}

}  // namespace
}  // namespace dp::game
