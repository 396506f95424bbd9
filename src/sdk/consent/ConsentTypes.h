#pragma once
// Values of the consent service that accompanies the direct ad network.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dp::sdk {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// The player's answer on the form. "Obtained" only says an answer was given; this says
// which one, so a decline is never passed on as consent.
enum class ConsentChoice { Accepted, Declined };

enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

// Pretends the player is in (or out of) the region that requires consent, for testing.
enum class DebugGeography { Disabled = 0, Eea = 1, NotEea = 2 };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

struct ConsentError {
    int code = 0;
    std::string message;
};

// Text form of an error for the game's error log.
std::string DescribeConsentError(const ConsentError& error);
std::string_view ConsentStatusName(ConsentStatus status);  // "unknown", "not required", ...

using ConsentCompletion = std::function<void(std::optional<ConsentError> error)>;

}  // namespace dp::sdk
