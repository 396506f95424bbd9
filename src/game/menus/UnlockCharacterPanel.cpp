/*
 * Runs the countdown as a routine started at each activation, then requests the advertisement and
 * hides its own object. The seconds left live in a member, so they outlast the routine.
 */
#include "game/menus/UnlockCharacterPanel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void UnlockCharacterPanel::OnEnable() { StartRoutine(StartTimer()); }

Routine UnlockCharacterPanel::StartTimer() {
    while (i > 0) {
        if (Text* text = msg.Get()) text->text = "Ads Starting in " + std::to_string(i) + " sec";
        co_await WaitRealSeconds(1.0);
        i -= 1;
    }
    if (AdsHandler::Instance) {
        AdsHandler::Instance->ShowRewardedVideo(Reward);
    } else {
        Log::Error("UnlockCharacterPanel: no ads facade for the rewarded advertisement");
    }
    // Left at 0, the next opening would skip the loop and request an advertisement at once.
    i = kCountdownSeconds;
    GetObject().SetActive(false);
}

void UnlockCharacterPanel::Nothanks() {
    i = kCountdownSeconds;
    GetObject().SetActive(false);  // ends the countdown: no request
}

}  // namespace dp::game
