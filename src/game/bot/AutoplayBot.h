#pragma once
// A player that plays the game by itself: it looks at what is on screen (which panels and
// buttons are shown, the texts, where the level's objects are) and answers only through
// the player's own controls: buttons pressed by name (refused when hidden, disabled or
// covered, as a finger would be), held buttons as touches on them, and the stick through
// the input's "Horizontal"/"Vertical" axes, which the on-screen stick follows. It never
// calls game code.
//
// Menus: the consent form is accepted, full-screen ads are closed once their close button
// shows (a rewarded one once its reward is earned), the daily reward and rate-us panels are
// dismissed, PLAY on the main menu, the next level on level selection (the newest unlocked
// one at first, then each in turn, round again from level 1 after the last), PLAY in the
// dolphin shop. In a level it waits out the intro, then steers to the tasks, meets the
// trainer's fish and eats them, lines up behind each ball and shoots it at its goal, dives
// and rises to what lies deeper or higher, keeps clear of predators and of the pickups that
// cost an advert, and goes through the tutorial's steps; NEXT (HOME after the last level)
// when the level is won, RETRY when it is lost.
//
// Its few random choices (reaction times, which way round an obstacle) come from the
// world's seeded random source, so the same flags give the same run.
//
// It runs among the input sources, before the Input, so what it pushes counts in the same frame.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp {
class Input;
}

namespace dp::game {

struct AutoplayLevelResult {
    int levelNumber = 0;      // 1-based, as level selection shows it
    bool won = false;
    int attempt = 1;          // 1 = the first try at this level in this round
    double gameSeconds = 0.0; // game time from the level's loading to its outcome
    // Game time the player had: from the play controls' showing (the intro's end) to the
    // level's completion starting (its fireworks, or the celebration where there are none)
    // or to its failure menu.
    double playSeconds = 0.0;
    std::int64_t frames = 0;  // frames from the level's loading to its outcome
    bool lastLevel = false;   // the completion menu had no NEXT: the round is over
};

struct AutoplayOptions {
    // Stop after this many level outcomes (won or lost): the world is asked to quit.
    std::optional<long> levelLimit;
    // Told of every outcome as it is seen.
    std::function<void(const AutoplayLevelResult&)> onLevelEnded;
};

class AutoplayBot : public EngineSystem {
public:
    explicit AutoplayBot(AutoplayOptions options = {}) : options_(std::move(options)) {}

    SystemPhase Phase() const override { return SystemPhase::Sources; }
    void OnInput(World& world) override;
    void OnSceneLoaded(World& world) override;

    const std::vector<AutoplayLevelResult>& Results() const { return results_; }
    std::int64_t Frames() const { return frames_; }
    bool Finished() const { return finished_; }

private:
    // A target the dolphin swims to, with the depth it must reach.
    struct Goal {
        glm::vec3 point{0.0f};
        float reach = 0.5f;      // across the water
        bool matchDepth = false; // dive or rise to point.y
        float speed = 1.0f;      // stick length at full way
        bool stopThere = false;  // slow down and stay instead of swimming through
    };

    void Act(World& world);
    void Menus(World& world);
    void PlayLevel(World& world);
    void Tutorial(World& world, SceneObject& player);
    bool LookDrag(World& world, double now);  // false once a stroke is over
    void EndLookDrag(World& world);
    bool Fish(World& world, SceneObject& player);
    void SeeLandingPoints(World& world);  // notes when each landing point's sparkles lit
    bool Balls(World& world, SceneObject& player);
    bool Tasks(World& world, SceneObject& player);
    void Swim(World& world, SceneObject& player, const Goal& goal);
    // Where to head for `target` from `at`: the target itself, or the turn round the open
    // end of the nearest lane rope across the way.
    glm::vec3 RoundRopes(World& world, glm::vec3 at, glm::vec3 target) const;
    void NoteOutcome(World& world, bool won);
    void NotePlayTime(World& world);

    // --- the player's controls ---
    bool Press(World& world, const std::string& name);  // only when a finger could
    bool Shown(World& world, const std::string& name) const;
    bool Pressable(World& world, const std::string& name) const;
    void Hold(World& world, const std::string& name, bool down);
    void ReleaseAll(World& world);
    void SetStick(World& world, glm::vec2 stick);
    glm::vec2 StickToward(World& world, glm::vec3 direction);
    void Wait(World& world, float minSeconds, float maxSeconds);

    AutoplayOptions options_;
    std::vector<AutoplayLevelResult> results_;
    std::int64_t frames_ = 0;
    bool finished_ = false;
    double readyAt_ = 0.0;  // real time of the next menu press

    // Round progress: the level to choose next on level selection (none: the newest).
    std::optional<int> nextLevel_;
    std::map<int, int> attempts_;  // level index -> tries in this round

    // This loading of the level.
    int levelIndex_ = -1;
    double levelStartTime_ = 0.0;
    std::int64_t levelStartFrame_ = 0;
    bool outcomeSeen_ = false;
    std::optional<double> playStartTime_;  // game time the play controls first showed
    std::optional<double> playEndTime_;    // ... and the completion began
    Ref<SceneObject> committed_;         // the task being swum to
    glm::vec3 swimGoal_{0.0f};           // where the progress below is measured to
    bool swimGoalSet_ = false;
    float bestDistance_ = 0.0f;
    double progressAt_ = 0.0;            // game time the distance last improved
    double detourUntil_ = 0.0;
    double depthCheckAt_ = 0.0;          // game time the depth was last sampled while diving or rising
    float depthCheckY_ = 0.0f;
    float detourSign_ = 1.0f;
    glm::vec3 lastAim_{0.0f};            // where Swim headed last frame: the goal or a turn round a rope
    Ref<SceneObject> linedUpBall_;       // behind this ball, moving in on it
    double playReadyAt_ = 0.0;           // game time of the next press during play
    double holdUntil_ = 0.0;             // game time a tutorial hold or push ends
    int tutorialStep_ = -1;
    int pushes_ = 0;                     // stick pushes on this tutorial step
    bool lookDragging_ = false;
    double lookDragStart_ = 0.0;
    bool eatShown_ = false;              // EAT was up last frame
    static constexpr int kLandingPoints = 16;
    std::map<int, double> litSince_;     // landing point -> game time its sparkles lit
    glm::vec3 viewForward_{0.0f, 0.0f, 1.0f};
    glm::vec3 viewRight_{1.0f, 0.0f, 0.0f};

    glm::vec2 stick_{0.0f};
    bool stickSet_ = false;
    std::map<std::string, int> held_;  // widget name -> finger
};

}  // namespace dp::game
