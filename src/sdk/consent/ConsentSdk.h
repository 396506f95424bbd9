#pragma once
// The consent service: refresh the consent information, then load and show its form when
// one is available and consent is required. Completions arrive on the main thread.

#include <functional>
#include <memory>
#include <optional>

#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentTypes.h"

namespace dp::sdk {

using ConsentFormCompletion = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<ConsentError> error)>;

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCompletion completion) = 0;
    // Current after a successful update; before one, what the last run stored (or Unknown).
    virtual ConsentStatus GetConsentStatus() const = 0;
    // The answer behind an "obtained" status; none before the player has answered.
    virtual std::optional<ConsentChoice> GetConsentChoice() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // True once consent was obtained or is not required.
    virtual bool CanRequestAds() const = 0;
    virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
    virtual void LoadConsentForm(ConsentFormCompletion completion) = 0;
    // Forgets the stored answer (testing and "reset privacy choices").
    virtual void Reset() = 0;
};

}  // namespace dp::sdk
