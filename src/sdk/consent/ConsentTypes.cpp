/*
 * Gives consent errors and statuses a text form; code 10 with message "x" becomes "Consent error
 * 10: x".
 */
#include "sdk/consent/ConsentTypes.h"

namespace dp::sdk {

std::string DescribeConsentError(const ConsentError& error) {
    return "Consent error " + std::to_string(error.code) + ": " + error.message;
}

std::string_view ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "unknown";
        case ConsentStatus::NotRequired: return "not required";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
    }
    // Reached only by a value outside the enumerators, such as one cast from 7.
    return "unknown";
}

}  // namespace dp::sdk
