/*
 * Simulates ad loads and full-screen display on a clock that advances only through Update. Random
 * values come from streams identified by seed, name and draw number, so using one stream does not
 * disturb another. The clock, timers, draw counters and single session share one mutex. Update and
 * PressClose take callbacks out under it and run them after releasing it, so a callback can start
 * a timer or another ad.
 */
#include "sdk/ads/LocalAdSimulator.h"

#include <algorithm>
#include <utility>

#include "sdk/ads/StableRandom.h"

namespace dp::sdk {

namespace {

// Ticked time is summed from frame deltas; a countdown of 15 s must end at the frame that
// brings the sum to 15 even when the sum is 14.999999999.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

LocalAdSimulator::LocalAdSimulator(AdProfile profile, std::uint64_t seed) : profile_(std::move(profile)), seed_(seed) {}

// Returns the count before the increment, so an unseen stream is inserted and starts at draw 0.
std::uint64_t LocalAdSimulator::NextDrawNumber(const std::string& stream) { return drawCounts_[stream]++; }

LocalAdSimulator::LoadOutcome LocalAdSimulator::DrawLoad(std::string_view sdkName, AdFormat format,
                                                         const std::string& adUnitId) {
    std::string stream = std::string(sdkName) + "/" + std::string(AdFormatKey(format)) + "/" + adUnitId;
    std::uint64_t drawNumber = 0;
    {
        std::lock_guard lock(mutex_);
        drawNumber = NextDrawNumber(stream);
    }
    StableRandom random(seed_, stream, drawNumber);
    LoadOutcome outcome;
    const AdLatencyRange latency = profile_.LatencyFor(adUnitId);
    outcome.latencySeconds = random.Range(latency.minMs, latency.maxMs) / 1000.0;
    // Draw every value in a fixed order whatever the outcome, so changing one id's fill
    // does not shift the other draws.
    const double fillDraw = random.Uniform01();
    // The picks index these lists directly below, so a list that ends up being used must not be
    // empty.
    const std::size_t errorIndex = random.Index(profile_.loadErrors.size());
    const std::size_t networkIndex = random.Index(profile_.networks.size());
    const EcpmRangeUsd ecpm = profile_.ecpm[AdFormatIndex(format)];
    // eCPM is the price of a thousand impressions: a draw of 5.0 gives 0.005 USD for this one.
    const double revenue = random.Range(ecpm.min, ecpm.max) / 1000.0;

    outcome.filled = fillDraw < profile_.FillFor(format, adUnitId);
    if (outcome.filled) {
        outcome.networkName = profile_.networks[networkIndex];
        outcome.revenueUsd = revenue;
        return outcome;
    }
    const AdUnitOverride* entry = profile_.OverrideFor(adUnitId);
    outcome.error = entry && entry->error ? *entry->error : profile_.loadErrors[errorIndex];
    return outcome;
}

double LocalAdSimulator::DrawRevenueUsd(AdFormat format, std::string_view stream) {
    std::string key = "revenue/" + std::string(stream);
    std::uint64_t drawNumber = 0;
    {
        std::lock_guard lock(mutex_);
        drawNumber = NextDrawNumber(key);
    }
    StableRandom random(seed_, key, drawNumber);
    const EcpmRangeUsd ecpm = profile_.ecpm[AdFormatIndex(format)];
    return random.Range(ecpm.min, ecpm.max) / 1000.0;
}

double LocalAdSimulator::DrawInitSeconds(std::string_view sdkName) {
    // The draw number is fixed at 0, so repeated calls for one SDK return the same delay.
    StableRandom random(seed_, "init/" + std::string(sdkName), 0);
    return random.Range(profile_.initLatency.minMs, profile_.initLatency.maxMs) / 1000.0;
}

LocalAdSimulator::TimerId LocalAdSimulator::After(double seconds, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // Ids start at 1, which leaves 0 free to mean "no timer": cancelling it finds nothing.
    const TimerId id = ++lastTimerId_;
    timers_.push_back({nowSeconds_ + std::max(0.0, seconds), id, std::move(task)});
    return id;
}

// Returns false for a timer that Update has already taken out, although its task may still be
// about to run. Callers that must ignore such a task need a check of their own.
bool LocalAdSimulator::Cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

bool LocalAdSimulator::CountdownDone(const Session& session) {
    return session.elapsedSeconds + kTimeEpsilon >= session.timing.countdownSeconds;
}

bool LocalAdSimulator::BeginFullScreen(FullScreenShow show) {
    std::lock_guard lock(mutex_);
    if (session_) return false;
    Session session;
    // The timing lookup reads show.format, so it comes before show is moved.
    session.timing = profile_.timing[AdFormatIndex(show.format)];
    session.show = std::move(show);
    session_ = std::move(session);
    return true;
}

std::optional<FullScreenOverlay> LocalAdSimulator::FullScreen() const {
    std::lock_guard lock(mutex_);
    if (!session_) return std::nullopt;
    FullScreenOverlay overlay;
    overlay.format = session_->show.format;
    overlay.networkName = session_->show.networkName;
    overlay.title = std::string(AdFormatDisplayName(overlay.format)) + " ad from " + overlay.networkName;
    overlay.secondsRemaining = std::max(0.0, session_->timing.countdownSeconds - session_->elapsedSeconds);
    // Agrees with the tolerance in CountdownDone: at 14.9999995 of 15 s the overlay reports 0
    // rather than a leftover 0.0000005.
    if (CountdownDone(*session_)) overlay.secondsRemaining = 0.0;
    overlay.closeAvailable = session_->elapsedSeconds + kTimeEpsilon >= session_->timing.closeAfterSeconds;
    overlay.rewarded = IsRewardedFormat(overlay.format);
    overlay.rewardEarned = session_->rewardEarned;
    return overlay;
}

bool LocalAdSimulator::IsFullScreenShowing() const {
    std::lock_guard lock(mutex_);
    return session_.has_value();
}

bool LocalAdSimulator::PressClose() {
    std::function<void(bool)> onClosed;
    bool earned = false;
    {
        std::lock_guard lock(mutex_);
        if (!session_) return false;
        if (session_->elapsedSeconds + kTimeEpsilon < session_->timing.closeAfterSeconds) return false;
        // The callback and flag are taken out before reset destroys them, and the session is gone
        // before the callback runs, so onClosed may begin the next ad.
        onClosed = std::move(session_->show.onClosed);
        earned = session_->rewardEarned;
        session_.reset();
    }
    if (onClosed) onClosed(earned);
    return true;
}

void LocalAdSimulator::Update(double realSeconds) {
    std::vector<Timer> due;
    std::function<void()> onReward;
    {
        std::lock_guard lock(mutex_);
        nowSeconds_ += std::max(0.0, realSeconds);
        // Timers still waiting stay in front and due ones move to the back, to be taken out and
        // sorted by time, then id. At 2.0 s, timers due at 2.0, 3.0 and 1.5 run as 1.5, 2.0, and
        // 3.0 remains.
        const auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                                 [this](const Timer& t) { return t.dueSeconds > nowSeconds_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(timers_.end()));
        timers_.erase(split, timers_.end());
        std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
            return a.dueSeconds != b.dueSeconds ? a.dueSeconds < b.dueSeconds : a.id < b.id;
        });
        if (session_) {
            session_->elapsedSeconds += std::max(0.0, realSeconds);
            if (IsRewardedFormat(session_->show.format) && !session_->rewardEarned && CountdownDone(*session_)) {
                // Set once per session, so later ticks do not grant the reward again.
                session_->rewardEarned = true;
                onReward = session_->show.onRewardEarned;
            }
        }
    }
    // The batch is already fixed, so a timer started by one of these tasks waits for a later
    // Update even with a delay of 0.
    for (Timer& timer : due) timer.task();
    if (onReward) onReward();
}

double LocalAdSimulator::NowSeconds() const {
    std::lock_guard lock(mutex_);
    return nowSeconds_;
}

}  // namespace dp::sdk
