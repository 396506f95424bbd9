#pragma once
// A seedable random source. The distributions are computed here rather than with
// <random>'s, whose results differ between standard libraries: a seed must give the
// same level on every build.

#include <cstdint>

#include <glm/vec3.hpp>

namespace dp {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed'd01f'1234ULL) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextBits();  // 64 random bits

    float Value();                          // 0..1 inclusive
    float Range(float min, float max);      // min..max inclusive
    int Range(int min, int maxExclusive);   // min..maxExclusive-1; min when the range is empty
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();

private:
    std::uint64_t state_[4] = {};
};

}  // namespace dp
