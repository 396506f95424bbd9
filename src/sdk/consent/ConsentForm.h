#pragma once
// A loaded consent form. It can be shown once; the completion runs when the player
// dismisses it. A second show completes with an error.

#include <atomic>
#include <functional>
#include <memory>

#include "sdk/consent/ConsentTypes.h"

namespace dp::sdk {

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
public:
    static constexpr int kErrorAlreadyUsed = 10;

    // What showing does is the making SDK's; `reportError` delivers a completion error the
    // way that SDK delivers its completions.
    struct Hooks {
        std::function<void(ConsentForm& form, ConsentCompletion onDismissed)> show;
        std::function<void(ConsentCompletion completion, ConsentError error)> reportError;
    };

    explicit ConsentForm(Hooks hooks);
    ConsentForm(const ConsentForm&) = delete;
    ConsentForm& operator=(const ConsentForm&) = delete;

    void Show(ConsentCompletion onDismissed);
    bool WasShown() const { return shown_; }

private:
    Hooks hooks_;
    std::atomic<bool> shown_{false};
};

}  // namespace dp::sdk
