// Feeds arbitrary text to the scripted-input reader: it refuses with one line naming the
// file and line, or gives actions sorted by a finite, non-negative time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScriptedInputFile.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::fuzz::Check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const dp::Result<std::vector<dp::app::ScriptAction>> result = dp::app::ParseInputScript(text, "fuzz.txt");
    Check(result.ok() == result.error().empty());
    if (!result) {
        Check(dp::fuzz::OneLine(result.error()));
        Check(result.error().rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    double previous = 0.0;
    for (const dp::app::ScriptAction& action : *result) {
        Check(std::isfinite(action.timeSeconds) && action.timeSeconds >= previous);
        Check(action.line >= 1);
        previous = action.timeSeconds;
    }
    return 0;
}
