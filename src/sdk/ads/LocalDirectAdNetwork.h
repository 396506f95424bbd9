#pragma once
// The direct ad network as the game runs it here: full-screen ads and banner views load
// after a latency with fill and errors drawn from an ad profile; a shown full-screen ad is
// an overlay the host draws (countdown, close button); visible banner views are listed for
// the host to draw at their positions.
//
// Threads: load completions, earned rewards and paid notifications arrive on the SDK's
// worker thread, as they may on a phone. Full-screen open/close/failed notifications and
// the host's background/foreground calls go through the host dispatcher (or, without one,
// are delivered at the end of the next Update). Time only moves with Update(realSeconds).

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdSdkHost.h"
#include "sdk/ads/DirectAdNetwork.h"

namespace dp::sdk {

class LocalDirectAdNetwork final : public DirectAdNetwork {
public:
    static constexpr int kErrorInvalidRequest = 1;
    static constexpr int kErrorAlreadyShowing = 3;
    static constexpr const char* kErrorDomain = "local.direct";

    LocalDirectAdNetwork(AdProfile profile, AdSdkHost host, std::optional<std::uint64_t> seed = std::nullopt);
    ~LocalDirectAdNetwork() override;
    LocalDirectAdNetwork(const LocalDirectAdNetwork&) = delete;
    LocalDirectAdNetwork& operator=(const LocalDirectAdNetwork&) = delete;

    void LoadFullScreen(AdFormat format, const std::string& adUnitId, const DirectAdRequest& request,
                        DirectLoadCompletion completion) override;
    std::shared_ptr<DirectBannerView> CreateBannerView(const std::string& adUnitId, DirectAdSize size,
                                                       DirectAdPosition position) override;

    // Host side, main thread.
    void Update(double realSeconds);
    std::optional<FullScreenOverlay> FullScreenAd() const;
    bool PressClose();
    bool PressAd();
    std::vector<AdViewOverlay> VisibleAdViews() const;

    void WaitForWorker();
    std::thread::id WorkerThreadId() const;

private:
    class Core;
    std::shared_ptr<Core> core_;
};

}  // namespace dp::sdk
