#pragma once
// Values of the in-app review service.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace dp::sdk {

enum class ReviewErrorCode {
    NoError = 0,
    ErrorUnknown = 1,
    StoreNotFound = 2,      // no store app on the device to review in
    InvalidRequest = 3,
    InvalidReviewInfo = 4,  // the info was already used or never came from this service
};

std::string_view ReviewErrorCodeName(ReviewErrorCode code);  // "NoError", "StoreNotFound", ...

// Returned by a successful review-flow request; good for one launch.
struct ReviewInfo {
    std::uint64_t id = 0;
};

using ReviewRequestCompletion = std::function<void(std::optional<ReviewInfo> info, ReviewErrorCode error)>;
using ReviewLaunchCompletion = std::function<void(ReviewErrorCode error)>;

}  // namespace dp::sdk
