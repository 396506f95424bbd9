#pragma once
// The consent service as the game runs it here. Whether consent is required comes from a
// region setting ("EEA" requires it); the form is drawn by the game from VisibleForm() and
// answered with Accept, Decline or Dismiss; the answer is kept in consent.json in the data
// directory, so a later run with an answer on file does not ask again.
//
// Completions go through the host dispatcher or, without one, wait for Update(). They never
// run inside the call that caused them.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/consent/ConsentSdk.h"
#include "sdk/consent/ConsentStore.h"
#include "sdk/host/SdkHost.h"

namespace dp::sdk {

struct LocalConsentSettings {
    std::filesystem::path dataDirectory;
    std::string region = "other";  // "EEA" (any case) requires consent
    bool offline = false;          // updates fail, as without a network
    std::string title = "Your privacy in Dolphin Park";
    std::string body =
        "We and our ad partners use data from this device to show ads that suit you and to measure them. "
        "You can change your choice later in the settings.";
    std::string acceptLabel = "Consent";
    std::string declineLabel = "Do not consent";
};

struct ConsentFormView {
    std::string title;
    std::string body;
    std::string acceptLabel;
    std::string declineLabel;
};

class LocalConsentSdk final : public ConsentSdk {
public:
    static constexpr int kErrorOffline = 2;
    static constexpr int kErrorNoForm = 3;
    static constexpr int kErrorNotUpdated = 4;
    static constexpr int kErrorFormShowing = 5;
    static constexpr int kErrorStorage = 6;

    explicit LocalConsentSdk(LocalConsentSettings settings, MainThreadDispatcher dispatcher = {});
    ~LocalConsentSdk() override;
    LocalConsentSdk(const LocalConsentSdk&) = delete;
    LocalConsentSdk& operator=(const LocalConsentSdk&) = delete;

    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCompletion completion) override;
    ConsentStatus GetConsentStatus() const override;
    std::optional<ConsentChoice> GetConsentChoice() const override { return StoredChoice(); }
    bool IsConsentFormAvailable() const override;
    bool CanRequestAds() const override;
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override;
    void LoadConsentForm(ConsentFormCompletion completion) override;
    void Reset() override;

    // Host side, main thread.
    void Update();  // delivers held completions when there is no dispatcher
    std::optional<ConsentFormView> VisibleForm() const;
    bool Accept();   // false when no form is up
    bool Decline();
    bool Dismiss();  // closes without an answer
    std::optional<ConsentChoice> StoredChoice() const;
    // Why the stored answer could not be read at construction; empty when it could.
    std::string StorageProblem() const;
    std::optional<ConsentRequestParameters> LastRequestParameters() const;

private:
    class Core;
    std::shared_ptr<Core> core_;
};

}  // namespace dp::sdk
