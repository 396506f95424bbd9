/*
 * Turns the raw frame delta into scaled game time, unscaled real time and a frame count.
 */
#include "engine/core/Time.h"

namespace dp {

Time::UtcTimePoint Time::UtcNow() const {
    if (utcClock_) return utcClock_();
    return std::chrono::system_clock::now();
}

void Time::StartUtcClockAt(UtcTimePoint start) {
    // Reads realTimeSeconds_ through `this`, so the object must stay in place; `start` stands for
    // real time zero.
    utcClock_ = [this, start] {
        auto elapsed = std::chrono::duration<double>(realTimeSeconds_);
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
    };
}

void Time::BeginFrame(float unscaledDeltaSeconds) {
    if (unscaledDeltaSeconds < 0.0f) unscaledDeltaSeconds = 0.0f;
    unscaledDeltaSeconds_ = unscaledDeltaSeconds;
    // At scale 0.5, a 0.02 s frame adds 0.01 s of game time but 0.02 s of real time.
    deltaSeconds_ = unscaledDeltaSeconds * timeScale_;
    timeSeconds_ += deltaSeconds_;
    realTimeSeconds_ += unscaledDeltaSeconds;
    ++frameCount_;
}

void Time::BeginPausedFrame(float unscaledDeltaSeconds) {
    if (unscaledDeltaSeconds < 0.0f) unscaledDeltaSeconds = 0.0f;
    unscaledDeltaSeconds_ = unscaledDeltaSeconds;
    deltaSeconds_ = 0.0f;
    realTimeSeconds_ += unscaledDeltaSeconds;
    ++frameCount_;
}

}  // namespace dp
