#pragma once
// Guards clicks on a native ad: a click after the ad's impression counts as the player
// leaving for the advertiser, so it raises the facade's IsAdshowing and the next return
// from the background shows no app-open ad. A click before the impression is refused.
// The two handlers have the shape of the native-ad SDK's notifications (sender, data);
// the placement that owns the native ad connects them.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class DisablAppOpenNative : public Component {
public:
    void OnAdImpression(const void* sender, const void* eventData);
    void OnAdClicked(const void* sender, const void* eventData);
    bool IsAdImpressed() const { return isAdImpressed; }

    std::string ComponentName() const override { return "DisablAppOpenNative"; }

private:
    bool isAdImpressed = false;
};

}  // namespace dp::game
