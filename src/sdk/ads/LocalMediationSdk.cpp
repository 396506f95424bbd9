/*
 * Simulates an ad SDK on top of a LocalAdSimulator, with a thin outer class forwarding to a shared
 * Core that holds the state. Requests are accepted once initialisation is done; a load draws its
 * outcome at once, then a simulator timer applies it and a notification is queued for the main
 * thread. Full-screen ads live in slots that one successful show uses up, while banners and
 * rectangles are views that reload themselves until destroyed. Update drives it: it advances the
 * simulator, optionally waits for the worker, then delivers queued notifications. Earned rewards
 * bypass that queue and are raised on the worker thread. Slots and views are guarded by one
 * non-recursive mutex, and callbacks hold weak pointers to the Core.
 */
#include "sdk/ads/LocalMediationSdk.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "sdk/ads/LocalAdSimulator.h"
#include "sdk/host/MainThreadHandOff.h"
#include "sdk/host/WorkQueue.h"

namespace dp::sdk {

namespace {

// Passed to the simulator with the initialisation and load draws, and used as the first part of
// the name for view revenue draws. The log prefixes are separate literals, so changing this does
// not change them.
constexpr const char* kSdkName = "mediation";
// Used for banners that are not adaptive; an adaptive one reports width 0 with fullWidth set but
// keeps the height below.
constexpr int kBannerWidthDp = 320;
constexpr int kBannerHeightDp = 50;
constexpr int kMRecWidthDp = 300;
constexpr int kMRecHeightDp = 250;

// Moves forward only, NotStarted to Initializing to Done; nothing here sets it back.
enum class InitState { NotStarted, Initializing, Done };

using SlotKey = std::pair<AdFormat, std::string>;

// Lower-case display name for log text. Only A to Z are changed, independent of the locale: 'B' is
// 66, and 66 - 65 + 97 gives 98, 'b'.
std::string FormatName(AdFormat format) {
    std::string name(AdFormatDisplayName(format));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

}  // namespace

// Must be owned by a shared_ptr, since timers and queued tasks reach it through weak_from_this. A
// task that fires after the Core is gone fails to lock its pointer and does nothing.
class LocalMediationSdk::Core : public std::enable_shared_from_this<Core> {
public:
    // Members are initialised in declaration order, so host has to stay declared before handOff,
    // which reads host.dispatcher from the member after hostIn was moved from.
    Core(AdProfile profile, AdSdkHost hostIn, std::uint64_t seed)
        : simulator(std::move(profile), seed), host(std::move(hostIn)), handOff(host.dispatcher) {}

    MediationEvents events;
    LocalAdSimulator simulator;
    const AdSdkHost host;
    MainThreadHandOff handOff;
    // Consent and the two states below are atomic because they are read without taking mutex_.
    std::atomic<bool> consent{false};
    std::atomic<InitState> initState{InitState::NotStarted};
    // Set by the outer destructor and read by reward tasks on the worker thread, so that late ones
    // raise nothing.
    std::atomic<bool> shutdown{false};

    void SetKey(const std::string& key) {
        std::lock_guard lock(mutex_);
        sdkKey_ = key;
    }

    // Without a key the state stays NotStarted, so the call can be repeated after SetKey. Once a
    // call has got through, later ones return silently and raise no second notification.
    void Initialize() {
        {
            std::lock_guard lock(mutex_);
            if (sdkKey_.empty()) {
                Log(SdkLogLevel::Error, "mediation: no SDK key set; initialisation not started");
                return;
            }
        }
        InitState expected = InitState::NotStarted;
        // The exchange lets a single caller move from NotStarted to Initializing, even if two
        // calls passed the key check.
        if (!initState.compare_exchange_strong(expected, InitState::Initializing)) return;
        Log(SdkLogLevel::Info, "mediation: initialising");
        // A strong pointer here would make a cycle, as the Core owns the simulator that keeps this
        // callback.
        simulator.After(simulator.DrawInitSeconds(kSdkName), [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            // Done is set before the notification is queued, so a handler of `initialized` can
            // load ads straight away.
            self->initState = InitState::Done;
            self->Log(SdkLogLevel::Info, "mediation: SDK initialised");
            self->OnMain([](Core& core) {
                // Consent is read when the task runs, not when it is queued, so a change made in
                // between is what the handler sees.
                MediationSdkConfiguration configuration{core.consent.load()};
                core.events.initialized.Invoke(configuration);
            });
        });
    }

    // Returns a reference into the Core's events, so handlers subscribed through Events() are the
    // ones invoked.
    MediationAdEvents& EventsFor(AdFormat format) {
        switch (format) {
            case AdFormat::Interstitial: return events.interstitial;
            case AdFormat::Rewarded: return events.rewarded;
            case AdFormat::AppOpen: return events.appOpen;
            case AdFormat::Banner: return events.banner;
            case AdFormat::MRec: return events.mrec;
            case AdFormat::RewardedInterstitial: break;
        }
        return events.interstitial;  // not a mediation format; callers never pass it
    }

    // Ends in `loaded` or `loadFailed`, except when the unit already has a slot: that call is
    // dropped without a notification or a new draw. Refusals are also queued, so a handler does
    // not run inside this call.
    void Load(AdFormat format, const std::string& adUnitId) {
        if (!CanServe(format, adUnitId, "load")) {
            OnMain([format, adUnitId, error = RefusalError(adUnitId)](Core& core) {
                core.EventsFor(format).loadFailed.Invoke(adUnitId, error);
            });
            return;
        }
        std::lock_guard lock(mutex_);
        const SlotKey key{format, adUnitId};
        if (slots_.count(key)) return;  // already loading or ready: one ad per unit
        // The result is fixed here, at request time; the timer only delays when it becomes known.
        const auto outcome = simulator.DrawLoad(kSdkName, format, adUnitId);
        // The slot goes in, not yet ready, before the timer starts: FinishLoad drops an outcome
        // whose slot is missing, and a repeated Load is recognised by it.
        slots_[key] = Slot{};
        simulator.After(outcome.latencySeconds, [weak = weak_from_this(), key, outcome] {
            if (auto self = weak.lock()) self->FinishLoad(key, outcome);
        });
    }

    // A unit that is still loading counts as not ready, the same as one never requested.
    bool IsReady(AdFormat format, const std::string& adUnitId) const {
        if (initState != InitState::Done) return false;
        std::lock_guard lock(mutex_);
        const auto it = slots_.find(SlotKey{format, adUnitId});
        return it != slots_.end() && it->second.ready;
    }

    // Either queues `displayFailed`, or uses up the slot and queues `displayed` followed by
    // `revenuePaid`. The slot is looked up, shown and erased under one lock, so the same ad cannot
    // be taken twice.
    void Show(AdFormat format, const std::string& adUnitId, const MediationShowOptions& options) {
        // Failures before a ready slot is found report this partial record, with just the unit and
        // format filled in.
        MediationAdInfo info;
        info.adUnitIdentifier = adUnitId;
        info.adFormat = std::string(MediationFormatText(format));
        if (!CanServe(format, adUnitId, "show")) {
            FailDisplay(format, adUnitId, RefusalError(adUnitId), info);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            const auto it = slots_.find(SlotKey{format, adUnitId});
            if (it == slots_.end() || !it->second.ready) {
                Log(SdkLogLevel::Warning, "mediation: " + FormatName(format) + " show requested but none is ready");
                FailDisplay(format, adUnitId, {kErrorNotReady, "No ad is ready to show"}, info);
                return;
            }
            // A copy, because the slot is erased below while the callbacks and notifications still
            // need the record.
            info = it->second.info;
            info.placement = options.placement;
            LocalAdSimulator::FullScreenShow show;
            show.format = format;
            show.networkName = info.networkName;
            auto weak = weak_from_this();
            // Other formats leave onRewardEarned unset, so they earn nothing.
            if (format == AdFormat::Rewarded) {
                show.onRewardEarned = [weak, adUnitId, info] {
                    if (auto self = weak.lock()) self->DeliverReward(adUnitId, info);
                };
            }
            show.onClosed = [weak, format, adUnitId, info](bool) {
                auto self = weak.lock();
                if (!self) return;
                self->Log(SdkLogLevel::Info, "mediation: " + FormatName(format) + " closed");
                self->OnMain([format, adUnitId, info](Core& core) { core.EventsFor(format).hidden.Invoke(adUnitId, info); });
                // Straight to the host: its main-thread queue waits while the game is paused.
                if (self->host.onAppForeground) self->host.onAppForeground();
            };
            // On refusal the slot is left in place: the ad stays ready and can be shown once the
            // current one has closed.
            if (!simulator.BeginFullScreen(std::move(show))) {
                Log(SdkLogLevel::Warning, "mediation: " + FormatName(format) + " show refused: another ad is showing");
                FailDisplay(format, adUnitId, {kErrorAlreadyShowing, "Another ad is already showing"}, info);
                return;
            }
            slots_.erase(it);  // an ad is shown once
            // Remembered for Click, which has to name the ad on screen after its slot is gone.
            showing_ = SlotKey{format, adUnitId};
            showingInfo_ = info;
        }
        Log(SdkLogLevel::Info, "mediation: showing " + FormatName(format) + " from " + info.networkName);
        // Called directly and outside the lock scope, so a host that calls back into the SDK from
        // here does not block on mutex_.
        if (host.onAppBackground) host.onAppBackground();
        OnMain([format, adUnitId, info](Core& core) {
            // Both go out in one task, which fixes their order. The revenue is the amount drawn
            // when the ad was loaded.
            core.EventsFor(format).displayed.Invoke(adUnitId, info);
            core.EventsFor(format).revenuePaid.Invoke(adUnitId, info);
        });
    }

    // Copies the key and record into the task, so a click still names the right ad if another one
    // is shown before delivery.
    bool Click() {
        if (!simulator.IsFullScreenShowing()) return false;
        std::lock_guard lock(mutex_);
        OnMain([key = showing_, info = showingInfo_](Core& core) {
            core.EventsFor(key.first).clicked.Invoke(key.second, info);
        });
        return true;
    }

    // Views (banners and rectangles).
    void CreateView(AdFormat format, const std::string& adUnitId, MediationAdPosition position) {
        if (!CanServe(format, adUnitId, "create")) return;
        std::lock_guard lock(mutex_);
        const SlotKey key{format, adUnitId};
        auto it = views_.find(key);
        if (it != views_.end()) simulator.Cancel(it->second.timer);  // creating again replaces the view
        View view;
        view.position = position;
        // Identifies this particular view under a key that may be reused. If the first view has
        // generation 1 and its replacement 2, a late outcome carrying 1 no longer matches and is
        // dropped.
        view.generation = ++lastGeneration_;
        // Must be stored before StartViewLoad, which reads the generation back from the map.
        views_[key] = view;
        StartViewLoad(key);
    }

    // Kept by ad-unit id apart from the views, so it can be set before creation and outlasts
    // destruction. VisibleViews looks it up on each call, so a change applies to an existing view
    // too.
    void SetExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
        std::lock_guard lock(mutex_);
        extraParameters_[adUnitId][key] = value;
    }

    void SetViewShown(AdFormat format, const std::string& adUnitId, bool shown) {
        std::lock_guard lock(mutex_);
        const SlotKey key{format, adUnitId};
        auto it = views_.find(key);
        if (it == views_.end()) {
            Log(SdkLogLevel::Warning, "mediation: " + FormatName(format) + (shown ? " show" : " hide") +
                                          " requested before the view was created");
            return;
        }
        // Must be worked out before shown is overwritten. Showing a visible view again pays
        // nothing, while hiding and showing a loaded one pays again; a view shown before its ad
        // arrives is paid in FinishViewLoad.
        const bool becomesVisible = shown && !it->second.shown && it->second.loaded;
        it->second.shown = shown;
        if (becomesVisible) PayView(key, it->second);
    }

    // Cancels the pending load or refresh, then removes the view. Destroying an unknown view does
    // nothing.
    void DestroyView(AdFormat format, const std::string& adUnitId) {
        std::lock_guard lock(mutex_);
        auto it = views_.find(SlotKey{format, adUnitId});
        if (it == views_.end()) return;
        simulator.Cancel(it->second.timer);
        views_.erase(it);
    }

    // A view appears here only when it is both shown and loaded, so ShowBanner before the first
    // fill yields no overlay yet.
    std::vector<AdViewOverlay> VisibleViews() const {
        std::lock_guard lock(mutex_);
        std::vector<AdViewOverlay> visible;
        for (const auto& [key, view] : views_) {
            if (!view.shown || !view.loaded) continue;
            AdViewOverlay overlay;
            overlay.format = key.first;
            overlay.anchor = AnchorOf(view.position);
            overlay.positionName = std::string(PositionName(view.position));
            overlay.networkName = view.info.networkName;
            if (key.first == AdFormat::MRec) {
                overlay.widthDp = kMRecWidthDp;
                overlay.heightDp = kMRecHeightDp;
            } else {
                overlay.fullWidth = IsAdaptive(key.second);
                overlay.widthDp = overlay.fullWidth ? 0 : kBannerWidthDp;
                overlay.heightDp = kBannerHeightDp;
            }
            visible.push_back(overlay);
        }
        return visible;
    }

    // Raised with mutex_ held as often as not: the hand-off never runs a task in the call.
    void OnMain(std::function<void(Core&)> task) {
        handOff.Post([weak = weak_from_this(), task = std::move(task)] {
            if (auto self = weak.lock()) task(*self);
        });
    }

    // The host's log function is optional. Some callers hold mutex_, so it must not call back into
    // methods that lock it.
    void Log(SdkLogLevel level, const std::string& text) const {
        if (host.log) host.log(level, text);
    }

private:
    // The presence of a slot means loading or ready, told apart by the flag; a failed load or a
    // successful show removes it.
    struct Slot {
        bool ready = false;
        MediationAdInfo info;
    };
    struct View {
        MediationAdPosition position = MediationAdPosition::TopCenter;
        bool shown = false;
        bool loaded = false;
        MediationAdInfo info;
        // Holds the load timer or the refresh timer, whichever was started last. Each starts the
        // other when it fires, so cancelling this one id stops the cycle.
        LocalAdSimulator::TimerId timer = 0;
        std::uint64_t generation = 0;
    };

    // Logs the reason for a refusal. It reads no guarded state, so it needs no lock.
    bool CanServe(AdFormat format, const std::string& adUnitId, const char* what) const {
        if (adUnitId.empty()) {
            Log(SdkLogLevel::Warning, "mediation: " + FormatName(format) + " " + what + " ignored: empty ad-unit id");
            return false;
        }
        if (initState != InitState::Done) {
            Log(SdkLogLevel::Warning, "mediation: " + FormatName(format) + " " + what + " before initialisation");
            return false;
        }
        return true;
    }

    // Meant for use after CanServe returned false. It tests the empty id first, as CanServe does,
    // so an empty id before initialisation gives kErrorInvalidAdUnit in both the log and the
    // error.
    MediationErrorInfo RefusalError(const std::string& adUnitId) const {
        if (adUnitId.empty()) return {kErrorInvalidAdUnit, "Invalid ad-unit id"};
        return {kErrorNotInitialized, "SDK not initialised"};
    }

    // Only queues the failure, which is why Show can call it while holding mutex_.
    void FailDisplay(AdFormat format, const std::string& adUnitId, MediationErrorInfo error, MediationAdInfo info) {
        OnMain([format, adUnitId, error = std::move(error), info = std::move(info)](Core& core) {
            core.EventsFor(format).displayFailed.Invoke(adUnitId, error, info);
        });
    }

    void FinishLoad(const SlotKey& key, const LocalAdSimulator::LoadOutcome& outcome) {
        const auto& [format, adUnitId] = key;
        MediationAdInfo info;
        {
            std::lock_guard lock(mutex_);
            auto it = slots_.find(key);
            if (it == slots_.end()) return;
            if (!outcome.filled) {
                // Removing the slot lets the game request this unit again; a slot left behind
                // would make later loads return early.
                slots_.erase(it);
            } else {
                it->second.ready = true;
                it->second.info = MakeInfo(format, adUnitId, outcome);
                // Copied out so that the log call and the notification below work without the
                // lock.
                info = it->second.info;
            }
        }
        if (!outcome.filled) {
            Log(SdkLogLevel::Info, "mediation: " + FormatName(format) + " load failed (" +
                                       std::to_string(outcome.error.code) + " " + outcome.error.message + ")");
            // The init-captures are needed because C++17 lambdas cannot capture structured
            // bindings directly. They also give the task its own copies, as the key belongs to the
            // timer callback.
            OnMain([format = format, adUnitId = adUnitId, error = MediationErrorInfo{outcome.error.code, outcome.error.message}](
                       Core& core) { core.EventsFor(format).loadFailed.Invoke(adUnitId, error); });
            return;
        }
        Log(SdkLogLevel::Info, "mediation: " + FormatName(format) + " loaded from " + info.networkName);
        OnMain([format = format, adUnitId = adUnitId, info](Core& core) {
            core.EventsFor(format).loaded.Invoke(adUnitId, info);
        });
    }

    // Needs mutex_ held, because it advances lastCreative_. Slots and views share that counter, so
    // the first two filled loads get "creative-1" and "creative-2" whatever their formats.
    MediationAdInfo MakeInfo(AdFormat format, const std::string& adUnitId,
                             const LocalAdSimulator::LoadOutcome& outcome) {
        MediationAdInfo info;
        info.adUnitIdentifier = adUnitId;
        info.adFormat = std::string(MediationFormatText(format));
        info.networkName = outcome.networkName;
        info.networkPlacement = "local-" + std::string(AdFormatKey(format));
        info.creativeIdentifier = "creative-" + std::to_string(++lastCreative_);
        info.revenue = outcome.revenueUsd;
        info.revenuePrecision = "estimated";
        return info;
    }

    // Posts to the worker rather than through OnMain, so handlers of this event run on another
    // thread than the rest and must guard what they share.
    void DeliverReward(const std::string& adUnitId, const MediationAdInfo& info) {
        Log(SdkLogLevel::Info, "mediation: reward earned");
        worker.Post([weak = weak_from_this(), adUnitId, info] {
            auto self = weak.lock();
            // Checked on the worker just before raising, since shutdown may have begun while the
            // task was waiting.
            if (!self || self->shutdown) return;
            self->events.rewardedReceivedReward.Invoke(adUnitId, MediationReward{"reward", 1}, info);
        });
    }

    // mutex_ held.
    void StartViewLoad(const SlotKey& key) {
        // Operator[] would create a missing entry, so callers make sure the view exists first.
        View& view = views_[key];
        const auto outcome = simulator.DrawLoad(kSdkName, key.first, key.second);
        view.timer = simulator.After(outcome.latencySeconds, [weak = weak_from_this(), key, generation = view.generation, outcome] {
            if (auto self = weak.lock()) self->FinishViewLoad(key, generation, outcome);
        });
    }

    // Applies one load and schedules the next step, whether the view is shown or hidden. For
    // example, with a refresh of 30 seconds and a latency of 2, ads arrive at 2, 34 and 66
    // seconds. An empty result leaves loaded and info alone, so an earlier ad stays up.
    void FinishViewLoad(const SlotKey& key, std::uint64_t generation, const LocalAdSimulator::LoadOutcome& outcome) {
        const auto& [format, adUnitId] = key;
        std::lock_guard lock(mutex_);
        auto it = views_.find(key);
        if (it == views_.end() || it->second.generation != generation) return;  // destroyed or replaced
        View& view = it->second;
        const double refresh = simulator.Profile().bannerRefreshSeconds;
        if (!outcome.filled) {
            // Views retry by themselves, as a phone SDK's auto-refreshing views do.
            view.timer = simulator.After(refresh, [weak = weak_from_this(), key, generation] {
                auto self = weak.lock();
                if (!self) return;
                std::lock_guard relock(self->mutex_);
                auto again = self->views_.find(key);
                // The view may have been replaced while waiting; without the generation check the
                // old timer would start a second load cycle on the new view.
                if (again != self->views_.end() && again->second.generation == generation) self->StartViewLoad(key);
            });
            OnMain([format = format, adUnitId = adUnitId, error = MediationErrorInfo{outcome.error.code, outcome.error.message}](
                            Core& core) { core.EventsFor(format).loadFailed.Invoke(adUnitId, error); });
            return;
        }
        // `loaded` is raised for the first fill of a view; later refreshes replace the ad without
        // it.
        const bool firstLoad = !view.loaded;
        view.loaded = true;
        view.info = MakeInfo(format, adUnitId, outcome);
        if (firstLoad) {
            OnMain([format = format, adUnitId = adUnitId, info = view.info](Core& core) {
                core.EventsFor(format).loaded.Invoke(adUnitId, info);
            });
        }
        // A refresh on a visible view is a new impression and is paid; on a hidden view payment
        // waits until it is shown.
        if (view.shown) PayView(key, view);
        view.timer = simulator.After(refresh, [weak = weak_from_this(), key, generation] {
            auto self = weak.lock();
            if (!self) return;
            std::lock_guard relock(self->mutex_);
            auto again = self->views_.find(key);
            if (again != self->views_.end() && again->second.generation == generation) self->StartViewLoad(key);
        });
    }

    // mutex_ held: an impression of a visible view is paid.
    void PayView(const SlotKey& key, View& view) {
        // Overwrites the amount drawn with the load, so `loaded` and `revenuePaid` can carry
        // different revenue for the same ad. For a unit "top" the draw is named
        // "mediation/view/top".
        view.info.revenue = simulator.DrawRevenueUsd(key.first, std::string(kSdkName) + "/view/" + key.second);
        OnMain([format = key.first, adUnitId = key.second, info = view.info](Core& core) {
            core.EventsFor(format).revenuePaid.Invoke(adUnitId, info);
        });
    }

    // Reads extraParameters_ without locking, so the caller must hold mutex_. The match is exact:
    // "True" or "1" leaves the banner at its fixed width.
    bool IsAdaptive(const std::string& adUnitId) const {
        const auto it = extraParameters_.find(adUnitId);
        if (it == extraParameters_.end()) return false;
        const auto param = it->second.find("adaptive_banner");
        return param != it->second.end() && param->second == "true";
    }

    // Not recursive: the methods that lock it must not be called while it is held.
    mutable std::mutex mutex_;
    std::string sdkKey_;
    // Keyed by format and unit together, so the same id used for two formats has two independent
    // ads.
    std::map<SlotKey, Slot> slots_;
    std::map<SlotKey, View> views_;
    std::map<std::string, std::map<std::string, std::string>> extraParameters_;
    std::uint64_t lastGeneration_ = 0;
    std::uint64_t lastCreative_ = 0;
    SlotKey showing_;
    MediationAdInfo showingInfo_;

public:
    WorkQueue worker;  // last member: destroyed first, before anything its tasks touch
};

LocalMediationSdk::LocalMediationSdk(AdProfile profile, AdSdkHost host, std::optional<std::uint64_t> seed) {
    // Read before the profile is moved from in the next statement.
    const std::uint64_t effectiveSeed = seed.value_or(profile.seed);
    core_ = std::make_shared<Core>(std::move(profile), std::move(host), effectiveSeed);
}

// The flag goes first, so reward tasks that start while the hand-off is closing and the worker is
// stopping return without raising anything.
LocalMediationSdk::~LocalMediationSdk() {
    core_->shutdown = true;
    core_->handOff.Close();
    core_->worker.Stop();
}

// The reference points into the Core and must not be used after this object is destroyed.
MediationEvents& LocalMediationSdk::Events() { return core_->events; }

// Changes only what HasUserConsent and the `initialized` notification report; loads and shows do
// not consult it.
void LocalMediationSdk::SetHasUserConsent(bool hasConsent) {
    core_->consent = hasConsent;
    core_->Log(SdkLogLevel::Info, std::string("mediation: user consent ") + (hasConsent ? "given" : "withheld"));
}

bool LocalMediationSdk::HasUserConsent() const { return core_->consent; }
void LocalMediationSdk::SetSdkKey(const std::string& sdkKey) { core_->SetKey(sdkKey); }
void LocalMediationSdk::InitializeSdk() { core_->Initialize(); }
bool LocalMediationSdk::IsInitialized() const { return core_->initState == InitState::Done; }

void LocalMediationSdk::LoadInterstitial(const std::string& id) { core_->Load(AdFormat::Interstitial, id); }
bool LocalMediationSdk::IsInterstitialReady(const std::string& id) const { return core_->IsReady(AdFormat::Interstitial, id); }
void LocalMediationSdk::ShowInterstitial(const std::string& id, const MediationShowOptions& options) {
    core_->Show(AdFormat::Interstitial, id, options);
}
void LocalMediationSdk::LoadRewardedAd(const std::string& id) { core_->Load(AdFormat::Rewarded, id); }
bool LocalMediationSdk::IsRewardedAdReady(const std::string& id) const { return core_->IsReady(AdFormat::Rewarded, id); }
void LocalMediationSdk::ShowRewardedAd(const std::string& id, const MediationShowOptions& options) {
    core_->Show(AdFormat::Rewarded, id, options);
}
void LocalMediationSdk::LoadAppOpenAd(const std::string& id) { core_->Load(AdFormat::AppOpen, id); }
bool LocalMediationSdk::IsAppOpenAdReady(const std::string& id) const { return core_->IsReady(AdFormat::AppOpen, id); }
void LocalMediationSdk::ShowAppOpenAd(const std::string& id, const MediationShowOptions& options) {
    core_->Show(AdFormat::AppOpen, id, options);
}

void LocalMediationSdk::CreateBanner(const std::string& id, MediationAdPosition position) {
    core_->CreateView(AdFormat::Banner, id, position);
}
void LocalMediationSdk::SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) {
    core_->SetExtraParameter(id, key, value);
}
void LocalMediationSdk::ShowBanner(const std::string& id) { core_->SetViewShown(AdFormat::Banner, id, true); }
void LocalMediationSdk::HideBanner(const std::string& id) { core_->SetViewShown(AdFormat::Banner, id, false); }
void LocalMediationSdk::DestroyBanner(const std::string& id) { core_->DestroyView(AdFormat::Banner, id); }
void LocalMediationSdk::CreateMRec(const std::string& id, MediationAdPosition position) {
    core_->CreateView(AdFormat::MRec, id, position);
}
void LocalMediationSdk::ShowMRec(const std::string& id) { core_->SetViewShown(AdFormat::MRec, id, true); }
void LocalMediationSdk::HideMRec(const std::string& id) { core_->SetViewShown(AdFormat::MRec, id, false); }
void LocalMediationSdk::DestroyMRec(const std::string& id) { core_->DestroyView(AdFormat::MRec, id); }

// The order matters: timers run first and queue their notifications, which are delivered last.
// With settleWorkerInUpdate the worker is drained in between, so reward handlers finish before the
// main-thread notifications go out.
void LocalMediationSdk::Update(double realSeconds) {
    core_->simulator.Update(realSeconds);
    if (core_->host.settleWorkerInUpdate) core_->worker.WaitIdle();
    core_->handOff.DeliverPending();
}
std::optional<FullScreenOverlay> LocalMediationSdk::FullScreenAd() const { return core_->simulator.FullScreen(); }
bool LocalMediationSdk::PressClose() { return core_->simulator.PressClose(); }
bool LocalMediationSdk::PressAd() { return core_->Click(); }
std::vector<AdViewOverlay> LocalMediationSdk::VisibleAdViews() const { return core_->VisibleViews(); }
void LocalMediationSdk::WaitForWorker() { core_->worker.WaitIdle(); }
std::thread::id LocalMediationSdk::WorkerThreadId() const { return core_->worker.ThreadId(); }

}  // namespace dp::sdk
