#pragma once
// What a local ad SDK needs from the program that runs it: a way onto the main thread,
// the phone's background/foreground moments, and somewhere to write diagnostics.

#include <functional>

#include "sdk/host/SdkHost.h"

namespace dp::sdk {

struct AdSdkHost {
    // Without one, the SDK keeps its main-thread notifications and delivers them at the end
    // of its next Update call. Either way a notification never runs inside the call that
    // caused it.
    MainThreadDispatcher dispatcher;
    // A full-screen ad covers the app the way a phone's ad activity does: the host hears
    // "going to the background" when it opens and "back in the foreground" when it closes.
    // Both are called directly, on the thread that opened or closed the ad (the one calling
    // Show or Update), not through the dispatcher: a host that stops its loop while the ad
    // is up holds its dispatched work until it is back.
    std::function<void()> onAppBackground;
    std::function<void()> onAppForeground;
    // Diagnostics. Ad-unit ids and keys are never written here.
    SdkLogFunction log;
    // Worker-thread notifications raised by an Update still run on the worker, but Update
    // returns only once they have run. Loads that their handlers start then begin at the
    // same ticked time on every run, so headless runs repeat exactly. Turn it off to let
    // the worker race the main loop as a phone SDK's threads do.
    bool settleWorkerInUpdate = true;
};

}  // namespace dp::sdk
