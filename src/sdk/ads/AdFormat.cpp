/*
 * One table, indexed by the enum's value, supplies the texts of each format; the reverse lookup
 * scans the same table, so keys convert both ways without a second list.
 */
#include "sdk/ads/AdFormat.h"

namespace dp::sdk {

namespace {

struct FormatNames {
    std::string_view key;
    std::string_view mediationText;
    std::string_view displayName;
};

// Rows must stay in AdFormat's order: MRec has value 5 and so reads the sixth row.
constexpr std::array<FormatNames, kAdFormatCount> kNames = {{
    {"interstitial", "INTER", "Interstitial"},
    {"rewarded", "REWARDED", "Rewarded"},
    {"rewarded_interstitial", "REWARDED_INTER", "Rewarded interstitial"},
    {"app_open", "APPOPEN", "App open"},
    {"banner", "BANNER", "Banner"},
    {"mrec", "MREC", "Medium rectangle"},
}};

}  // namespace

std::size_t AdFormatIndex(AdFormat format) { return static_cast<std::size_t>(format); }

std::string_view AdFormatKey(AdFormat format) { return kNames[AdFormatIndex(format)].key; }

// The match is exact and case-sensitive: "banner" is found, "Banner" gives nullopt.
std::optional<AdFormat> AdFormatFromKey(std::string_view key) {
    for (AdFormat format : kAllAdFormats) {
        if (AdFormatKey(format) == key) return format;
    }
    return std::nullopt;
}

std::string_view MediationFormatText(AdFormat format) { return kNames[AdFormatIndex(format)].mediationText; }

std::string_view AdFormatDisplayName(AdFormat format) { return kNames[AdFormatIndex(format)].displayName; }

// Tested by exclusion, so a format added to the enum counts as full-screen unless it is named
// here.
bool IsFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::MRec; }

bool IsRewardedFormat(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace dp::sdk
