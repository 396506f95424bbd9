/*
 * Maps error codes to their enumerators' spelling, as views of string literals that never expire.
 */
#include "sdk/review/ReviewTypes.h"

namespace dp::sdk {

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorUnknown: return "ErrorUnknown";
        case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
        case ReviewErrorCode::InvalidReviewInfo: return "InvalidReviewInfo";
    }
    // Reached only by a value outside the enumerators, such as a cast 9.
    return "ErrorUnknown";
}

}  // namespace dp::sdk
