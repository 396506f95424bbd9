/*
 * Passes the first Show to the show hook and answers later ones with an error, through the
 * reportError hook if set, otherwise directly.
 */
#include "sdk/consent/ConsentForm.h"

#include <utility>

namespace dp::sdk {

ConsentForm::ConsentForm(Hooks hooks) : hooks_(std::move(hooks)) {}

void ConsentForm::Show(ConsentCompletion onDismissed) {
    // The exchange sets and tests the flag in one step, so of two simultaneous calls only one gets
    // past it.
    if (shown_.exchange(true)) {
        const ConsentError error{kErrorAlreadyUsed, "This consent form was already shown; load a new one"};
        if (hooks_.reportError) {
            hooks_.reportError(std::move(onDismissed), error);
        } else if (onDismissed) {
            onDismissed(error);
        }
        return;
    }
    if (hooks_.show) hooks_.show(*this, std::move(onDismissed));
}

}  // namespace dp::sdk
