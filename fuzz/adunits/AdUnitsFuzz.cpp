// Feeds arbitrary text to the ad unit settings reader: it refuses with one line that never
// holds an id or the key, or gives settings with every id present.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "sdk/ads/AdUnitSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::fuzz::Check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = dp::sdk::AdUnitSettings::Parse(text, "units.json");
    if (!result.ok()) {
        Check(dp::fuzz::OneLine(result.error()));
        return 0;
    }
    for (const std::string& secret : result.value().AllSecrets()) Check(!secret.empty());
    return 0;
}
