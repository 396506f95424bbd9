#pragma once
// Coin totals and every other stored counter add through here: a sum stops at the ends of
// the 32-bit range instead of wrapping (a wrapped total would show negative coins).

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

namespace dp::game {

constexpr std::int32_t SaturatingAdd(std::int32_t total, std::int64_t amount) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Clamp the amount first so that the sum itself cannot overflow 64 bits.
    if (amount > kMax - kMin) amount = kMax - kMin;
    if (amount < kMin - kMax) amount = kMin - kMax;
    const std::int64_t sum = static_cast<std::int64_t>(total) + amount;
    return static_cast<std::int32_t>(sum < kMin ? kMin : (sum > kMax ? kMax : sum));
}

// Adds amount to the int under key (missing reads as 0), stores and returns the new value.
inline std::int32_t AddToStoredCount(KeyValueStore& store, std::string_view key, std::int64_t amount) {
    const std::int32_t total = SaturatingAdd(store.GetInt(key, 0), amount);
    store.SetInt(key, total);
    return total;
}

}  // namespace dp::game
