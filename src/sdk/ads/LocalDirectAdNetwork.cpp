/*
 * Turns load and show requests into timed, simulated ad events. The outer class forwards to a
 * shared Core, where a load draws its outcome at once, waits on a simulator timer and then reports
 * through the worker queue, while open, close, click and show-failure events go through the
 * main-thread hand-off. Timers, hooks and worker tasks hold Core weakly, so they do nothing once
 * the network is gone. One mutex guards the view table and the ad on screen; event handlers are
 * queued rather than called under it. Pending loads and refreshes advance only when Update is
 * called.
 */
#include "sdk/ads/LocalDirectAdNetwork.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "sdk/ads/LocalAdSimulator.h"
#include "sdk/host/MainThreadHandOff.h"
#include "sdk/host/WorkQueue.h"

namespace dp::sdk {

namespace {

// Part of the key for every load draw here, so changing it would change which outcomes a given
// seed produces.
constexpr const char* kSdkName = "direct";

// Lower-cases the display name for log lines and touches ASCII capitals only: 'B' becomes 'B' -
// 'A' + 'a' = 'b', while spaces, digits and other bytes pass through.
std::string FormatName(AdFormat format) {
    std::string name(AdFormatDisplayName(format));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

// The comparison covers the adaptive flag as well as both dimensions. A fixed 300 x 250 is an
// MRec, but an adaptive portrait banner 300 wide comes out as 300 x 50 and counts as a Banner. The
// result selects the load draws and the revenue range.
AdFormat ViewFormat(DirectAdSize size) {
    return size == DirectAdSize::MediumRectangle() ? AdFormat::MRec : AdFormat::Banner;
}

}  // namespace

// Must be owned by a shared_ptr, because the methods hand out weak_from_this(). A strong reference
// in a timer would form a cycle, since Core owns the simulator that stores the timer.
class LocalDirectAdNetwork::Core : public std::enable_shared_from_this<Core> {
public:
    // Members are initialised in declaration order, so handOff reads the dispatcher from the host
    // member, which is already filled, and not from hostIn, which has been moved from. Keep host
    // declared before handOff.
    Core(AdProfile profile, AdSdkHost hostIn, std::uint64_t seed)
        : simulator(std::move(profile), seed), host(std::move(hostIn)), handOff(host.dispatcher) {}

    LocalAdSimulator simulator;
    const AdSdkHost host;
    MainThreadHandOff handOff;  // open/close/failed notifications
    // Set by the network's destructor and read just before each worker task runs; a task that has
    // already started is not interrupted.
    std::atomic<bool> shutdown{false};

    void Load(AdFormat format, const std::string& adUnitId, DirectLoadCompletion completion) {
        // With nobody to report to, the load ends before any draw. The refusals below also return
        // before DrawLoad, so they do not use up a numbered draw and later loads of the same id
        // keep their outcomes.
        if (!completion) return;
        if (!IsFullScreen(format)) {
            Log(SdkLogLevel::Warning, "direct: load refused: not a full-screen format");
            // Even an immediate refusal is reported from the worker, so the caller never sees its
            // completion run inside its own load call.
            OnWorker([completion] {
                completion(nullptr, DirectAdError{kErrorInvalidRequest, "Invalid request: not a full-screen format", kErrorDomain});
            });
            return;
        }
        if (adUnitId.empty()) {
            Log(SdkLogLevel::Warning, "direct: " + FormatName(format) + " load refused: empty ad-unit id");
            OnWorker([completion] {
                completion(nullptr, DirectAdError{kErrorInvalidRequest, "Invalid request: empty ad-unit id", kErrorDomain});
            });
            return;
        }
        const auto outcome = simulator.DrawLoad(kSdkName, format, adUnitId);
        // The outcome is already fixed here; the timer only delays the news. A latency of 0 still
        // waits for an Update. If the network is destroyed first, the completion is not called.
        simulator.After(outcome.latencySeconds, [weak = weak_from_this(), format, adUnitId, outcome, completion] {
            if (auto self = weak.lock()) self->FinishLoad(format, adUnitId, outcome, completion);
        });
    }

    // The caller owns the returned view; the table keeps a weak reference. The hooks carry the
    // view's number and look its state up on each call, so a call made after the entry is erased
    // finds nothing and is ignored.
    std::shared_ptr<DirectBannerView> CreateView(const std::string& adUnitId, DirectAdSize size,
                                                 DirectAdPosition position) {
        std::lock_guard lock(mutex_);
        const std::uint64_t viewId = ++lastViewId_;
        auto weak = weak_from_this();
        DirectBannerView::Hooks hooks;
        hooks.load = [weak, viewId](DirectBannerView& view, const DirectAdRequest&) {
            if (auto self = weak.lock()) self->LoadView(viewId, view);
        };
        hooks.setVisible = [weak, viewId](DirectBannerView&, bool visible) {
            if (auto self = weak.lock()) self->SetViewVisible(viewId, visible);
        };
        hooks.destroy = [weak, viewId](DirectBannerView&) {
            if (auto self = weak.lock()) self->DestroyView(viewId);
        };
        auto view = std::make_shared<DirectBannerView>(adUnitId, size, position, std::move(hooks));
        ViewState state;
        state.view = view;
        state.format = ViewFormat(size);
        views_[viewId] = state;
        return view;
    }

    // Copies the pointer under the lock and releases it before asking the simulator. True means
    // that a click was queued, not that its handlers have run.
    bool Click() {
        std::shared_ptr<DirectFullScreenAd> ad;
        {
            std::lock_guard lock(mutex_);
            ad = showing_;
        }
        if (!ad || !simulator.IsFullScreenShowing()) return false;
        OnMain([ad] { ad->Events().clicked.Invoke(); });
        return true;
    }

    // Lists views in order of creation, because the map is sorted by a rising id. A view is left
    // out when its owner has released it, while it is loading and while it is hidden.
    std::vector<AdViewOverlay> VisibleViews() const {
        std::lock_guard lock(mutex_);
        std::vector<AdViewOverlay> visible;
        for (const auto& [id, state] : views_) {
            auto view = state.view.lock();
            if (!view || !state.loaded || !state.visible) continue;
            AdViewOverlay overlay;
            overlay.format = state.format;
            overlay.anchor = AnchorOf(view->Position());
            overlay.positionName = std::string(PositionName(view->Position()));
            overlay.widthDp = view->Size().widthDp;
            overlay.heightDp = view->Size().heightDp;
            overlay.fullWidth = view->Size().widthDp == 0;
            overlay.networkName = state.networkName;
            visible.push_back(overlay);
        }
        return visible;
    }

    void OnMain(std::function<void()> task) { handOff.Post(std::move(task)); }

    // The check runs when the task's turn comes, not when it is posted, so tasks still queued at
    // shutdown are dropped. The strong reference keeps Core alive while the task runs.
    void OnWorker(std::function<void()> task) {
        worker.Post([weak = weak_from_this(), task = std::move(task)] {
            auto self = weak.lock();
            if (self && !self->shutdown) task();
        });
    }

    // Some callers hold mutex_, so the host's log function must not call back into view loading,
    // visibility or clicks: the mutex is not recursive.
    void Log(SdkLogLevel level, const std::string& text) const {
        if (host.log) host.log(level, text);
    }

private:
    struct ViewState {
        std::weak_ptr<DirectBannerView> view;
        AdFormat format = AdFormat::Banner;
        bool visible = true;  // the SDK shows a view once it has loaded, until hidden
        bool loaded = false;
        std::string networkName;
        // Holds the pending load first and the next refresh later, so one Cancel stops whichever
        // is waiting.
        LocalAdSimulator::TimerId timer = 0;
        // Goes up with each load of the view. If a reload raises it from 1 to 2, a timer task that
        // captured 1 sees the mismatch and returns, even if it was already too late to cancel.
        std::uint64_t generation = 0;
    };

    // Rounds to the nearest millionth: 0.0125 becomes 12500 micros. The amount is labelled with
    // the profile's currency and is not converted.
    DirectAdValue MakeValue(double revenueUsd) const {
        return DirectAdValue{static_cast<std::int64_t>(std::llround(revenueUsd * 1'000'000.0)), simulator.Profile().currency,
                             DirectAdValuePrecision::Estimated};
    }

    void FinishLoad(AdFormat format, const std::string& adUnitId, const LocalAdSimulator::LoadOutcome& outcome,
                    const DirectLoadCompletion& completion) {
        if (!outcome.filled) {
            Log(SdkLogLevel::Info, "direct: " + FormatName(format) + " load failed (" + std::to_string(outcome.error.code) +
                                       " " + outcome.error.message + ")");
            OnWorker([completion, error = DirectAdError{outcome.error.code, outcome.error.message, kErrorDomain}] {
                completion(nullptr, error);
            });
            return;
        }
        Log(SdkLogLevel::Info, "direct: " + FormatName(format) + " loaded from " + outcome.networkName);
        auto weak = weak_from_this();
        DirectFullScreenAd::Hooks hooks;
        const double revenue = outcome.revenueUsd;
        // The revenue drawn with the load is stored in the hook, so the paid event at show time
        // reports that same draw. The ad reaches Core weakly; showing it after the network is
        // destroyed does nothing here.
        hooks.show = [weak, revenue](DirectFullScreenAd& ad, DirectFullScreenAd::RewardHandler onEarned) {
            if (auto self = weak.lock()) self->Show(ad, std::move(onEarned), revenue);
        };
        auto ad = std::make_shared<DirectFullScreenAd>(format, adUnitId, outcome.networkName, std::move(hooks));
        OnWorker([completion, ad] { completion(ad, std::nullopt); });
    }

    void Show(DirectFullScreenAd& adRef, DirectFullScreenAd::RewardHandler onEarned, double revenueUsd) {
        // Takes shared ownership so that the ad outlives the queued events even if the game drops
        // its own pointer. This relies on the ad having been created with make_shared.
        auto ad = adRef.shared_from_this();
        const AdFormat format = ad->Format();
        LocalAdSimulator::FullScreenShow show;
        show.format = format;
        show.networkName = ad->NetworkName();
        auto weak = weak_from_this();
        // Without a handler, or for a format that is not rewarded, no reward callback is
        // registered and the countdown ends without a reward event.
        if (IsRewardedFormat(format) && onEarned) {
            show.onRewardEarned = [weak, onEarned] {
                auto self = weak.lock();
                if (!self) return;
                self->Log(SdkLogLevel::Info, "direct: reward earned");
                self->OnWorker([onEarned] { onEarned(DirectReward{"reward", 1.0}); });
            };
        }
        show.onClosed = [weak, ad](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->Log(SdkLogLevel::Info, "direct: " + FormatName(ad->Format()) + " closed");
            {
                std::lock_guard lock(self->mutex_);
                // Compares before clearing, so a late close cannot remove a different ad that has
                // since taken the slot.
                if (self->showing_ == ad) self->showing_.reset();
            }
            self->OnMain([ad] { ad->Events().closed.Invoke(); });
            // Straight to the host: its main-thread queue waits while the game is paused.
            if (self->host.onAppForeground) self->host.onAppForeground();
        };
        // The simulator decides whether the screen is free. On refusal neither showing_ nor the
        // host's background state has been touched, so the ad already up is undisturbed. show has
        // been moved from, so the code below uses ad and format.
        if (!simulator.BeginFullScreen(std::move(show))) {
            Log(SdkLogLevel::Warning, "direct: " + FormatName(format) + " show refused: another ad is showing");
            OnMain([ad] {
                ad->Events().failedToShow.Invoke(
                    DirectAdError{kErrorAlreadyShowing, "Another ad is already showing", kErrorDomain});
            });
            return;
        }
        {
            std::lock_guard lock(mutex_);
            showing_ = ad;
        }
        Log(SdkLogLevel::Info, "direct: showing " + FormatName(format) + " from " + ad->NetworkName());
        if (host.onAppBackground) host.onAppBackground();
        // One task raises both events, which fixes their order: opened, then impression. The paid
        // event goes to the worker instead and may come before or after them.
        OnMain([ad] {
            ad->Events().opened.Invoke();
            ad->Events().impression.Invoke();
        });
        OnWorker([ad, value = MakeValue(revenueUsd)] { ad->Events().paid.Invoke(value); });
    }

    // Starts a first load or replaces the current one. Clearing loaded takes the view off the
    // visible list until the new load fills, while a view hidden earlier stays hidden. mutex_ is
    // held while calling the simulator; the reverse cannot deadlock, as the simulator runs its
    // callbacks outside its own lock.
    void LoadView(std::uint64_t viewId, DirectBannerView& view) {
        std::lock_guard lock(mutex_);
        auto it = views_.find(viewId);
        if (it == views_.end()) return;
        ViewState& state = it->second;
        simulator.Cancel(state.timer);
        state.loaded = false;
        const std::uint64_t generation = ++state.generation;
        if (view.AdUnitId().empty()) {
            Log(SdkLogLevel::Warning, "direct: " + FormatName(state.format) + " load refused: empty ad-unit id");
            // Queued because mutex_ is held: a handler that reloads the view would come back into
            // LoadView and need the same lock.
            OnWorker([weakView = state.view] {
                if (auto v = weakView.lock(); v && !v->IsDestroyed())
                    v->Events().loadFailed.Invoke(
                        DirectAdError{kErrorInvalidRequest, "Invalid request: empty ad-unit id", kErrorDomain});
            });
            return;
        }
        const auto outcome = simulator.DrawLoad(kSdkName, state.format, view.AdUnitId());
        state.timer = simulator.After(outcome.latencySeconds, [weak = weak_from_this(), viewId, generation, outcome] {
            if (auto self = weak.lock()) self->FinishViewLoad(viewId, generation, outcome);
        });
    }

    void FinishViewLoad(std::uint64_t viewId, std::uint64_t generation, const LocalAdSimulator::LoadOutcome& outcome) {
        std::lock_guard lock(mutex_);
        auto it = views_.find(viewId);
        if (it == views_.end() || it->second.generation != generation) return;  // destroyed or reloaded
        ViewState& state = it->second;
        // Copied for the worker tasks, since the state reference is valid only under the lock and
        // the entry may be erased before they run.
        auto weakView = state.view;
        if (!outcome.filled) {
            Log(SdkLogLevel::Info, "direct: " + FormatName(state.format) + " load failed (" +
                                       std::to_string(outcome.error.code) + " " + outcome.error.message + ")");
            OnWorker([weakView, error = DirectAdError{outcome.error.code, outcome.error.message, kErrorDomain}] {
                if (auto v = weakView.lock(); v && !v->IsDestroyed()) v->Events().loadFailed.Invoke(error);
            });
            return;
        }
        Log(SdkLogLevel::Info, "direct: " + FormatName(state.format) + " loaded from " + outcome.networkName);
        state.loaded = true;
        state.networkName = outcome.networkName;
        OnWorker([weakView] {
            if (auto v = weakView.lock(); v && !v->IsDestroyed()) v->Events().loaded.Invoke();
        });
        // A view hidden at this moment loads without being paid, and showing it later does not pay
        // by itself. With a 30-second refresh, a view loaded hidden at 10 and shown at 25 is first
        // paid at 40.
        if (state.visible) PayView(state, outcome.revenueUsd);
        ScheduleRefresh(viewId, state);
    }

    // mutex_ held.
    void PayView(ViewState& state, double revenueUsd) {
        // The amount is computed now, but whether the view still exists and is not destroyed is
        // checked on the worker.
        OnWorker([weakView = state.view, value = MakeValue(revenueUsd)] {
            auto v = weakView.lock();
            if (!v || v->IsDestroyed()) return;
            v->Events().impression.Invoke();
            v->Events().paid.Invoke(value);
        });
    }

    // mutex_ held. A visible loaded view is paid again every refresh period.
    void ScheduleRefresh(std::uint64_t viewId, ViewState& state) {
        // A refresh is a new payment, not a new load: the network name and generation stay as they
        // were. The view number in the stream name gives each view its own revenue sequence.
        state.timer = simulator.After(simulator.Profile().bannerRefreshSeconds,
                                      [weak = weak_from_this(), viewId, generation = state.generation] {
                                          auto self = weak.lock();
                                          if (!self) return;
                                          std::lock_guard lock(self->mutex_);
                                          auto it = self->views_.find(viewId);
                                          if (it == self->views_.end() || it->second.generation != generation) return;
                                          ViewState& again = it->second;
                                          if (again.visible) {
                                              self->PayView(again, self->simulator.DrawRevenueUsd(
                                                                       again.format, "direct/view/" + std::to_string(viewId)));
                                          }
                                          // Rearms even when the view is hidden, so payments
                                          // resume at the first refresh after it is shown again. A
                                          // failed load never gets here, so it is not retried.
                                          self->ScheduleRefresh(viewId, again);
                                      });
    }

    // Changes the flag and leaves the timer alone. It also works during a load, where it decides
    // whether FinishViewLoad pays.
    void SetViewVisible(std::uint64_t viewId, bool visible) {
        std::lock_guard lock(mutex_);
        auto it = views_.find(viewId);
        if (it != views_.end()) it->second.visible = visible;
    }

    // Erasing the entry also stops a timer task that escaped Cancel: its lookup fails, and ids are
    // not reused.
    void DestroyView(std::uint64_t viewId) {
        std::lock_guard lock(mutex_);
        auto it = views_.find(viewId);
        if (it == views_.end()) return;
        simulator.Cancel(it->second.timer);
        views_.erase(it);
    }

    mutable std::mutex mutex_;
    std::map<std::uint64_t, ViewState> views_;
    std::uint64_t lastViewId_ = 0;
    std::shared_ptr<DirectFullScreenAd> showing_;

public:
    WorkQueue worker;  // last member: destroyed first, before anything its tasks touch
};

LocalDirectAdNetwork::LocalDirectAdNetwork(AdProfile profile, AdSdkHost host, std::optional<std::uint64_t> seed) {
    // Read before the profile is moved into Core on the next line. An explicit seed, including 0,
    // takes precedence over the profile's.
    const std::uint64_t effectiveSeed = seed.value_or(profile.seed);
    core_ = std::make_shared<Core>(std::move(profile), std::move(host), effectiveSeed);
}

// The flag goes up first so that queued worker tasks skip their work; then the hand-off closes and
// the worker stops. Ads and views the game still holds have only weak links to Core.
LocalDirectAdNetwork::~LocalDirectAdNetwork() {
    core_->shutdown = true;
    core_->handOff.Close();
    core_->worker.Stop();
}

void LocalDirectAdNetwork::LoadFullScreen(AdFormat format, const std::string& adUnitId, const DirectAdRequest&,
                                          DirectLoadCompletion completion) {
    core_->Load(format, adUnitId, std::move(completion));
}

std::shared_ptr<DirectBannerView> LocalDirectAdNetwork::CreateBannerView(const std::string& adUnitId, DirectAdSize size,
                                                                         DirectAdPosition position) {
    return core_->CreateView(adUnitId, size, position);
}

// The order matters: timers post work, the worker may post main-thread events, and delivery comes
// last to pick up both. With settleWorkerInUpdate set, completions due in this tick run before it
// returns; otherwise they may run later.
void LocalDirectAdNetwork::Update(double realSeconds) {
    core_->simulator.Update(realSeconds);
    if (core_->host.settleWorkerInUpdate) core_->worker.WaitIdle();
    core_->handOff.DeliverPending();
}

std::optional<FullScreenOverlay> LocalDirectAdNetwork::FullScreenAd() const { return core_->simulator.FullScreen(); }
bool LocalDirectAdNetwork::PressClose() { return core_->simulator.PressClose(); }
bool LocalDirectAdNetwork::PressAd() { return core_->Click(); }
std::vector<AdViewOverlay> LocalDirectAdNetwork::VisibleAdViews() const { return core_->VisibleViews(); }
void LocalDirectAdNetwork::WaitForWorker() { core_->worker.WaitIdle(); }
std::thread::id LocalDirectAdNetwork::WorkerThreadId() const { return core_->worker.ThreadId(); }

}  // namespace dp::sdk
