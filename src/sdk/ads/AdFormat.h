#pragma once
// The advertisement formats both ad sources know. The mediation SDK serves every format
// except the rewarded interstitial; the direct network serves all but the medium rectangle
// as a separate format (its rectangle is a banner view with the 300 x 250 size).

#include <array>
#include <optional>
#include <string_view>

namespace dp::sdk {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, MRec };

inline constexpr std::size_t kAdFormatCount = 6;
inline constexpr std::array<AdFormat, kAdFormatCount> kAllAdFormats = {
    AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
    AdFormat::AppOpen,      AdFormat::Banner,   AdFormat::MRec};

std::size_t AdFormatIndex(AdFormat format);
// Key used in ad profile files: "interstitial", "rewarded", "rewarded_interstitial",
// "app_open", "banner", "mrec".
std::string_view AdFormatKey(AdFormat format);
std::optional<AdFormat> AdFormatFromKey(std::string_view key);
// Format text of the mediation SDK's impression record: "INTER", "REWARDED",
// "REWARDED_INTER", "APPOPEN", "BANNER", "MREC".
std::string_view MediationFormatText(AdFormat format);
// Name a player reads on the overlay: "Interstitial", "Rewarded", ...
std::string_view AdFormatDisplayName(AdFormat format);
bool IsFullScreen(AdFormat format);
bool IsRewardedFormat(AdFormat format);  // rewarded and rewarded interstitial

}  // namespace dp::sdk
