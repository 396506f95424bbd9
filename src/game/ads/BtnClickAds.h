#pragma once
// Makes the button on its object ask the facade for an interstitial when clicked.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class BtnClickAds : public Component {
public:
    void Btnclick();
    std::string ComponentName() const override { return "BtnClickAds"; }

protected:
    void Start() override;
};

}  // namespace dp::game
