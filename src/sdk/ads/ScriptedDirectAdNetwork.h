#pragma once
// A direct ad network driven by the test: loads wait until the test completes them,
// shows are recorded, and every notification (load completion, earned reward, paid value,
// banner loaded or failed) is raised by the test on the thread it calls from.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/DirectAdNetwork.h"

namespace dp::sdk {

class ScriptedDirectAdNetwork final : public DirectAdNetwork {
public:
    struct LoadRequest {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
    };

    ScriptedDirectAdNetwork();
    ~ScriptedDirectAdNetwork() override;
    ScriptedDirectAdNetwork(const ScriptedDirectAdNetwork&) = delete;
    ScriptedDirectAdNetwork& operator=(const ScriptedDirectAdNetwork&) = delete;

    void LoadFullScreen(AdFormat format, const std::string& adUnitId, const DirectAdRequest& request,
                        DirectLoadCompletion completion) override;
    std::shared_ptr<DirectBannerView> CreateBannerView(const std::string& adUnitId, DirectAdSize size,
                                                       DirectAdPosition position) override;

    // Full-screen loads, in request order.
    std::vector<LoadRequest> LoadRequests() const;  // every request ever made
    std::size_t PendingLoadCount() const;
    // Completes the oldest pending load on the calling thread. CompleteNextLoad returns the
    // ad handed over, or null when nothing was pending.
    std::shared_ptr<DirectFullScreenAd> CompleteNextLoad(std::string networkName = "Scripted Network");
    bool FailNextLoad(DirectAdError error);

    // Shows. A show of a rewarded kind keeps its earned-reward handler for EarnReward.
    std::vector<std::shared_ptr<DirectFullScreenAd>> ShownAds() const;
    // Calls the earned-reward handler of the latest show on the calling thread; false when
    // there was no show or it passed no handler.
    bool EarnReward(DirectReward reward = {"reward", 1.0});
    void ThrowOnNextShow(std::string message);  // the next show throws std::runtime_error

    // Banner views, in creation order, with how often each was loaded.
    std::vector<std::shared_ptr<DirectBannerView>> CreatedViews() const;
    int LoadCountOf(const DirectBannerView& view) const;
    bool IsVisible(const DirectBannerView& view) const;  // not hidden and not destroyed

private:
    class State;
    std::shared_ptr<State> state_;
};

}  // namespace dp::sdk
