#pragma once
// Random draws keyed by (seed, stream name, draw number) rather than by one shared
// sequence. An ad unit's outcomes then depend only on the seed and how often that unit
// was loaded, not on which thread asked first, so runs with worker-thread completions
// stay reproducible.

#include <cstdint>
#include <string_view>

namespace dp::sdk {

class StableRandom {
public:
    StableRandom(std::uint64_t seed, std::string_view stream, std::uint64_t drawNumber);

    std::uint64_t NextBits();
    double Uniform01();                       // [0, 1)
    double Range(double min, double max);     // [min, max); min when max <= min
    std::size_t Index(std::size_t count);     // 0..count-1; 0 when count is 0

private:
    std::uint64_t state_;
};

}  // namespace dp::sdk
