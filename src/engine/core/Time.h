#pragma once
// Frame time: scaled and unscaled deltas, scaled game time, real time since start,
// the time scale, and the current UTC date-time through an injectable clock.
// Headless runs start the UTC clock at a fixed instant and advance it with the frames,
// so the same inputs give the same outputs.

#include <chrono>
#include <cstdint>
#include <functional>

namespace dp {

class Time {
public:
    using UtcTimePoint = std::chrono::system_clock::time_point;
    using UtcClock = std::function<UtcTimePoint()>;

    float DeltaSeconds() const { return deltaSeconds_; }                  // scaled
    float UnscaledDeltaSeconds() const { return unscaledDeltaSeconds_; }  // real
    double TimeSeconds() const { return timeSeconds_; }                   // scaled, since start
    double RealTimeSeconds() const { return realTimeSeconds_; }           // unscaled, since start
    std::int64_t FrameCount() const { return frameCount_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // The current UTC date-time. By default the system clock.
    UtcTimePoint UtcNow() const;
    void SetUtcClock(UtcClock clock) { utcClock_ = std::move(clock); }
    // Deterministic clock: `start` plus the real time elapsed in frames.
    void StartUtcClockAt(UtcTimePoint start);

    // Called by the world at the start of each frame.
    void BeginFrame(float unscaledDeltaSeconds);
    // A frame of a paused application: real time (and so the UTC clock) and the frame
    // count go on, game time stands still.
    void BeginPausedFrame(float unscaledDeltaSeconds);

private:
    float deltaSeconds_ = 0.0f;
    float unscaledDeltaSeconds_ = 0.0f;
    double timeSeconds_ = 0.0;
    double realTimeSeconds_ = 0.0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    UtcClock utcClock_;
};

}  // namespace dp
