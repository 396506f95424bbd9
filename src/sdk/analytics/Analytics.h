#pragma once
// The first analytics service: custom events (name only, or with ordered text fields),
// progression events and ad-revenue tracking. Initialise() needs no arguments: the game's
// identifier and key are the implementation's own configuration.

#include <string>
#include <string_view>

#include "sdk/analytics/EventRecord.h"

namespace dp::sdk {

// The service's ad types; their names are sent as text.
enum class AdType { Interstitial = 0, Reward = 1, Banner = 2 };
std::string_view AdTypeName(AdType type);  // "Interstitial", "Reward", "Banner"

enum class ProgressionStatus { Started, Completed, Failed };
std::string_view ProgressionStatusName(ProgressionStatus status);  // "Started", "Completed", "Failed"

class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void Initialize() = 0;
    // Raised by Initialize(); the game tests it to initialise only once.
    virtual bool IsInitialized() const = 0;
    // True once initialisation has completed; ad reports before that are the game's to drop.
    virtual bool HasFinishedInitializing() const = 0;

    virtual void NewCustomEvent(const std::string& name) = 0;
    virtual void NewCustomEvent(const std::string& name, const StringFields& fields) = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& environment,
                                     const std::string& stage) = 0;
    virtual void TrackAdEvent(AdType type, const std::string& provider, const std::string& adUnit,
                              double revenue) = 0;
};

}  // namespace dp::sdk
