#pragma once
// The daily-rewards widget on the main menu's daily-rewards canvas: a row of day cards,
// one prize a day, and a doubled claim behind a rewarded advertisement once per
// installation.
//
// Which prize is claimable follows the game's UTC clock and the saved claim:
//   no claim saved                 the first prize
//   under 24 h since the claim     nothing (the status text counts down to 24 h)
//   24 h to under 48 h             the prize after the last one (the first after the list ends)
//   48 h or more                   the first prize again: the streak starts over
// The hours are taken as an absolute value, so a claim time ahead of the clock counts the
// same way. "DebugTime" (whole hours) is added to the clock for testing.
//
// Saved under "LastReward" (1-based number of the last claimed prize), "LastRewardTime"
// (its claim time in the round-trip form), "DebugTime" and "DoublePressed" (1 once the
// doubled claim is used). Coin prizes are added to "Total Coins".
//
// Buttons (named after what they call): ClaimPrize, ClaimDoublePrize, CloseRewardPanel.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"
#include "game/menus/DailyReward.h"
#include "game/menus/RoundTripTime.h"

namespace dp {
class Image;
class KeyValueStore;
class SceneObject;
class Text;
}  // namespace dp

namespace dp::game {

class DailyRewards : public Component {
public:
    static constexpr const char* kClaimableText = "You can claim your reward!";
    static constexpr const char* kTwiceError = "Error! The player is trying to claim the same reward twice.";
    static constexpr int kLastDoubledReward = 6;  // the doubled claim is not offered from the seventh prize on

    // A day card: its background (tinted by state) and the tick shown once claimed.
    struct DayCard {
        Ref<Image> background;
        Ref<SceneObject> claimedMark;
    };

    std::vector<DailyReward> rewards;  // in day order; day n is rewards[n - 1]
    UiEvent<int> onClaimPrize;         // the claimed prize's 1-based number

    Ref<SceneObject> claimButton;
    Ref<SceneObject> doubleButton;
    Ref<Text> statusText;
    Ref<Text> coinsText;          // "Total Coins"
    Ref<SceneObject> panelReward;  // shown with the claimed prize
    Ref<Image> panelRewardImage;
    Ref<Text> panelRewardMessage;
    std::vector<DayCard> dayCards;  // one per prize, same order

    // 1-based number of the claimable prize, 0 when none; as of the last refresh.
    int AvailableReward() const { return availableReward_; }
    const DailyReward& GetReward(int day) const;  // day 1..rewards.size()

    void ClaimPrize();
    void ClaimDoublePrize();
    void CloseRewardPanel();
    // Re-reads the saved claim and works out what is claimable now.
    void Refresh();

    // The rule above: the claimable prize's number (1-based) or 0.
    static int ClaimableReward(int lastReward, const std::optional<UtcInstant>& lastClaim, UtcInstant now,
                               int debugHours, int rewardCount);
    // "Come back in 05:59:59 for your next reward"
    static std::string ComeBackText(UtcInstant lastClaim, UtcInstant now, int debugHours);
    // "You got 100 Coins!", or "You got Bike!" without an amount.
    static std::string RewardMessage(const std::string& unit, int amount);

    std::string ComponentName() const override { return "DailyRewards"; }

protected:
    void OnEnable() override;
    void Update(float dt) override;

private:
    KeyValueStore* Store() const;
    UtcInstant Now() const;
    void Grant(int day, bool doubled);
    void SaveClaim(int day);
    void ShowState();

    int availableReward_ = 0;
    int lastReward_ = 0;
    int debugHours_ = 0;
    bool doubleUsed_ = false;
    std::optional<UtcInstant> lastClaim_;
};

}  // namespace dp::game
