/*
 * Connects the object's button to the facade's interstitial request. Without a Button nothing is
 * connected, and a click does nothing once this component or the facade is gone.
 */
#include "game/ads/BtnClickAds.h"

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void BtnClickAds::Start() {
    Button* button = GetComponent<Button>();
    if (button == nullptr) return;
    Ref<BtnClickAds> self(this);
    button->onClick.AddListener(
        [self] {
            if (BtnClickAds* me = self.Get()) me->Btnclick();
        },
        "BtnClickAds.Btnclick");
}

void BtnClickAds::Btnclick() {
    if (AdsHandler::Instance) AdsHandler::Instance->ShowInterstitial();
}

}  // namespace dp::game
