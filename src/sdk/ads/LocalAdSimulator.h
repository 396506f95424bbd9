#pragma once
// The shared engine of the two local ad SDKs: draws load outcomes from the ad profile,
// runs timers on host-ticked real time, and runs the one full-screen ad that can be up at
// a time (countdown, close button, reward). It knows nothing of either SDK's callbacks;
// each SDK turns these moments into its own notifications.
//
// Thread safety: every operation may be called from any thread. Callbacks run outside the
// internal lock on the thread that caused them (Update or PressClose), so they may call
// back in.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdProfile.h"

namespace dp::sdk {

class LocalAdSimulator {
public:
    struct LoadOutcome {
        bool filled = false;
        AdErrorSpec error;        // when not filled
        std::string networkName;  // when filled
        double revenueUsd = 0.0;  // of the impression, when filled
        double latencySeconds = 0.0;
    };

    struct FullScreenShow {
        AdFormat format = AdFormat::Interstitial;
        std::string networkName;
        std::function<void()> onRewardEarned;             // rewarded formats, when the countdown ends
        std::function<void(bool rewardEarned)> onClosed;  // after "close pressed" was accepted
    };

    using TimerId = std::uint64_t;

    LocalAdSimulator(AdProfile profile, std::uint64_t seed);

    const AdProfile& Profile() const { return profile_; }
    std::uint64_t Seed() const { return seed_; }

    // The n-th load of (sdk, format, id) always draws the same outcome for a given seed.
    LoadOutcome DrawLoad(std::string_view sdkName, AdFormat format, const std::string& adUnitId);
    // A revenue value in the format's eCPM range (per impression), from a named stream.
    double DrawRevenueUsd(AdFormat format, std::string_view stream);
    double DrawInitSeconds(std::string_view sdkName);

    // Runs `task` from the first Update at which `seconds` of ticked time have passed.
    TimerId After(double seconds, std::function<void()> task);
    bool Cancel(TimerId id);

    bool BeginFullScreen(FullScreenShow show);  // false while another full-screen ad is up
    std::optional<FullScreenOverlay> FullScreen() const;
    bool IsFullScreenShowing() const;
    // The player pressed close. Accepted (true) only while the close button is available.
    bool PressClose();

    void Update(double realSeconds);
    double NowSeconds() const;

private:
    struct Timer {
        double dueSeconds;
        TimerId id;
        std::function<void()> task;
    };
    struct Session {
        FullScreenShow show;
        FullScreenTiming timing;
        double elapsedSeconds = 0.0;
        bool rewardEarned = false;
    };

    std::uint64_t NextDrawNumber(const std::string& stream);  // mutex_ held
    static bool CountdownDone(const Session& session);

    const AdProfile profile_;
    const std::uint64_t seed_;
    mutable std::mutex mutex_;
    double nowSeconds_ = 0.0;
    TimerId lastTimerId_ = 0;
    std::vector<Timer> timers_;
    std::optional<Session> session_;
    std::map<std::string, std::uint64_t, std::less<>> drawCounts_;
};

}  // namespace dp::sdk
