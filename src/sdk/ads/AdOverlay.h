#pragma once
// What a local ad SDK puts on screen, for the host to draw: the full-screen ad being
// shown and the visible banner and rectangle views.

#include <string>

#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdPosition.h"

namespace dp::sdk {

struct FullScreenOverlay {
    AdFormat format = AdFormat::Interstitial;
    std::string title;            // e.g. "Rewarded ad: Test Network Alpha"
    std::string networkName;
    double secondsRemaining = 0;  // of the countdown; 0 once it ran out
    bool closeAvailable = false;  // the close button is shown and accepts "close pressed"
    bool rewarded = false;        // a rewarded format: watching to the end earns the reward
    bool rewardEarned = false;    // the countdown of a rewarded ad ran to the end
};

struct AdViewOverlay {
    AdFormat format = AdFormat::Banner;  // Banner or MRec
    ScreenAnchor anchor;
    std::string positionName;
    int widthDp = 0;   // 0 with `fullWidth`: the view spans the screen
    int heightDp = 0;
    bool fullWidth = false;
    std::string networkName;
};

}  // namespace dp::sdk
