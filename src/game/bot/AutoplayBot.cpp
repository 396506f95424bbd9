#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiActions.h"
#include "game/menus/GameSceneNames.h"
#include "game/art/Park.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/LevelDressing.h"

namespace dp::game {

namespace {

using glm::vec2;
using glm::vec3;

// Fingers the bot holds buttons with, clear of the mouse (0) and of input scripts (9 down),
// and the one it drags on the look area with.
constexpr int kFirstFinger = 20;
constexpr int kLookFinger = 40;

// Behind a ball, on the far side from its goal, before moving in on it.
constexpr float kBallLineUp = 2.0f;
// Heights the dolphin can reach: the water line and the pool's diving floor.
constexpr float kSurfaceY = 0.0f;
constexpr float kFloorY = -5.0f;
constexpr float kDepthTolerance = 0.35f;
// Keep-away radii round predators and round the pickups that cost an advert.
constexpr float kPredatorRadius = 3.5f;
constexpr float kPickupRadius = 2.6f;
// A lane rope's line counts as in the way this far past its end buoys.
constexpr float kRopeMargin = 1.0f;
// Round an end by way of points this far beyond its buoy and this far to either side.
constexpr float kRopeTurnOut = 1.6f;
constexpr float kRopeTurnWide = 1.8f;
// Kept this far off a rope's line while swimming beside it.
constexpr float kRopeSideClearance = 1.3f;
// Keep-away radius round the rival in a race: overtaking, not swimming through it.
constexpr float kRivalRadius = 2.0f;
// No closer than this for this long: try another way round.
constexpr double kStuckSeconds = 2.5;
constexpr double kDetourSeconds = 1.0;

const char* const kTaskTags[] = {"Task", "Coins", "Catch", "Destination"};
// Pickups that pay through a rewarded advert (coins, booster, healing): a player who wants
// the plain prize of each level leaves them alone.
const char* const kAdPickupTags[] = {"Reward Coins", "Booster", "Heal"};

vec3 Flat(vec3 v) {
    v.y = 0.0f;
    return v;
}

vec3 FlatDirection(vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : vec3(0.0f);
}

float FlatDistance(vec3 a, vec3 b) { return glm::length(Flat(a - b)); }

vec3 Rotated(vec3 d, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {d.x * c + d.z * s, 0.0f, -d.x * s + d.z * c};
}

Selectable* PressableOn(SceneObject& object) {
    if (auto* button = object.GetComponent<Button>()) return button;
    if (auto* toggle = object.GetComponent<Toggle>()) return toggle;
    return nullptr;
}

std::string TextOf(const World& world, const std::string& name) {
    const SceneObject* object = world.Find(name);
    const Text* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
    return text != nullptr ? text->text : std::string();
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// --- lane ropes ---------------------------------------------------------------------------

// A lane rope as a player sees it: a line of floats between two end buoys.
struct Rope {
    vec3 a{0.0f};
    vec3 b{0.0f};
};

std::vector<Rope> RopesIn(World& world) {
    std::vector<Rope> ropes;
    for (SceneObject* rope : world.FindObjectsWithTag(kLaneRopeTag)) {
        if (!rope->ActiveInHierarchy()) continue;
        const Transform* a = rope->GetTransform().FindChild(rope->Name() + "_end0");
        const Transform* b = rope->GetTransform().FindChild(rope->Name() + "_end1");
        if (a != nullptr && b != nullptr) ropes.push_back({Flat(a->Position()), Flat(b->Position())});
    }
    return ropes;
}

float Cross2(vec3 u, vec3 v) { return u.x * v.z - u.z * v.x; }

// Where along p -> q (0..1) the path crosses the rope drawn out by `margin` past each end;
// none when it passes clear.
std::optional<float> Crossing(vec3 p, vec3 q, const Rope& rope, float margin) {
    const vec3 along = FlatDirection(rope.b - rope.a);
    const vec3 a = rope.a - along * margin;
    const vec3 b = rope.b + along * margin;
    const vec3 r = Flat(q - p);
    const vec3 s = b - a;
    const float denominator = Cross2(r, s);
    if (std::abs(denominator) < 1e-6f) return std::nullopt;
    const float t = Cross2(Flat(a - p), s) / denominator;
    const float u = Cross2(Flat(a - p), r) / denominator;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return std::nullopt;
    return t;
}

// An end buoy has open water past it when the pool goes on there; the other end of a rope
// is tied to the pool's wall.
bool OpenPast(vec3 end, vec3 outward) {
    const vec3 past = end + outward * 1.5f;
    return std::abs(past.x) < kPoolHalfWidth - 0.5f && std::abs(past.z) < kPoolHalfLength - 0.5f;
}

}  // namespace

// --- the frame ------------------------------------------------------------------------

void AutoplayBot::OnSceneLoaded(World& world) {
    ReleaseAll(world);
    levelIndex_ = -1;
    levelStartTime_ = world.GetTime().TimeSeconds();
    levelStartFrame_ = frames_;
    outcomeSeen_ = false;
    playStartTime_.reset();
    playEndTime_.reset();
    committed_.Reset();
    swimGoalSet_ = false;
    linedUpBall_.Reset();
    detourUntil_ = 0.0;
    playReadyAt_ = 0.0;
    holdUntil_ = 0.0;
    tutorialStep_ = -1;
    eatShown_ = false;
    litSince_.clear();
    // A player takes a moment to see the new screen.
    Wait(world, 0.3f, 0.6f);
}

void AutoplayBot::OnInput(World& world) {
    ++frames_;
    if (finished_) return;
    Act(world);
}

void AutoplayBot::Act(World& world) {
    const double now = world.GetTime().RealTimeSeconds();
    const bool inLevel = world.ActiveSceneName() == kGamePlaySceneName;

    if (inLevel && !outcomeSeen_) NotePlayTime(world);
    // A level's outcome counts the moment its menu shows, before anything is pressed.
    if (inLevel && !outcomeSeen_) {
        if (Shown(world, "LevelCompleteMenu")) NoteOutcome(world, true);
        else if (Shown(world, "GameOverMenu")) NoteOutcome(world, false);
        if (finished_) return;
    }

    // A full-screen advert covers everything: close it when it lets us, a rewarded one
    // once it has paid.
    if (Shown(world, "AdClick_btn")) {
        if (now >= readyAt_ && Shown(world, "AdClose_btn") && !Contains(TextOf(world, "AdCountdown_txt"), "Reward in")) {
            if (Press(world, "AdClose_btn")) Wait(world, 0.3f, 0.6f);
        }
        return;
    }

    // What the level shows is seen from the intro on, whatever the bot is busy with.
    if (inLevel) SeeLandingPoints(world);
    if (inLevel && Shown(world, "Gameplay_Panel") && !Shown(world, "RateUs_Panel")) {
        PlayLevel(world);
        return;
    }
    if (inLevel) ReleaseAll(world);
    if (now < readyAt_) return;
    Menus(world);
}

void AutoplayBot::Menus(World& world) {
    // Panels that come over a screen, dismissed without taking what they offer.
    for (const char* name : {"ConsentAccept_btn", "ReviewNotNow_btn", "NoThanks", "Nothanks", "CloseRewardPanel",
                             "CloseDailyReward", "CloseSettings"}) {
        if (Press(world, name)) {
            Wait(world, 0.3f, 0.7f);
            return;
        }
    }
    const std::string& scene = world.ActiveSceneName();
    if (scene == kMainMenuSceneName) {
        if (Press(world, "StartGame")) Wait(world, 0.3f, 0.6f);
        return;
    }
    if (scene == kLevelSelectionSceneName) {
        // A level is open when its button takes presses and shows no lock.
        int newest = -1;
        int count = 0;
        auto open = [&](int i) {
            const std::string name = "SelectLevel_" + std::to_string(i);
            const SceneObject* object = world.Find(name);
            const Selectable* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
            return button != nullptr && button->Interactable() && !Shown(world, name + "_lock");
        };
        while (Shown(world, "SelectLevel_" + std::to_string(count))) {
            if (open(count)) newest = count;
            ++count;
        }
        if (newest < 0) return;
        int choice = newest;
        if (nextLevel_ && *nextLevel_ < count && open(*nextLevel_)) choice = *nextLevel_;
        if (Press(world, "SelectLevel_" + std::to_string(choice))) {
            nextLevel_ = choice;
            Wait(world, 0.3f, 0.6f);
        }
        return;
    }
    if (scene == kCharacterSelectionSceneName) {
        // PLAY shows for a dolphin the player owns; the first one always is.
        if (Press(world, "LoadNextScene") || Press(world, "LefttButton")) Wait(world, 0.3f, 0.6f);
        return;
    }
    if (scene == kGamePlaySceneName) {
        if (Shown(world, "LevelCompleteMenu")) {
            // NEXT, and HOME after the last level, which has no NEXT.
            if (Press(world, "NextLevel_btn") || Press(world, "Home_btn")) Wait(world, 0.3f, 0.6f);
        } else if (Shown(world, "GameOverMenu")) {
            if (Press(world, "Retry_btn")) Wait(world, 0.3f, 0.6f);
        } else if (Shown(world, "PauseMenu")) {
            if (Press(world, "Resume_btn")) Wait(world, 0.3f, 0.6f);
        }
    }
}

void AutoplayBot::NotePlayTime(World& world) {
    const double now = world.GetTime().TimeSeconds();
    const bool playing = Shown(world, "Gameplay_Panel");
    if (!playStartTime_) {
        if (playing) playStartTime_ = now;
        return;
    }
    // Play is over at the completion's fireworks, or once the controls go without a pause
    // (a level won at a destination goes straight to its celebration).
    if (!playEndTime_ && (Shown(world, "FireWorks_Particles") || (!playing && !Shown(world, "PauseMenu"))))
        playEndTime_ = now;
}

void AutoplayBot::NoteOutcome(World& world, bool won) {
    outcomeSeen_ = true;
    ReleaseAll(world);
    if (levelIndex_ < 0) {
        for (SceneObject* root : world.RootObjects()) {
            const std::string& name = root->Name();
            if (name.rfind("Level_", 0) == 0 && root->ActiveInHierarchy()) levelIndex_ = std::atoi(name.c_str() + 6);
        }
    }
    AutoplayLevelResult result;
    result.levelNumber = levelIndex_ + 1;
    result.won = won;
    result.attempt = ++attempts_[levelIndex_];
    result.gameSeconds = world.GetTime().TimeSeconds() - levelStartTime_;
    if (playStartTime_) result.playSeconds = playEndTime_.value_or(world.GetTime().TimeSeconds()) - *playStartTime_;
    result.frames = frames_ - levelStartFrame_;
    // The last level's completion menu has no NEXT: the round is over.
    result.lastLevel = won && !Shown(world, "NextLevel_btn");
    if (won) {
        attempts_.erase(levelIndex_);
        nextLevel_ = result.lastLevel ? 0 : levelIndex_ + 1;
    }
    results_.push_back(result);
    if (options_.onLevelEnded) options_.onLevelEnded(result);
    Wait(world, 0.8f, 1.4f);
    if (options_.levelLimit && static_cast<long>(results_.size()) >= *options_.levelLimit) {
        finished_ = true;
        world.Quit();
    }
}

// --- playing a level --------------------------------------------------------------------

void AutoplayBot::PlayLevel(World& world) {
    SceneObject* player = world.FindWithTag("Player");
    if (player == nullptr) return;
    if (levelIndex_ < 0) {
        for (SceneObject* root : world.RootObjects()) {
            const std::string& name = root->Name();
            if (name.rfind("Level_", 0) == 0 && root->ActiveInHierarchy()) levelIndex_ = std::atoi(name.c_str() + 6);
        }
    }
    // The stick steers relative to the view as it was when the stick was pushed: a player
    // holding a direction keeps swimming that way while the camera swings round. The
    // close-up while eating keeps the last view.
    if (const SceneObject* camera = !stickSet_ ? world.Find("MainCamera") : nullptr) {
        const vec3 forward = FlatDirection(camera->GetTransform().Forward());
        const vec3 right = FlatDirection(camera->GetTransform().Right());
        if (glm::length(forward) > 0.5f && glm::length(right) > 0.5f) {
            viewForward_ = forward;
            viewRight_ = right;
        }
    }
    if (Shown(world, "TutorialBox")) {
        Tutorial(world, *player);
        return;
    }
    if (Fish(world, *player) || Balls(world, *player) || Tasks(world, *player)) return;
    // Nothing left to do (the level is finishing, or a ball is in the air): stay.
    SetStick(world, vec2(0.0f));
    Hold(world, "OnUpPressed", false);
    Hold(world, "OnDownPressed", false);
}

void AutoplayBot::Tutorial(World& world, SceneObject& /*player*/) {
    const std::string prompt = TextOf(world, "Tutorial_Txt");
    int step = -1;
    if (Contains(prompt, "joystick")) step = 0;
    else if (Contains(prompt, "free look")) step = 1;
    else if (Contains(prompt, "dive")) step = 2;
    else if (Contains(prompt, "surface")) step = 3;
    else if (Contains(prompt, "jump")) step = 4;
    const double now = world.GetTime().TimeSeconds();
    if (step != tutorialStep_) {
        // A new prompt: let go of the last control, read it, then do what it asks.
        tutorialStep_ = step;
        holdUntil_ = 0.0;
        pushes_ = 0;
        SetStick(world, vec2(0.0f));
        Hold(world, "OnDownPressed", false);
        Hold(world, "OnUpPressed", false);
        EndLookDrag(world);
        playReadyAt_ = now + world.GetRandom().Range(0.4f, 0.8f);
        return;
    }
    if (step < 0 || now < playReadyAt_) return;
    switch (step) {
        case 0:  // swim one way and then the other, until the next prompt comes
            if (holdUntil_ == 0.0) {
                SetStick(world, {pushes_ % 2 == 0 ? 0.6f : -0.6f, 0.8f});
                holdUntil_ = now + world.GetRandom().Range(1.6f, 2.2f);
                ++pushes_;
            } else if (now >= holdUntil_) {
                SetStick(world, vec2(0.0f));
                holdUntil_ = 0.0;
                playReadyAt_ = now + 0.4;
            }
            break;
        case 1:  // a drag across the look area, then another if the prompt stays
            if (!LookDrag(world, now)) playReadyAt_ = now + 0.4;
            break;
        case 2:  // DOWN held until the prompt moves on
            Hold(world, "OnDownPressed", true);
            break;
        case 3:
            Hold(world, "OnUpPressed", true);
            break;
        case 4:
            if (Press(world, "Jump")) playReadyAt_ = now + 1.5;
            break;
        default:
            break;
    }
}

bool AutoplayBot::LookDrag(World& world, double now) {
    Input* input = world.GetSystem<Input>();
    const SceneObject* area = world.Find("FreeLookArea");
    const RectTransform* rect = area != nullptr ? area->GetComponent<RectTransform>() : nullptr;
    if (input == nullptr || rect == nullptr) return false;
    const UiRect screen = rect->ScreenRect();
    // Right to left across the area, at a finger's pace.
    const vec2 from{glm::mix(screen.min.x, screen.max.x, 0.9f), screen.Center().y};
    const vec2 to{glm::mix(screen.min.x, screen.max.x, 0.1f), from.y};
    constexpr double kStrokeSeconds = 0.6;
    if (!lookDragging_) {
        input->TouchDown(kLookFinger, from);
        lookDragging_ = true;
        lookDragStart_ = now;
        return true;
    }
    const float t = static_cast<float>(std::min(1.0, (now - lookDragStart_) / kStrokeSeconds));
    if (now - lookDragStart_ < kStrokeSeconds + 0.2) {
        input->TouchMove(kLookFinger, from + (to - from) * t);
        return true;
    }
    EndLookDrag(world);
    return false;
}

void AutoplayBot::EndLookDrag(World& world) {
    if (!lookDragging_) return;
    lookDragging_ = false;
    if (Input* input = world.GetSystem<Input>()) input->TouchUp(kLookFinger, vec2(0.0f));
}

bool AutoplayBot::Fish(World& world, SceneObject& player) {
    const double now = world.GetTime().TimeSeconds();
    // A fish in reach: stay with it and eat it.
    if (Pressable(world, "Eat")) {
        SetStick(world, vec2(0.0f));
        if (!eatShown_) {
            eatShown_ = true;
            playReadyAt_ = std::max(playReadyAt_, now + world.GetRandom().Range(0.15f, 0.3f));
        }
        if (now >= playReadyAt_ && Press(world, "Eat")) playReadyAt_ = now + 1.5;
        return true;
    }
    eatShown_ = false;
    // The trainer lights the point the next fish lands on: wait there, in the sparkles, as
    // the instruction says. The next point may light while a fish is still in the air, so
    // with two lit the one that lit first is where the fish lands first.
    const SceneObject* landing = nullptr;
    double earliest = 0.0;
    for (const auto& [index, since] : litSince_) {
        const SceneObject* marker = world.Find("FishTargetMarker_" + std::to_string(index));
        if (marker == nullptr || (landing != nullptr && since >= earliest)) continue;
        const Transform* parent = marker->GetTransform().Parent();
        landing = parent != nullptr ? &parent->GetObject() : marker;
        earliest = since;
    }
    if (landing == nullptr) return false;
    Goal goal;
    goal.point = landing->GetTransform().Position();
    goal.reach = 0.4f;
    goal.stopThere = true;
    Swim(world, player, goal);
    return true;
}

void AutoplayBot::SeeLandingPoints(World& world) {
    const double now = world.GetTime().TimeSeconds();
    for (int i = 0; i < kLandingPoints; ++i) {
        if (world.Find("FishTargetMarker_" + std::to_string(i)) != nullptr)
            litSince_.emplace(i, now);  // keeps the time it first lit
        else
            litSince_.erase(i);
    }
}

bool AutoplayBot::Balls(World& world, SceneObject& player) {
    // A ball waiting to be kicked still wears its halo.
    std::vector<SceneObject*> waiting;
    for (SceneObject* ball : world.FindObjectsWithTag("Football")) {
        Transform& t = ball->GetTransform();
        if (t.ChildCount() > 0 && t.GetChild(0).GetObject().ActiveSelf()) waiting.push_back(ball);
    }
    if (waiting.empty()) return false;
    const double now = world.GetTime().TimeSeconds();
    const vec3 at = player.GetTransform().Position();
    if (Pressable(world, "Shoot")) {
        SetStick(world, vec2(0.0f));
        if (now >= playReadyAt_ && Press(world, "Shoot")) playReadyAt_ = now + 1.5;
        return true;
    }
    SceneObject* ball = nullptr;
    for (SceneObject* b : waiting)
        if (b == linedUpBall_.Get()) ball = b;
    if (ball == nullptr) {
        linedUpBall_.Reset();
        float best = std::numeric_limits<float>::max();
        for (SceneObject* b : waiting) {
            const float d = FlatDistance(b->GetTransform().Position(), at);
            if (d < best) best = d, ball = b;
        }
    }
    const vec3 ballAt = ball->GetTransform().Position();
    // Its goal is the nearest one to it.
    vec3 toGoal{0.0f, 0.0f, 1.0f};
    float nearest = std::numeric_limits<float>::max();
    for (SceneObject* goalObject : world.FindObjectsWithTag("Goal")) {
        const vec3 g = goalObject->GetTransform().Position();
        if (FlatDistance(g, ballAt) < nearest) {
            nearest = FlatDistance(g, ballAt);
            toGoal = FlatDirection(g - ballAt);
        }
    }
    Goal goal;
    if (!linedUpBall_) {
        goal.point = ballAt - kBallLineUp * toGoal;
        goal.reach = 0.5f;
        goal.stopThere = true;
        if (FlatDistance(goal.point, at) <= 0.7f) linedUpBall_ = ball;
    } else {
        // In slowly along the line to the goal; past the ball means line up again.
        if (glm::dot(Flat(at - ballAt), toGoal) > 0.3f) linedUpBall_.Reset();
        goal.point = ballAt;
        goal.reach = 0.0f;
        goal.speed = 0.45f;
    }
    goal.point.y = at.y;
    Swim(world, player, goal);
    return true;
}

bool AutoplayBot::Tasks(World& world, SceneObject& player) {
    const vec3 at = player.GetTransform().Position();
    auto isTask = [](const SceneObject& o) {
        if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return false;
        for (const char* tag : kTaskTags)
            if (o.CompareTag(tag)) return true;
        return false;
    };
    SceneObject* target = committed_.Get();
    if (target == nullptr || !isTask(*target)) {
        target = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const char* tag : kTaskTags) {
            for (SceneObject* o : world.FindObjectsWithTag(tag)) {
                const vec3 p = o->GetTransform().Position();
                const float d = FlatDistance(p, at) + 0.5f * std::abs(p.y - at.y);
                if (d < best) best = d, target = o;
            }
        }
        committed_ = target;
        bestDistance_ = std::numeric_limits<float>::max();
        progressAt_ = world.GetTime().TimeSeconds();
    }
    if (target == nullptr) return false;
    Goal goal;
    goal.point = target->GetTransform().Position();
    goal.matchDepth = true;
    goal.reach = 0.0f;
    Swim(world, player, goal);
    return true;
}

vec3 AutoplayBot::RoundRopes(World& world, vec3 at, vec3 target) const {
    const std::vector<Rope> ropes = RopesIn(world);
    // The nearest rope across the way is swum round at its open end: first to a point
    // beside the end buoy on this side, then, past it, to one beside it on the far side.
    // The way to either may cross a nearer rope in turn.
    for (std::size_t step = 0; step < ropes.size(); ++step) {
        const Rope* nearest = nullptr;
        float nearestT = 2.0f;
        for (const Rope& rope : ropes) {
            const auto t = Crossing(at, target, rope, kRopeMargin);
            if (t && *t < nearestT) nearestT = *t, nearest = &rope;
        }
        if (nearest == nullptr) break;
        const vec3 along = FlatDirection(nearest->b - nearest->a);
        const vec3 side{-along.z, 0.0f, along.x};
        const float ourSide = glm::dot(Flat(at) - nearest->a, side) >= 0.0f ? 1.0f : -1.0f;
        std::optional<vec3> turn;
        float bestLength = std::numeric_limits<float>::max();
        for (const auto& [end, outward] : {std::pair{nearest->a, -along}, std::pair{nearest->b, along}}) {
            if (!OpenPast(end, outward)) continue;
            const vec3 nearCorner = end + outward * kRopeTurnOut + side * (ourSide * kRopeTurnWide);
            const vec3 farCorner = end + outward * kRopeTurnOut - side * (ourSide * kRopeTurnWide);
            const float length = FlatDistance(at, nearCorner) + FlatDistance(farCorner, target);
            if (length >= bestLength) continue;
            bestLength = length;
            const bool pastTheEnd = glm::dot(Flat(at) - end, outward) >= kRopeTurnOut - 0.4f;
            turn = pastTheEnd ? farCorner : nearCorner;
        }
        if (!turn) break;  // tied at both ends: nothing to swim round
        turn->y = target.y;
        target = *turn;
    }
    return target;
}

void AutoplayBot::Swim(World& world, SceneObject& player, const Goal& goal) {
    const double now = world.GetTime().TimeSeconds();
    const vec3 at = player.GetTransform().Position();
    const float distance = FlatDistance(goal.point, at);
    // Lane ropes in the way: round the end of the nearest one first.
    const vec3 aim = RoundRopes(world, at, goal.point);
    vec3 direction = FlatDirection(aim - at);

    // Keep clear of predators and of the advert pickups: pushed away and round them.
    auto avoid = [&](const vec3& obstacle, float radius) {
        const vec3 off = Flat(at - obstacle);
        const float d = glm::length(off);
        if (d >= radius || d < 1e-3f) return;
        // An obstacle past the goal is no matter.
        if (FlatDistance(obstacle, goal.point) > distance + radius && d > 1.0f) return;
        const float weight = (radius - d) / radius;
        const vec3 away = off / d;
        vec3 side{-direction.z, 0.0f, direction.x};
        if (glm::dot(side, away) < 0.0f) side = -side;
        direction += away * (1.5f * weight) + side * (1.5f * weight);
    };
    for (SceneObject* danger : world.FindObjectsWithTag("Danger")) avoid(danger->GetTransform().Position(), kPredatorRadius);
    for (SceneObject* rival : world.FindObjectsWithTag("Rival")) avoid(rival->GetTransform().Position(), kRivalRadius);
    for (const char* tag : kAdPickupTags)
        for (SceneObject* pickup : world.FindObjectsWithTag(tag)) avoid(pickup->GetTransform().Position(), kPickupRadius);
    // Close beside a rope, nothing steers the body into it (a swimmer bumping the floats
    // stops dead): only along it or away.
    for (const Rope& rope : RopesIn(world)) {
        const vec3 line = rope.b - rope.a;
        const float t = std::clamp(glm::dot(Flat(at) - rope.a, line) / std::max(glm::dot(line, line), 1e-4f), 0.0f, 1.0f);
        const vec3 off = Flat(at) - (rope.a + line * t);
        const float d = glm::length(off);
        if (d >= kRopeSideClearance || d < 1e-3f) continue;
        const vec3 away = off / d;
        const float into = glm::dot(direction, -away);
        if (into > 0.0f) direction += away * into;
        direction += away * ((kRopeSideClearance - d) / kRopeSideClearance);
    }
    direction = FlatDirection(direction);

    // A new place to swim to starts its own count of progress: the last one's best
    // distance says nothing about this one.
    if (!swimGoalSet_ || FlatDistance(goal.point, swimGoal_) > 1.0f) {
        swimGoal_ = goal.point;
        swimGoalSet_ = true;
        bestDistance_ = std::numeric_limits<float>::max();
        progressAt_ = now;
    }
    // Not getting closer: another way round for a moment. Round a rope, getting closer is
    // to the turn at its end, and each new turn starts the count again.
    const bool roundingRope = FlatDistance(aim, goal.point) > 1e-3f;
    if (roundingRope && FlatDistance(aim, lastAim_) > 1.0f) {
        bestDistance_ = std::numeric_limits<float>::max();
        progressAt_ = now;
    }
    lastAim_ = aim;
    const float progress = roundingRope ? FlatDistance(aim, at) : distance;
    if (progress < bestDistance_ - 0.3f) {
        bestDistance_ = progress;
        progressAt_ = now;
    } else if (distance > goal.reach + 0.5f && now - progressAt_ > kStuckSeconds && now >= detourUntil_) {
        detourUntil_ = now + kDetourSeconds;
        detourSign_ = world.GetRandom().Value() < 0.5f ? -1.0f : 1.0f;
        progressAt_ = now + kDetourSeconds;
        bestDistance_ = std::numeric_limits<float>::max();
    }
    if (now < detourUntil_) direction = Rotated(direction, 75.0f * detourSign_);

    // Depth first when right over or under the target, else on the way.
    bool down = false, up = false;
    if (goal.matchDepth) {
        const float targetY = std::clamp(goal.point.y, kFloorY, kSurfaceY);
        down = targetY < at.y - kDepthTolerance;
        up = targetY > at.y + kDepthTolerance;
    }
    // A press lands on nothing while the dolphin leaps: when the depth stands still under
    // a held button, lift the finger and press again.
    if ((up || down) && now >= depthCheckAt_ + 0.4) {
        if (std::abs(at.y - depthCheckY_) < 0.05f) {
            Hold(world, "OnDownPressed", false);
            Hold(world, "OnUpPressed", false);
        }
        depthCheckAt_ = now;
        depthCheckY_ = at.y;
    }
    Hold(world, "OnDownPressed", down);
    Hold(world, "OnUpPressed", up);

    float speed = goal.speed;
    // Slowing down on the way in, but never so slow that the stick falls into its dead zone.
    if (goal.stopThere) speed *= std::clamp((distance - goal.reach) / 1.5f, 0.3f, 1.0f);
    if (distance <= goal.reach || (distance < 0.5f && (up || down))) speed = 0.0f;
    SetStick(world, StickToward(world, direction) * speed);
}

// --- the controls -------------------------------------------------------------------------

bool AutoplayBot::Shown(World& world, const std::string& name) const { return world.Find(name) != nullptr; }

bool AutoplayBot::Pressable(World& world, const std::string& name) const {
    SceneObject* object = world.Find(name);
    Selectable* target = object != nullptr ? PressableOn(*object) : nullptr;
    return target != nullptr && target->Interactable() && target->IsActiveAndEnabled() && !target->IsPressed() &&
           ReachableByTouch(world, *target);
}

bool AutoplayBot::Press(World& world, const std::string& name) {
    return Pressable(world, name) && PressButton(world, name) == PressResult::Pressed;
}

void AutoplayBot::Hold(World& world, const std::string& name, bool down) {
    Input* input = world.GetSystem<Input>();
    if (input == nullptr) return;
    auto it = held_.find(name);
    if (down) {
        if (it != held_.end() || !Pressable(world, name)) return;
        int finger = kFirstFinger;
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& [heldName, f] : held_) taken = taken || f == finger;
            if (taken) ++finger;
        }
        held_[name] = finger;
        input->TouchDown(finger, world.Find(name)->GetComponent<RectTransform>()->ScreenRect().Center());
        return;
    }
    if (it == held_.end()) return;
    const SceneObject* object = world.Find(name);
    const RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
    input->TouchUp(it->second, rect != nullptr ? rect->ScreenRect().Center() : vec2(0.0f));
    held_.erase(it);
}

void AutoplayBot::ReleaseAll(World& world) {
    while (!held_.empty()) Hold(world, held_.begin()->first, false);
    EndLookDrag(world);
    SetStick(world, vec2(0.0f));
}

void AutoplayBot::SetStick(World& world, vec2 stick) {
    Input* input = world.GetSystem<Input>();
    if (input == nullptr) return;
    const bool zero = glm::length(stick) < 1e-3f;
    if (zero) {
        // Let go: the player's own keys and stick steer again.
        if (stickSet_) {
            input->ClearAxis("Horizontal");
            input->ClearAxis("Vertical");
        }
        stickSet_ = false;
        stick_ = vec2(0.0f);
        return;
    }
    if (stickSet_ && glm::length(stick - stick_) < 1e-3f) return;
    input->SetAxis("Horizontal", stick.x);
    input->SetAxis("Vertical", stick.y);
    stick_ = stick;
    stickSet_ = true;
}

vec2 AutoplayBot::StickToward(World& /*world*/, vec3 direction) {
    vec2 stick{glm::dot(direction, viewRight_), glm::dot(direction, viewForward_)};
    const float length = glm::length(stick);
    return length > 1e-4f ? stick / length : vec2(0.0f);
}

void AutoplayBot::Wait(World& world, float minSeconds, float maxSeconds) {
    readyAt_ = world.GetTime().RealTimeSeconds() + world.GetRandom().Range(minSeconds, maxSeconds);
}

}  // namespace dp::game
