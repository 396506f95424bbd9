#pragma once
// Ties a direct-network placement to a panel: while the panel is active a RectBanner
// placement shows the direct medium rectangle at the bottom left; an Int placement asks for
// the direct interstitial each time the panel is shown. Goes to the direct-network wrapper,
// not the facade, so no remote switch applies.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

enum class AdType { RectBanner = 0, Int = 1 };

class OnEventAd : public Component {
public:
    OnEventAd() = default;
    explicit OnEventAd(AdType placement) : type(placement) {}

    AdType Type() const { return type; }
    std::string ComponentName() const override { return "OnEventAd"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AdType type = AdType::RectBanner;  // scene data
};

}  // namespace dp::game
