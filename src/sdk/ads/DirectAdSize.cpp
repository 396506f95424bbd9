#include "sdk/ads/DirectAdSize.h"

#include <algorithm>
#include <cmath>

namespace dp::sdk {

DirectAdSize DirectAdSize::Banner() { return {320, 50, false}; }
DirectAdSize DirectAdSize::MediumRectangle() { return {300, 250, false}; }
DirectAdSize DirectAdSize::SmartBanner() { return {0, 50, false}; }

DirectAdSize DirectAdSize::AnchoredAdaptive(DirectAdOrientation orientation, int widthDp) {
    const int width = std::max(1, widthDp);
    // Landscape screens are wide but short, so the banner takes a smaller share of width.
    const bool portrait = orientation == DirectAdOrientation::Portrait;
    const double ratio = portrait ? 0.15 : 0.07;
    const int minHeight = portrait ? 50 : 32;
    const int height = std::clamp(static_cast<int>(std::lround(width * ratio)), minHeight, 90);
    return {width, height, true};
}

}  // namespace dp::sdk
