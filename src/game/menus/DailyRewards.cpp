/*
 * Works out which daily prize is open, shows it on the cards and pays it out. Refresh copies the
 * saved claim into fields; ShowState derives availableReward_ and the widgets from those fields
 * and the clock, on each update as well as after each Refresh. Both kinds of claim refresh, then
 * go through Grant, which shows the prize, pays coins, saves the claim and refreshes again. The
 * doubled claim does this inside the advertisement's callback.
 */
#include "game/menus/DailyRewards.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"
#include "game/analytics/SdkServices.h"
#include "game/art/Palette.h"
#include "game/gameplay/Counters.h"

namespace dp::game {

namespace {

using palette::screen::kCardClaimable;
using palette::screen::kCardClaimed;
using palette::screen::kCardLater;

}  // namespace

// Whole days since the claim decide: 30 h gives trunc(1.25) = 1, so after prize 3 of 7 the answer
// is 4, and after prize 7 it wraps to 1. At 23 h the result is 0, at 50 h it is 1 again. An empty
// list is tested first, so the number returned is always 0 or that of an existing prize.
int DailyRewards::ClaimableReward(int lastReward, const std::optional<UtcInstant>& lastClaim, UtcInstant now,
                                  int debugHours, int rewardCount) {
    if (rewardCount <= 0) return 0;
    if (!lastClaim) return 1;
    const double hours =
        std::chrono::duration<double, std::ratio<3600>>(now + std::chrono::hours{debugHours} - *lastClaim).count();
    const double days = std::trunc(std::abs(hours) / 24.0);
    if (days < 1.0) return 0;
    if (days < 2.0) return lastReward >= rewardCount || lastReward < 0 ? 1 : lastReward + 1;
    return 1;
}

// A claim 18 h and 1 s old leaves 21599 s, printed as 05:59:59. Past the 24 h mark the difference
// is negative and shows as 00:00:00.
std::string DailyRewards::ComeBackText(UtcInstant lastClaim, UtcInstant now, int debugHours) {
    const auto left = lastClaim + std::chrono::hours{24} - (now + std::chrono::hours{debugHours});
    long long seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    if (seconds < 0) seconds = 0;
    char time[32];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::string("Come back in ") + time + " for your next reward";
}

std::string DailyRewards::RewardMessage(const std::string& unit, int amount) {
    return amount >= 1 ? "You got " + std::to_string(amount) + " " + unit + "!" : "You got " + unit + "!";
}

// Numbers outside the list yield a shared empty prize, so there is always something to refer to. A
// reference into the list holds only until rewards is changed.
const DailyReward& DailyRewards::GetReward(int day) const {
    static const DailyReward none;
    if (day < 1 || day > static_cast<int>(rewards.size())) return none;
    return rewards[static_cast<std::size_t>(day - 1)];
}

KeyValueStore* DailyRewards::Store() const { return FindSdkService<KeyValueStore>(GetWorld(), "DailyRewards"); }

UtcInstant DailyRewards::Now() const { return GetWorld().GetTime().UtcNow(); }

void DailyRewards::OnEnable() { Refresh(); }

// Without a store the cached fields keep their last values, and the widgets are still redrawn from
// them.
void DailyRewards::Refresh() {
    if (KeyValueStore* store = Store()) {
        lastReward_ = store->GetInt("LastReward", 0);
        debugHours_ = store->GetInt("DebugTime", 0);
        doubleUsed_ = store->GetInt("DoublePressed", 0) != 0;
        const std::string saved = store->GetString("LastRewardTime", "");
        lastClaim_ = ParseRoundTripUtc(saved);
        // A damaged claim time must not lock the player out for good: it reads as no claim.
        if (!saved.empty() && !lastClaim_)
            Log::Warning("DailyRewards: the saved claim time \"" + saved + "\" cannot be read; the first reward is open");
        if (coinsText) coinsText->text = std::to_string(store->GetInt("Total Coins", 0));
    }
    ShowState();
}

// Reads no storage: the cached claim is measured against a moving clock, so the countdown ticks
// and a prize opens without a Refresh.
void DailyRewards::Update(float /*dt*/) { ShowState(); }

void DailyRewards::ShowState() {
    availableReward_ =
        ClaimableReward(lastReward_, lastClaim_, Now(), debugHours_, static_cast<int>(rewards.size()));
    const bool claimable = availableReward_ > 0;
    SetActive(claimButton, claimable);
    // Once the doubled claim is used its button would do nothing, so it goes.
    SetActive(doubleButton, claimable && availableReward_ <= kLastDoubledReward && !doubleUsed_);
    if (statusText) {
        // With no prizes authored nothing is claimable even before a first claim, so the
        // !lastClaim_ test keeps an empty optional from being dereferenced.
        statusText->text = claimable || !lastClaim_ ? kClaimableText : ComeBackText(*lastClaim_, Now(), debugHours_);
    }
    // Cards up to the last claim are ticked while the streak goes on; a restart clears them.
    const int claimedUpTo = availableReward_ == 1 ? 0 : lastReward_;
    for (std::size_t i = 0; i < dayCards.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        // After prize 3, with 4 open, cards 1 to 3 are ticked, 4 is claimable and the rest come
        // later. While waiting, availableReward_ is 0, which matches no card.
        const bool claimed = day <= claimedUpTo;
        if (Image* background = dayCards[i].background.Get())
            background->color = day == availableReward_ ? kCardClaimable : claimed ? kCardClaimed : kCardLater;
        SetActive(dayCards[i].claimedMark, claimed);
    }
}

void DailyRewards::ClaimPrize() {
    // Judges the press by the stored claim, not by the last frame's result.
    Refresh();
    if (availableReward_ == 0) {
        Log::Error(kTwiceError);
        return;
    }
    Grant(availableReward_, false);
}

void DailyRewards::ClaimDoublePrize() {
    Refresh();
    if (doubleUsed_) return;
    if (!AdsHandler::Instance) {
        Log::Error("DailyRewards: no ads facade for the doubled claim");
        return;
    }
    Ref<DailyRewards> self(this);
    World* world = &GetWorld();
    // The callback may outlive this widget, so it holds a Ref that is tested on use and reaches
    // the store through the world, which must still exist then.
    AdsHandler::Instance->ShowRewardedVideo([self, world] {
        if (DailyRewards* me = self.Get()) {
            // Time may have passed during the advertisement, so what is claimable is worked out
            // afresh.
            me->Refresh();
            if (me->availableReward_ == 0) {
                Log::Error(kTwiceError);
            } else {
                // Grant ends with a Refresh that overwrites availableReward_, so the number is
                // kept for the log line.
                const int day = me->availableReward_;
                me->Grant(day, true);
                Log::Info(" Reward [" + me->GetReward(day).ToString() + "] Claimed!");
            }
        }
        // Used even when nothing was left to claim: the offer is once per installation.
        if (KeyValueStore* store = world->Service<KeyValueStore>()) store->SetInt("DoublePressed", 1);
        // Picks up the flag just saved, which hides the doubled button.
        if (DailyRewards* me = self.Get()) me->Refresh();
    });
}

void DailyRewards::Grant(int day, bool doubled) {
    // A copy, because the listeners called next could change rewards under a reference. They are
    // called before the payment and the save, so the store still holds the old total and claim.
    const DailyReward reward = GetReward(day);
    onClaimPrize.Invoke(day);
    const int amount = doubled ? reward.reward * 2 : reward.reward;
    SetActive(panelReward, true);
    if (panelRewardImage) panelRewardImage->SetSprite(reward.sprite);
    if (panelRewardMessage) panelRewardMessage->text = RewardMessage(reward.unit, amount);
    const bool paysCoins = doubled ? reward.unit == "Coins" : reward.unit == "Coins" || reward.unit == "Bike";
    KeyValueStore* store = Store();
    if (store != nullptr && paysCoins) {
        const std::int32_t total = AddToStoredCount(*store, "Total Coins", amount);
        if (coinsText) coinsText->text = std::to_string(total);
    }
    // Saving must come before the refresh, which would otherwise find the old claim and leave the
    // prize open.
    SaveClaim(day);
    Refresh();
}

void DailyRewards::SaveClaim(int day) {
    KeyValueStore* store = Store();
    if (store == nullptr) return;
    store->SetInt("LastReward", day);
    // The plain clock time is saved, without the debug hours: with "DebugTime" at 24, a fresh
    // claim already counts as a day old and the next prize opens at once.
    store->SetString("LastRewardTime", FormatRoundTripUtc(Now()));
    store->SetInt("DebugTime", debugHours_);
}

void DailyRewards::CloseRewardPanel() { SetActive(panelReward, false); }

}  // namespace dp::game
