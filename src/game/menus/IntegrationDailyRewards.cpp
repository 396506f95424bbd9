/*
 * Subscribes to the widget's claim event while enabled and counts the claims it hears. The widget
 * and listener number kept by OnEnable are what OnDisable needs to unsubscribe.
 */
#include "game/menus/IntegrationDailyRewards.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/menus/DailyRewards.h"

namespace dp::game {

void IntegrationDailyRewards::OnEnable() {
    DailyRewards* widget = GetObject().GetComponent<DailyRewards>();
    if (widget == nullptr) widget = GetWorld().FindObjectOfType<DailyRewards>(true);
    // With no widget found, nothing is subscribed and OnDisable has nothing to remove.
    if (widget == nullptr) return;
    widget_ = widget;
    // The listener captures a Ref, so an event arriving after this component is gone does nothing.
    Ref<IntegrationDailyRewards> self(this);
    listener_ = widget->onClaimPrize.AddListener(
        [self](int day) {
            if (IntegrationDailyRewards* me = self.Get()) me->OnClaimPrizeDailyRewards(day);
        },
        "IntegrationDailyRewards.OnClaimPrizeDailyRewards");
}

void IntegrationDailyRewards::OnDisable() {
    // The widget may have been destroyed first, in which case there is no event left to
    // unsubscribe from.
    if (DailyRewards* widget = widget_.Get()) widget->onClaimPrize.RemoveListener(listener_);
    listener_ = 0;
    widget_ = nullptr;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    // The prize is looked up and set aside: no other part of the game acts on it yet.
    if (DailyRewards* widget = widget_.Get()) static_cast<void>(widget->GetReward(day));
    ++claimsHeard_;
}

}  // namespace dp::game
