#pragma once
// The rate-us panel of the level-complete screen: a row of star buttons and a decline
// button. A star lights the stars up to it; the stars bound to FillStar also start the
// store's in-app review flow and close the panel a moment later, the others (CloseRateUs)
// close it at once. Closing asks the ads facade for the medium rectangle. Nothing is stored:
// the panel is offered again every time.
//
// The close after a review request waits 0.2 s of real time: the panel opens over the
// completion menu, where game time stands still, and would never close on game time.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dp::game {

class RateUsScript : public Component {
public:
    static constexpr double kCloseDelaySeconds = 0.2;

    Ref<SceneObject> rateUs;              // the panel; hidden on closing
    std::vector<Ref<SceneObject>> star;   // the filled-star pictures, left to right

    void FillStar(int no);        // lights 0..no, then the review flow
    void CloseRateUs(int stars);  // lights 0..stars, then NoThanks at once
    void NoThanks();              // hides the panel, asks for the medium rectangle
    void RateUsNativePanel();     // requests the review flow, closes the panel shortly after

    bool ClosePending() const { return closePending_; }

    std::string ComponentName() const override { return "RateUsScript"; }

protected:
    void OnDisable() override;

private:
    void LightStars(int upTo);
    Routine CloseAfterReviewRequest();

    bool closePending_ = false;
    RoutineHandle closeAfterReview_;  // the close a star has scheduled, while it is due
};

}  // namespace dp::game
