// Feeds arbitrary text to both data readers: each refuses with one line or gives records
// within the documented ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "game/scenes/LevelData.h"

namespace {

// Accepts a vector whose three components are finite and at most 100000 in magnitude: 100000
// passes, -100001 does not. The isfinite test has to stay, since a NaN compares false with the
// bound and would get through on that test alone.
bool Sane(const glm::vec3& v) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > 100000.0f) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::fuzz::Check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The result stays in scope in the else branch, which is how the refusal's error is still
    // readable there.
    if (const auto levels = dp::game::ParseLevelData(text)) {
        Check(!levels->empty());
        for (const auto& level : *levels) {
            Check(level.taskCount >= 1 && level.taskCount <= 1000 && !level.taskDescription.empty());
            Check(Sane(level.playerSpawn) && Sane(level.instructorSpawn));
            for (const auto& task : level.tasks) Check(Sane(task));
            // A level may have no destination; only one that is present has to be in range.
            if (level.destination) Check(Sane(*level.destination));
            for (const auto& actor : level.actors) Check(Sane(actor.position));
        }
    } else {
        Check(dp::fuzz::OneLine(levels.error()));
    }
    // Runs on the same bytes whatever the level reader made of them, so one input exercises both
    // readers.
    if (const auto dolphins = dp::game::ParseDolphinData(text)) {
        Check(!dolphins->empty());
        for (const auto& dolphin : *dolphins) {
            Check(dolphin.price >= 0 && dolphin.price <= 1000000000);
            Check(dolphin.colourScheme >= 0 && dolphin.colourScheme <= 1000);
        }
    } else {
        Check(dp::fuzz::OneLine(dolphins.error()));
    }
    return 0;
}
