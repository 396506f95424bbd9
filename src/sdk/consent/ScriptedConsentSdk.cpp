/*
 * Holds back every answer of a consent service until the caller releases it.
 * RequestConsentInfoUpdate and LoadConsentForm only record the call and queue its completion;
 * CompleteUpdate, CompleteLoad, FailLoad and CompleteShow take the oldest entry of the matching
 * queue and run it. A form made by CompleteLoad fills the third queue when it is shown, so a load
 * has to be completed before a show can be. One mutex guards the state, counters and queues.
 */
#include "sdk/consent/ScriptedConsentSdk.h"

#include <utility>

namespace dp::sdk {

void ScriptedConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                                  ConsentCompletion completion) {
    std::lock_guard lock(mutex_);
    updateRequests_.push_back(parameters);
    pendingUpdates_.push_back(std::move(completion));
}

ConsentStatus ScriptedConsentSdk::GetConsentStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<ConsentChoice> ScriptedConsentSdk::GetConsentChoice() const {
    std::lock_guard lock(mutex_);
    return choice_;
}

bool ScriptedConsentSdk::IsConsentFormAvailable() const {
    std::lock_guard lock(mutex_);
    return formAvailable_;
}

bool ScriptedConsentSdk::CanRequestAds() const {
    // Reads through GetConsentStatus and takes no lock of its own: mutex_ is not recursive, so
    // holding it across that call would deadlock.
    const ConsentStatus status = GetConsentStatus();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

PrivacyOptionsRequirementStatus ScriptedConsentSdk::GetPrivacyOptionsRequirementStatus() const {
    std::lock_guard lock(mutex_);
    return privacy_;
}

void ScriptedConsentSdk::LoadConsentForm(ConsentFormCompletion completion) {
    std::lock_guard lock(mutex_);
    ++loadRequests_;
    pendingLoads_.push_back(std::move(completion));
}

// Clears only the status and the choice. Queued completions, the form and privacy settings and the
// recorded requests stay, so a call made before a reset can still be completed after it.
void ScriptedConsentSdk::Reset() {
    std::lock_guard lock(mutex_);
    ++resets_;
    status_ = ConsentStatus::Unknown;
    choice_.reset();
}

void ScriptedConsentSdk::SetStatus(ConsentStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void ScriptedConsentSdk::SetChoice(std::optional<ConsentChoice> choice) {
    std::lock_guard lock(mutex_);
    choice_ = choice;
}

void ScriptedConsentSdk::SetFormAvailable(bool available) {
    std::lock_guard lock(mutex_);
    formAvailable_ = available;
}

void ScriptedConsentSdk::SetPrivacyOptionsRequirement(PrivacyOptionsRequirementStatus status) {
    std::lock_guard lock(mutex_);
    privacy_ = status;
}

std::vector<ConsentRequestParameters> ScriptedConsentSdk::UpdateRequests() const {
    std::lock_guard lock(mutex_);
    return updateRequests_;
}

int ScriptedConsentSdk::LoadRequestCount() const {
    std::lock_guard lock(mutex_);
    return loadRequests_;
}

int ScriptedConsentSdk::ShowCount() const {
    std::lock_guard lock(mutex_);
    return shows_;
}

int ScriptedConsentSdk::ResetCount() const {
    std::lock_guard lock(mutex_);
    return resets_;
}

// Takes the completion out under the lock but runs it after the lock is released, because it may
// call back into this object and would then block on mutex_. An empty completion still uses up its
// turn and returns true.
bool ScriptedConsentSdk::CompleteUpdate(std::optional<ConsentError> error) {
    ConsentCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (pendingUpdates_.empty()) return false;
        completion = std::move(pendingUpdates_.front());
        pendingUpdates_.pop_front();
    }
    if (completion) completion(std::move(error));
    return true;
}

bool ScriptedConsentSdk::CompleteLoad() {
    ConsentFormCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (pendingLoads_.empty()) return false;
        completion = std::move(pendingLoads_.front());
        pendingLoads_.pop_front();
    }
    ConsentForm::Hooks hooks;
    // Runs when the form is shown, not when it is loaded, and parks the dismissal for
    // CompleteShow.
    hooks.show = [this](ConsentForm&, ConsentCompletion onDismissed) {
        std::lock_guard lock(mutex_);
        ++shows_;
        pendingShows_.push_back(std::move(onDismissed));
    };
    if (completion) completion(std::make_shared<ConsentForm>(std::move(hooks)), std::nullopt);
    return true;
}

bool ScriptedConsentSdk::FailLoad(ConsentError error) {
    ConsentFormCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (pendingLoads_.empty()) return false;
        completion = std::move(pendingLoads_.front());
        pendingLoads_.pop_front();
    }
    if (completion) completion(nullptr, std::move(error));
    return true;
}

bool ScriptedConsentSdk::CompleteShow(std::optional<ConsentStatus> newStatus, std::optional<ConsentError> error) {
    ConsentCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (pendingShows_.empty()) return false;
        completion = std::move(pendingShows_.front());
        pendingShows_.pop_front();
        // Set before the completion runs, so a status read from inside it is the new one.
        if (newStatus) status_ = *newStatus;
    }
    if (completion) completion(std::move(error));
    return true;
}

bool ScriptedConsentSdk::CompleteShowWithAnswer(ConsentChoice choice) {
    {
        std::lock_guard lock(mutex_);
        // Checked before choice_ is touched, so a call with no show pending changes nothing.
        if (pendingShows_.empty()) return false;
        choice_ = choice;
    }
    return CompleteShow(ConsentStatus::Obtained);
}

}  // namespace dp::sdk
