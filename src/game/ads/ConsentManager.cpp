/*
 * Runs the consent flow as a chain of callbacks: refresh the information, load a form, show it if
 * an answer is required, then load again after dismissal. Service callbacks pass through the
 * main-thread hand-over and check that the component still exists before they touch it. The
 * mediation manager is told the consent state after the refresh and after each dismissal, before
 * any later step can end the chain.
 */
#include "game/ads/ConsentManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/ads/MaxAdsManagerWrapper.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {

bool ConsentManager::IsConsentGiven(sdk::ConsentStatus status, std::optional<sdk::ConsentChoice> choice) {
    if (status == sdk::ConsentStatus::NotRequired) return true;
    // An empty choice compares unequal to Accepted, so Obtained without a recorded choice yields
    // false, just as Obtained with a decline does.
    return status == sdk::ConsentStatus::Obtained && choice == sdk::ConsentChoice::Accepted;
}

bool ConsentManager::ConsentGivenNow(const World& world) {
    const sdk::ConsentSdk* sdk = world.Service<sdk::ConsentSdk>();
    return sdk != nullptr && IsConsentGiven(sdk->GetConsentStatus(), sdk->GetConsentChoice());
}

void ConsentManager::OnCreate() { handOver_ = MainThreadHandOver(GetWorld()); }

sdk::ConsentSdk* ConsentManager::Sdk() const { return GetWorld().Service<sdk::ConsentSdk>(); }

void ConsentManager::PublishConsent(bool given) const {
    // With no mediation manager alive the value is dropped; it is not kept for later.
    if (MaxAdsManagerWrapper* mediation = MaxAdsManagerWrapper::Instance.Get()) mediation->SetUserConsent(given);
}

void ConsentManager::Start() {
    sdk::ConsentSdk* sdk = FindSdkService<sdk::ConsentSdk>(GetWorld(), ComponentName());
    if (sdk == nullptr) return;
    sdk::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    Ref<ConsentManager> self(this);
    // Copied so that the callback can reach the main thread without reading this component, which
    // may be gone by then.
    const MainThreadHandOver handOver = handOver_;
    sdk->RequestConsentInfoUpdate(parameters, [self, handOver](std::optional<sdk::ConsentError> error) {
        handOver.Run([self, error] {
            if (ConsentManager* me = self.Get()) me->OnConsentInfoUpdated(error);
        });
    });
}

void ConsentManager::OnConsentInfoUpdated(std::optional<sdk::ConsentError> error) {
    if (error) {
        // Without current information the answer on file may no longer hold.
        PublishConsent(false);
        Log::Error(sdk::DescribeConsentError(*error));
        return;
    }
    // Published before the form check, so an answer already on file reaches mediation even when no
    // form is available.
    PublishConsent(ConsentGivenNow(GetWorld()));
    sdk::ConsentSdk* sdk = Sdk();
    if (sdk == nullptr || !sdk->IsConsentFormAvailable()) return;
    LoadConsentForm();
}

void ConsentManager::LoadConsentForm() {
    sdk::ConsentSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    Ref<ConsentManager> self(this);
    const MainThreadHandOver handOver = handOver_;
    sdk->LoadConsentForm(
        [self, handOver](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::ConsentError> error) {
            handOver.Run([self, form = std::move(form), error] {
                if (ConsentManager* me = self.Get()) me->OnLoadConsentForm(form, error);
            });
        });
}

void ConsentManager::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::ConsentError> error) {
    if (error) {
        Log::Error(sdk::DescribeConsentError(*error));
        return;
    }
    _consentForm = std::move(form);
    sdk::ConsentSdk* sdk = Sdk();
    // The form is stored but not shown unless the status is Required. This test is what ends the
    // cycle of showing and reloading: once an answer moves the status on, the reloaded form just
    // stays in _consentForm.
    if (sdk == nullptr || !_consentForm || sdk->GetConsentStatus() != sdk::ConsentStatus::Required) return;
    Ref<ConsentManager> self(this);
    const MainThreadHandOver handOver = handOver_;
    _consentForm->Show([self, handOver](std::optional<sdk::ConsentError> showError) {
        handOver.Run([self, showError] {
            if (ConsentManager* me = self.Get()) me->OnShowForm(showError);
        });
    });
}

void ConsentManager::OnShowForm(std::optional<sdk::ConsentError> error) {
    // The player may have answered even when the dismissal reports an error.
    PublishConsent(ConsentGivenNow(GetWorld()));
    if (error) {
        Log::Error(sdk::DescribeConsentError(*error));
        return;
    }
    // The form just shown is replaced by a newly loaded one; OnLoadConsentForm decides whether
    // that one appears.
    LoadConsentForm();
}

}  // namespace dp::game
