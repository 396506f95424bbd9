// The shop's turntable: a one-finger drag turns the shown dolphin, a flick keeps it coasting
// with decaying speed, and a new touch stops it.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/storage/KeyValueStore.h"
#include "game/menus/CharacterSelection.h"

namespace dp::game {
namespace {

constexpr float kDt = 0.02f;

// One shop with a single free, already bought dolphin. The input system and the store are in place
// before the shop component is added, and each test makes its own Turntable, so no spin or stored
// value carries over.
struct Turntable {
    World world;
    Input* input = nullptr;
    CharacterSelection* shop = nullptr;
    SceneObject* dolphin = nullptr;

    Turntable() {
        Log::SetStderrEnabled(false);
        input = &world.AddSystem<Input>();
        world.Provide<KeyValueStore>(std::shared_ptr<KeyValueStore>(KeyValueStore::OpenInMemory()));
        dolphin = &world.CreateObject("Character_0");
        dolphin->SetTag(CharacterSelection::kBoughtTag);
        dolphin->GetTransform().SetEulerAngles({0.0f, 130.0f, 0.0f});
        shop = &world.CreateObject("CharacterSelection").AddComponent<CharacterSelection>();
        shop->Characters = {dolphin};
        shop->Price = {0};
        // Lets the shop start up before a test reads its first heading. The dolphin begins at 130
        // degrees, so the tests compare headings instead of expecting absolute ones.
        world.RunFrame(kDt);
    }
    float Heading() const { return dolphin->GetTransform().EulerAngles().y; }
    void Frame() { world.RunFrame(kDt); }
};

// The signed change from `from` to `to`, in -180..180.
float Turned(float from, float to) { return ShortestAngle(from, to); }

// The rate is 0.3 degrees per pixel with the sign reversed: 100 pixels give -30, -50 give 15, and
// invert flips the sign. The speed is that turn over the frame time, so -30 / 0.02 = -1500 degrees
// per second.
TEST(CharacterSelectionTurntable, ADragOfOneHundredPixelsTurnsThirtyDegreesAgainstTheFinger) {
    struct Case {
        bool invert;
        float dx;
        float degrees;
    };
    for (const Case c : {Case{false, 100.0f, -30.0f}, Case{true, 100.0f, 30.0f}, Case{false, -50.0f, 15.0f}}) {
        Turntable t;
        t.shop->invert = c.invert;
        const float before = t.Heading();
        t.input->TouchDown(0, {600.0f, 300.0f});
        // The touch-down gets a frame of its own, so the following frame sees a move measured from
        // a known position.
        t.Frame();
        t.input->TouchMove(0, {600.0f + c.dx, 300.0f});
        t.Frame();
        EXPECT_NEAR(Turned(before, t.Heading()), c.degrees, 0.01f) << "invert " << c.invert << " dx " << c.dx;
        EXPECT_NEAR(t.shop->RotationVelocity(), c.degrees / kDt, 0.1f);
    }
}

TEST(CharacterSelectionTurntable, AFlickCoastsWithDecayingSpeedUntilTouchedAgain) {
    Turntable t;
    t.input->TouchDown(0, {600.0f, 300.0f});
    t.Frame();
    // 20 pixels turn -6 degrees in 0.02 s, which is the -300 degrees per second expected after the
    // release. The release frame itself must not damp the speed.
    t.input->TouchMove(0, {620.0f, 300.0f});
    t.Frame();
    t.input->TouchUp(0, {620.0f, 300.0f});
    t.Frame();  // the release
    ASSERT_FALSE(t.shop->IsDragging());
    float spin = t.shop->RotationVelocity();
    ASSERT_NEAR(spin, -300.0f, 0.1f);
    for (int frame = 0; frame < 5; ++frame) {
        const float before = t.Heading();
        t.Frame();
        // A coasting frame turns by the speed it starts with and damps afterwards. The factor is 1
        // - 5 * 0.02 = 0.9, so the first frame turns -6 degrees and leaves -270, the second turns
        // -5.4 and leaves -243.
        EXPECT_NEAR(Turned(before, t.Heading()), spin * kDt, 0.01f) << frame;
        EXPECT_NEAR(t.shop->RotationVelocity(), spin * (1.0f - 5.0f * kDt), 0.01f) << "damped by inertiaDamp x dt";
        spin = t.shop->RotationVelocity();
    }

    t.input->TouchDown(0, {400.0f, 300.0f});
    t.Frame();
    EXPECT_EQ(t.shop->RotationVelocity(), 0.0f) << "a new touch stops the spin";
    const float held = t.Heading();
    t.Frame();
    EXPECT_NEAR(t.Heading(), held, 1e-4f);
}

TEST(CharacterSelectionTurntable, TwoFingersNeitherTurnNorStopTheCoast) {
    Turntable t;
    t.input->TouchDown(0, {600.0f, 300.0f});
    t.Frame();
    t.input->TouchMove(0, {610.0f, 300.0f});
    t.Frame();
    t.input->TouchUp(0, {610.0f, 300.0f});
    t.Frame();
    const float spin = t.shop->RotationVelocity();
    ASSERT_LT(spin, -1.0f);
    t.input->TouchDown(1, {100.0f, 100.0f});
    t.input->TouchDown(2, {900.0f, 100.0f});
    t.Frame();
    t.input->TouchMove(1, {300.0f, 100.0f});
    const float before = t.Heading();
    t.Frame();
    // The flick left -150 degrees per second. The frame in which both fingers landed damped it
    // once to -135, so this one turns -2.7 degrees; following the finger's 200 pixels would have
    // given -60.
    EXPECT_NEAR(Turned(before, t.Heading()), spin * (1.0f - 5.0f * kDt) * kDt, 0.05f) << "still only coasting";
}

TEST(CharacterSelectionTurntable, ADragWithGameTimeStoppedTurnsWithoutABrokenSpin) {
    Turntable t;
    // A zero scale makes the frame's game time 0, so dividing the turn by it would give an
    // infinite speed. The turn itself depends on pixels alone and stays at -30.
    t.world.GetTime().SetTimeScale(0.0f);
    const float before = t.Heading();
    t.input->TouchDown(0, {600.0f, 300.0f});
    t.Frame();
    t.input->TouchMove(0, {700.0f, 300.0f});
    t.Frame();
    EXPECT_NEAR(Turned(before, t.Heading()), -30.0f, 0.01f);
    EXPECT_TRUE(std::isfinite(t.shop->RotationVelocity()));
    t.input->TouchUp(0, {700.0f, 300.0f});
    t.world.GetTime().SetTimeScale(1.0f);
    // With time running again these frames apply whatever speed was kept, so an infinite or NaN
    // value would reach the heading.
    t.Frame();
    t.Frame();
    EXPECT_TRUE(std::isfinite(t.Heading()));
}

}  // namespace
}  // namespace dp::game
