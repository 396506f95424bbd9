/*
 * Runs the consent flow locally: an update decides from the configured region whether consent is
 * required, a form can then be loaded and shown, and the player's answer is stored for later runs.
 * State lives in a shared Core guarded by one mutex, and completions are posted through its
 * hand-off instead of being called directly. The expected order is update, load, show, then
 * Accept, Decline or Dismiss; loading before an update completes with an error. Update on this
 * class delivers pending completions and has nothing to do with the consent information update.
 */
#include "sdk/consent/LocalConsentSdk.h"

#include <utility>

#include "sdk/host/MainThreadHandOff.h"

namespace dp::sdk {

namespace {

// Accepts any mix of case, so "eea" and "Eea" both match. Letters are converted by ASCII
// arithmetic, independent of the locale: 'e' is 101 - 97 + 65 = 69, 'E'.
bool IsEea(const std::string& region) {
    if (region.size() != 3) return false;
    std::string upper = region;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == "EEA";
}

}  // namespace

// Held by shared_ptr so that forms can keep weak references to it and notice when the SDK is gone.
class LocalConsentSdk::Core : public std::enable_shared_from_this<Core> {
public:
    // The store is built from the settings member because settingsIn has been moved from; settings
    // must stay declared before store.
    Core(LocalConsentSettings settingsIn, MainThreadDispatcher dispatcher)
        : settings(std::move(settingsIn)), store(settings.dataDirectory), handOff(std::move(dispatcher)) {
        Result<std::optional<ConsentChoice>> read = store.Read();
        // A failed read leaves the choice empty, so the player counts as not having answered.
        if (read) choice = *read;
        storageProblem = read.error();
    }

    const LocalConsentSettings settings;
    const ConsentStore store;
    MainThreadHandOff handOff;

    mutable std::mutex mutex;
    std::optional<ConsentChoice> choice;
    std::string storageProblem;
    bool updated = false;
    bool requiresConsent = false;  // the effective region after the last update
    std::optional<ConsentRequestParameters> lastParameters;
    bool formVisible = false;
    ConsentCompletion onDismissed;

    // mutex held.
    ConsentStatus Status() const {
        // A known answer outranks the region: with a stored choice the status is Obtained even
        // before the first update, and also where consent isn't required. A decline counts as
        // Obtained too.
        if (choice) return ConsentStatus::Obtained;
        if (!updated) return ConsentStatus::Unknown;
        return requiresConsent ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }

    void Deliver(std::function<void()> task) { handOff.Post(std::move(task)); }

    void ShowForm(ConsentCompletion completion) {
        std::lock_guard lock(mutex);
        // Only one form is visible at a time. The newcomer gets the error, and the visible form
        // keeps its own completion.
        if (formVisible) {
            Deliver([completion] {
                if (completion) completion(ConsentError{kErrorFormShowing, "Another consent form is showing"});
            });
            return;
        }
        formVisible = true;
        onDismissed = std::move(completion);
    }

    // Closes the visible form, and returns false when there is none. An empty answer, as from
    // Dismiss, leaves the earlier choice and the file alone and completes without error.
    bool Answer(std::optional<ConsentChoice> answer) {
        ConsentCompletion completion;
        std::optional<ConsentError> error;
        {
            std::lock_guard lock(mutex);
            if (!formVisible) return false;
            formVisible = false;
            completion = std::move(onDismissed);
            // A moved-from std::function has an unspecified value, so it is cleared explicitly.
            onDismissed = nullptr;
            if (answer) {
                // The answer holds for this run even if it cannot be kept; the error tells why
                // the next run will ask again.
                choice = answer;
                if (Result<> kept = store.Write(*answer); !kept) {
                    error = ConsentError{kErrorStorage, "Could not keep the consent answer: " + kept.error()};
                }
            }
        }
        // Posted after the lock is released, with copies of all it needs.
        Deliver([completion, error] {
            if (completion) completion(error);
        });
        return true;
    }
};

LocalConsentSdk::LocalConsentSdk(LocalConsentSettings settings, MainThreadDispatcher dispatcher)
    : core_(std::make_shared<Core>(std::move(settings), std::move(dispatcher))) {}

// Closes the hand-off explicitly because a form hook running at this moment may keep Core alive a
// little longer.
LocalConsentSdk::~LocalConsentSdk() { core_->handOff.Close(); }

void LocalConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCompletion completion) {
    std::optional<ConsentError> error;
    {
        std::lock_guard lock(core_->mutex);
        core_->lastParameters = parameters;
        // Offline leaves the region and the updated flag as they were, so a result from an earlier
        // update stays in force.
        if (core_->settings.offline) {
            error = ConsentError{kErrorOffline, "Consent information could not be updated: no network connection"};
        } else {
            bool eea = IsEea(core_->settings.region);
            // Debug geography overrides the region both ways: region "EEA" with NotEea gives
            // false, while Disabled keeps the region's result.
            if (parameters.debugSettings) {
                if (parameters.debugSettings->geography == DebugGeography::Eea) eea = true;
                if (parameters.debugSettings->geography == DebugGeography::NotEea) eea = false;
            }
            core_->requiresConsent = eea;
            core_->updated = true;
        }
    }
    core_->Deliver([completion, error] {
        if (completion) completion(error);
    });
}

ConsentStatus LocalConsentSdk::GetConsentStatus() const {
    std::lock_guard lock(core_->mutex);
    return core_->Status();
}

bool LocalConsentSdk::IsConsentFormAvailable() const {
    std::lock_guard lock(core_->mutex);
    return core_->updated && core_->requiresConsent;  // forms exist for the consent region only
}

bool LocalConsentSdk::CanRequestAds() const {
    // GetConsentStatus takes the lock itself. Locking here as well would deadlock, since
    // std::mutex isn't recursive.
    const ConsentStatus status = GetConsentStatus();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

// Follows the region, not the answer, so it stays Required after the player has answered and the
// choice can be offered again.
PrivacyOptionsRequirementStatus LocalConsentSdk::GetPrivacyOptionsRequirementStatus() const {
    std::lock_guard lock(core_->mutex);
    if (!core_->updated) return PrivacyOptionsRequirementStatus::Unknown;
    return core_->requiresConsent ? PrivacyOptionsRequirementStatus::Required
                                  : PrivacyOptionsRequirementStatus::NotRequired;
}

void LocalConsentSdk::LoadConsentForm(ConsentFormCompletion completion) {
    std::optional<ConsentError> error;
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->updated) {
            error = ConsentError{kErrorNotUpdated, "Request a consent information update before loading a form"};
        } else if (!core_->requiresConsent) {
            error = ConsentError{kErrorNoForm, "No consent form is available for this region"};
        }
    }
    if (error) {
        core_->Deliver([completion, error] {
            if (completion) completion(nullptr, error);
        });
        return;
    }
    // A caller may keep the form longer than the SDK. The weak reference avoids keeping Core
    // alive; once it is gone both hooks do nothing, and the completion isn't called.
    std::weak_ptr<Core> weak = core_;
    ConsentForm::Hooks hooks;
    hooks.show = [weak](ConsentForm&, ConsentCompletion onDismissed) {
        if (auto core = weak.lock()) core->ShowForm(std::move(onDismissed));
    };
    hooks.reportError = [weak](ConsentCompletion onDismissed, ConsentError formError) {
        if (auto core = weak.lock()) {
            core->Deliver([onDismissed, formError] {
                if (onDismissed) onDismissed(formError);
            });
        }
    };
    auto form = std::make_shared<ConsentForm>(std::move(hooks));
    core_->Deliver([completion, form] {
        if (completion) completion(form, std::nullopt);
    });
}

void LocalConsentSdk::Reset() {
    std::lock_guard lock(core_->mutex);
    core_->choice.reset();
    // requiresConsent may keep its old value, since its readers check updated first. A new
    // information update is needed before a form can load again.
    core_->updated = false;
    core_->storageProblem = core_->store.Erase().error();
}

void LocalConsentSdk::Update() { core_->handOff.DeliverPending(); }

std::optional<ConsentFormView> LocalConsentSdk::VisibleForm() const {
    std::lock_guard lock(core_->mutex);
    if (!core_->formVisible) return std::nullopt;
    const auto& s = core_->settings;
    return ConsentFormView{s.title, s.body, s.acceptLabel, s.declineLabel};
}

bool LocalConsentSdk::Accept() { return core_->Answer(ConsentChoice::Accepted); }
bool LocalConsentSdk::Decline() { return core_->Answer(ConsentChoice::Declined); }
bool LocalConsentSdk::Dismiss() { return core_->Answer(std::nullopt); }

std::optional<ConsentChoice> LocalConsentSdk::StoredChoice() const {
    std::lock_guard lock(core_->mutex);
    return core_->choice;
}

// Reflects the read at construction or the latest Reset; a failed save is reported through the
// form's completion instead.
std::string LocalConsentSdk::StorageProblem() const {
    std::lock_guard lock(core_->mutex);
    return core_->storageProblem;
}

std::optional<ConsentRequestParameters> LocalConsentSdk::LastRequestParameters() const {
    std::lock_guard lock(core_->mutex);
    return core_->lastParameters;
}

}  // namespace dp::sdk
