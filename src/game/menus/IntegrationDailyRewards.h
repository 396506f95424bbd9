#pragma once
// Listens to the daily-rewards widget's claim event while active: the place where the game
// looks at the claimed prize. It grants nothing itself; the widget pays the coins.
// Works with the widget on its own object, else the first one in the scene.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp::game {

class DailyRewards;

class IntegrationDailyRewards : public Component {
public:
    void OnClaimPrizeDailyRewards(int day);
    int ClaimsHeard() const { return claimsHeard_; }

    std::string ComponentName() const override { return "IntegrationDailyRewards"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<DailyRewards> widget_;
    int listener_ = 0;
    int claimsHeard_ = 0;
};

}  // namespace dp::game
