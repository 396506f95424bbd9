/*
 * Turns a seed, a stream name and a draw number into a SplitMix64 state and draws from it;
 * changing a constant or the mixing order changes the results for existing seeds.
 */
#include "sdk/ads/StableRandom.h"

namespace dp::sdk {

namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

StableRandom::StableRandom(std::uint64_t seed, std::string_view stream, std::uint64_t drawNumber) {
    std::uint64_t mix = seed;
    state_ = SplitMix(mix) ^ Fnv1a(stream);
    mix = state_ ^ (drawNumber * 0xd1b54a32d192ed03ULL);
    state_ = SplitMix(mix);
}

std::uint64_t StableRandom::NextBits() { return SplitMix(state_); }

// The shift keeps 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53 and
// never 1.
double StableRandom::Uniform01() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

double StableRandom::Range(double min, double max) {
    // The negated test also sends a NaN bound here, which max <= min would miss.
    if (!(max > min)) return min;
    return min + (max - min) * Uniform01();
}

std::size_t StableRandom::Index(std::size_t count) {
    if (count == 0) return 0;
    return static_cast<std::size_t>(NextBits() % count);
}

}  // namespace dp::sdk
