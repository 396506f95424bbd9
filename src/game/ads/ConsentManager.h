#pragma once
// Gathers the player's consent for advertising through the consent service. On its first
// frame it refreshes the consent information; when a form is available it loads it, and
// shows it while the status is "required". After the player dismisses the form it loads a
// fresh one, shown again only while the status is still "required". The first error ends
// the flow for this run (one error line); ads are not held back by it.
//
// Each time the consent state may have changed (information refreshed or failed to refresh,
// form dismissed) the mediation manager is told whether consent is given, so the mediation
// SDK hears the answer the player actually gave.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/MainThreadHandOver.h"
#include "sdk/consent/ConsentSdk.h"

namespace dp::game {

class ConsentManager : public Component {
public:
    // Consent counts as given only when the player accepted or consent is not required;
    // a decline, no answer yet or an unknown state is consent withheld.
    static bool IsConsentGiven(sdk::ConsentStatus status, std::optional<sdk::ConsentChoice> choice);
    // What the registered consent service says now; false without one.
    static bool ConsentGivenNow(const World& world);

    void OnConsentInfoUpdated(std::optional<sdk::ConsentError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::ConsentError> error);
    void OnShowForm(std::optional<sdk::ConsentError> error);

    const std::shared_ptr<sdk::ConsentForm>& ConsentForm() const { return _consentForm; }
    std::string ComponentName() const override { return "ConsentManager"; }

protected:
    void OnCreate() override;
    void Start() override;

private:
    sdk::ConsentSdk* Sdk() const;
    void PublishConsent(bool given) const;

    std::shared_ptr<sdk::ConsentForm> _consentForm;
    MainThreadHandOver handOver_;
};

}  // namespace dp::game
