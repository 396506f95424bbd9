#pragma once
// Draws what the local ad SDKs put on screen, as widgets on a top-most canvas:
//   the full-screen ad being shown (title, countdown, close button "AdClose_btn"; tapping
//   the ad body "AdClick_btn" counts as a click), and the visible banners and medium
//   rectangles of both sources, each at its anchor and size;
//   after a rewarded ad closed before its end, a short notice "AdNoReward" that says why
//   no reward came (the game itself is told nothing).
// It reads the SDKs' overlay state every frame and holds none of its own. With scripted
// SDKs (tests) there is nothing to draw and the widgets stay hidden.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace dp::game {

class AdsOverlayView : public Component {
public:
    static constexpr int kCanvasOrder = 1000;
    static constexpr int kViewSlots = 4;
    static constexpr float kNoRewardNoticeSeconds = 2.5f;  // real time
    static constexpr const char* kNoRewardText = "Closed before the end: no reward this time";
    // Density-independent pixels are the overlay canvas's units: it follows the screen width.
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;
    // Screen pixels (origin bottom-left) of the medium rectangle (300 x 250) that the game
    // asks for at the bottom-left corner, so screens can keep their buttons clear of it.
    static UiRect BottomLeftMediumRectangle(glm::vec2 screenPixels);
    // Screen pixels of the strip along the top edge that the tallest banner the game can
    // show takes: the direct network's anchored adaptive banner at full width (as tall as
    // the screen's width makes it) or the mediation banner at the top centre.
    static UiRect TopBannerStrip(glm::vec2 screenPixels);

    std::string ComponentName() const override { return "AdsOverlayView"; }
    bool RunsWhileApplicationPaused() const override { return true; }

    // The player pressed the close button / the ad. Return whether an SDK took it.
    bool PressClose();
    bool PressAd();

protected:
    void OnCreate() override;
    void LateUpdate(float dt) override;

private:
    void RefreshFullScreen();
    void RefreshViews();

    Ref<SceneObject> fullScreen_;
    Ref<SceneObject> title_;
    Ref<SceneObject> countdown_;
    Ref<SceneObject> close_;
    std::vector<Ref<SceneObject>> views_;
    Ref<SceneObject> noReward_;
    bool watchingRewarded_ = false;  // a rewarded ad is up
    bool rewardEarned_ = false;      // ... and it has been watched to its reward
    double hideNoRewardAt_ = 0.0;
};

}  // namespace dp::game
