#pragma once
// The unlock offer: a pop-up that counts "Ads Starting in 5 sec" down to 1, one second of
// real time each (so it counts on a paused screen too), then asks the ads facade for a
// rewarded advertisement with Reward as its callback and closes. Its dismiss button
// (Nothanks) closes it before the end without a request. Opened by activating its object.
//
// Both ways out start the next opening at 5 again; a panel closed by anything else keeps
// the seconds it had left and goes on from there when opened again.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Text;
}

namespace dp::game {

class UnlockCharacterPanel : public Component {
public:
    static constexpr int kCountdownSeconds = 5;

    Ref<Text> msg;                 // the countdown message
    std::function<void()> Reward;  // handed to the facade; runs only when the reward is earned

    void Nothanks();
    int SecondsLeft() const { return i; }

    std::string ComponentName() const override { return "UnlockCharacterPanel"; }

protected:
    void OnEnable() override;

private:
    Routine StartTimer();

    int i = kCountdownSeconds;
};

}  // namespace dp::game
