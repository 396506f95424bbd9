#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace dp {

RenderScaleController::RenderScaleController(RenderScaleOptions options) : options_(options) {
    options_.minScale = std::clamp(options_.minScale, 0.5f, 1.0f);
    options_.maxScale = std::clamp(options_.maxScale, options_.minScale, 1.0f);
    scale_ = Quantise(std::clamp(options_.startScale, options_.minScale, options_.maxScale));
}

float RenderScaleController::Quantise(float scale) const {
    const float stepped = std::floor(scale / kStep + 1e-3f) * kStep;
    return std::clamp(stepped, options_.minScale, options_.maxScale);
}

float RenderScaleController::FrameDone(double frameSeconds) {
    const double budget = options_.frameBudgetSeconds;
    if (!(frameSeconds >= 0.0) || budget <= 0.0) return scale_;
    // One stall (a shader compile, the system swapping) must not throw the scale to the floor.
    const double sample = std::min(frameSeconds, budget * 2.0);
    lowerSum_ += sample;
    raiseSum_ += sample;
    ++lowerCount_;
    ++raiseCount_;

    if (lowerCount_ >= kLowerWindow) {
        const double mean = lowerSum_ / lowerCount_;
        lowerSum_ = 0.0;
        lowerCount_ = 0;
        // Aim under the budget so the slower frames fit too; the cost goes with the pixel
        // count, the square of the scale.
        const double aim = budget * 0.8;
        if (mean > budget && scale_ > options_.minScale) {
            const float wanted = scale_ * static_cast<float>(std::sqrt(aim / mean));
            scale_ = Quantise(std::min(wanted, scale_ - kStep));
            raiseSum_ = 0.0;
            raiseCount_ = 0;
            return scale_;
        }
    }
    if (raiseCount_ >= kRaiseWindow) {
        const double mean = raiseSum_ / raiseCount_;
        raiseSum_ = 0.0;
        raiseCount_ = 0;
        // One step up costs ((s + step) / s)^2 more; only take it with that much to spare.
        const float up = std::min(scale_ + kStep, options_.maxScale);
        const double grow = (up / scale_) * (up / scale_);
        if (up > scale_ && mean * grow < budget * 0.75) scale_ = Quantise(up);
    }
    return scale_;
}

}  // namespace dp
