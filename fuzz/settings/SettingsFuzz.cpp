// Feeds arbitrary text to the settings reader: it refuses with one line or gives settings
// whose every value is within the documented range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Settings.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::fuzz::Check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const dp::Result<dp::app::Settings> result = dp::app::ParseSettings(text, "fuzz.toml");
    Check(result.ok() == result.error().empty());
    if (!result) {
        Check(dp::fuzz::OneLine(result.error()));
        Check(result.error().rfind("fuzz.toml", 0) == 0);
        return 0;
    }
    const dp::app::Settings& s = *result;
    Check(s.windowWidth >= 320 && s.windowHeight >= 240 && s.windowWidth <= 100000 && s.windowHeight <= 100000);
    Check(s.frameCap >= 0 && s.msaaSamples >= -1);   // -1: chosen by the renderer
    Check(s.minRenderScale >= 0.5f && s.minRenderScale <= 1.0f);
    for (float volume : {s.masterVolume, s.musicVolume, s.effectsVolume}) Check(volume >= 0.0f && volume <= 1.0f);
    return 0;
}
