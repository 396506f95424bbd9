/*
 * Queues full-screen load requests until the test completes or fails them, and records shows and
 * banner activity for later queries. All of it sits in one State behind one mutex, owned by the
 * network. The ads and views handed out carry hooks that reach State through weak pointers, so
 * once the network is gone a show, a load or a visibility change does nothing. Completions and
 * reward handlers run with the mutex released, so they may call back into the network.
 */
#include "sdk/ads/ScriptedDirectAdNetwork.h"

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace dp::sdk {

class ScriptedDirectAdNetwork::State {
public:
    struct Pending {
        LoadRequest request;
        DirectLoadCompletion completion;
    };
    struct ViewRecord {
        std::shared_ptr<DirectBannerView> view;
        int loads = 0;
        bool hidden = false;
    };
    struct ShowRecord {
        std::shared_ptr<DirectFullScreenAd> ad;
        DirectFullScreenAd::RewardHandler onEarned;
    };

    mutable std::mutex mutex;
    std::vector<LoadRequest> requests;
    std::deque<Pending> pending;
    std::vector<ShowRecord> shows;
    std::vector<ViewRecord> views;
    std::string throwOnNextShow;

    // The caller holds mutex. Views are matched by address, and an unknown view gives null. The
    // pointer is good only until views grows, since push_back may move the records.
    ViewRecord* Find(const DirectBannerView& view) {
        for (auto& record : views) {
            if (record.view.get() == &view) return &record;
        }
        return nullptr;
    }
};

ScriptedDirectAdNetwork::ScriptedDirectAdNetwork() : state_(std::make_shared<State>()) {}
ScriptedDirectAdNetwork::~ScriptedDirectAdNetwork() = default;

void ScriptedDirectAdNetwork::LoadFullScreen(AdFormat format, const std::string& adUnitId, const DirectAdRequest&,
                                             DirectLoadCompletion completion) {
    std::lock_guard lock(state_->mutex);
    LoadRequest request{format, adUnitId};
    // Kept twice: requests is the lasting history, while the pending entry leaves when
    // CompleteNextLoad or FailNextLoad takes it.
    state_->requests.push_back(request);
    state_->pending.push_back({request, std::move(completion)});
}

std::shared_ptr<DirectBannerView> ScriptedDirectAdNetwork::CreateBannerView(const std::string& adUnitId,
                                                                            DirectAdSize size,
                                                                            DirectAdPosition position) {
    // A strong pointer here would form a cycle, State to view to hook to State, and none of them
    // would be freed.
    std::weak_ptr<State> weak = state_;
    DirectBannerView::Hooks hooks;
    hooks.load = [weak](DirectBannerView& view, const DirectAdRequest&) {
        auto state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (auto* record = state->Find(view)) ++record->loads;
    };
    hooks.setVisible = [weak](DirectBannerView& view, bool visible) {
        auto state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (auto* record = state->Find(view)) record->hidden = !visible;
    };
    auto view = std::make_shared<DirectBannerView>(adUnitId, size, position, std::move(hooks));
    std::lock_guard lock(state_->mutex);
    state_->views.push_back({view, 0, false});
    return view;
}

std::vector<ScriptedDirectAdNetwork::LoadRequest> ScriptedDirectAdNetwork::LoadRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t ScriptedDirectAdNetwork::PendingLoadCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

std::shared_ptr<DirectFullScreenAd> ScriptedDirectAdNetwork::CompleteNextLoad(std::string networkName) {
    // The load is taken out under the lock and finished after it: the mutex is not recursive, so a
    // completion that requests the next load would otherwise deadlock.
    State::Pending next;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->pending.empty()) return nullptr;
        next = std::move(state_->pending.front());
        state_->pending.pop_front();
    }
    std::weak_ptr<State> weak = state_;
    DirectFullScreenAd::Hooks hooks;
    hooks.show = [weak](DirectFullScreenAd& ad, DirectFullScreenAd::RewardHandler onEarned) {
        auto state = weak.lock();
        if (!state) return;
        std::string toThrow;
        {
            std::lock_guard lock(state->mutex);
            // Recorded before the throw below, so a show that throws still appears in ShownAds and
            // its handler becomes the latest for EarnReward. shared_from_this needs the ad to be
            // owned by a shared_ptr, as make_shared in CompleteNextLoad ensures.
            state->shows.push_back({ad.shared_from_this(), std::move(onEarned)});
            // The swap empties the stored message, so one ThrowOnNextShow fails one show.
            toThrow.swap(state->throwOnNextShow);
        }
        if (!toThrow.empty()) throw std::runtime_error(toThrow);
    };
    auto ad = std::make_shared<DirectFullScreenAd>(next.request.format, next.request.adUnitId, std::move(networkName),
                                                   std::move(hooks));
    if (next.completion) next.completion(ad, std::nullopt);
    return ad;
}

bool ScriptedDirectAdNetwork::FailNextLoad(DirectAdError error) {
    State::Pending next;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->pending.empty()) return false;
        next = std::move(state_->pending.front());
        state_->pending.pop_front();
    }
    if (next.completion) next.completion(nullptr, std::move(error));
    return true;
}

std::vector<std::shared_ptr<DirectFullScreenAd>> ScriptedDirectAdNetwork::ShownAds() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<DirectFullScreenAd>> ads;
    for (const auto& show : state_->shows) ads.push_back(show.ad);
    return ads;
}

bool ScriptedDirectAdNetwork::EarnReward(DirectReward reward) {
    DirectFullScreenAd::RewardHandler handler;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->shows.empty()) return false;
        // Copied, not moved, so the same show can be rewarded again by another call.
        handler = state_->shows.back().onEarned;
    }
    if (!handler) return false;
    handler(reward);
    return true;
}

void ScriptedDirectAdNetwork::ThrowOnNextShow(std::string message) {
    std::lock_guard lock(state_->mutex);
    // An empty message means no throw is armed, so it is replaced by a text that arms one.
    state_->throwOnNextShow = message.empty() ? "show failed" : std::move(message);
}

std::vector<std::shared_ptr<DirectBannerView>> ScriptedDirectAdNetwork::CreatedViews() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<DirectBannerView>> views;
    for (const auto& record : state_->views) views.push_back(record.view);
    return views;
}

int ScriptedDirectAdNetwork::LoadCountOf(const DirectBannerView& view) const {
    std::lock_guard lock(state_->mutex);
    const auto* record = state_->Find(view);
    return record ? record->loads : 0;
}

bool ScriptedDirectAdNetwork::IsVisible(const DirectBannerView& view) const {
    std::lock_guard lock(state_->mutex);
    const auto* record = state_->Find(view);
    // A new view counts as visible even before its first load, because its record starts with
    // hidden false. A view this network did not create has no record and gives false.
    return record && !record->hidden && !view.IsDestroyed();
}

}  // namespace dp::sdk
