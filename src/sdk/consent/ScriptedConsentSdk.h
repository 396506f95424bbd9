#pragma once
// A consent service driven by the test: each update, form load and form show waits until
// the test completes it, on whichever thread the test calls from. Forms it hands out must
// not outlive it.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "sdk/consent/ConsentSdk.h"

namespace dp::sdk {

class ScriptedConsentSdk final : public ConsentSdk {
public:
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCompletion completion) override;
    ConsentStatus GetConsentStatus() const override;
    std::optional<ConsentChoice> GetConsentChoice() const override;
    bool IsConsentFormAvailable() const override;
    bool CanRequestAds() const override;
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override;
    void LoadConsentForm(ConsentFormCompletion completion) override;
    void Reset() override;

    // Script.
    void SetStatus(ConsentStatus status);
    void SetChoice(std::optional<ConsentChoice> choice);
    void SetFormAvailable(bool available);
    void SetPrivacyOptionsRequirement(PrivacyOptionsRequirementStatus status);

    std::vector<ConsentRequestParameters> UpdateRequests() const;  // every request ever made
    int LoadRequestCount() const;
    int ShowCount() const;
    int ResetCount() const;

    // Each completes the oldest pending call; false when none is pending.
    bool CompleteUpdate(std::optional<ConsentError> error = std::nullopt);
    bool CompleteLoad();  // with a fresh form
    bool FailLoad(ConsentError error);
    // The player dismissed the form; `newStatus` is the status the answer leaves behind.
    bool CompleteShow(std::optional<ConsentStatus> newStatus = std::nullopt,
                      std::optional<ConsentError> error = std::nullopt);
    // The player answered: status "obtained" with this choice.
    bool CompleteShowWithAnswer(ConsentChoice choice);

private:
    mutable std::mutex mutex_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::optional<ConsentChoice> choice_;
    bool formAvailable_ = false;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    std::vector<ConsentRequestParameters> updateRequests_;
    std::deque<ConsentCompletion> pendingUpdates_;
    std::deque<ConsentFormCompletion> pendingLoads_;
    std::deque<ConsentCompletion> pendingShows_;
    int loadRequests_ = 0;
    int shows_ = 0;
    int resets_ = 0;
};

}  // namespace dp::sdk
