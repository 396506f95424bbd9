#pragma once
// UTC instants as text in the round-trip form the daily-reward save uses:
// "2024-06-01T09:00:00.0000000Z" (seven fraction digits, "Z"). Reading also takes fewer
// fraction digits and a "+hh:mm"/"-hh:mm" offset, so times written elsewhere still read.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dp::game {

using UtcInstant = std::chrono::system_clock::time_point;

std::string FormatRoundTripUtc(UtcInstant instant);
// Nothing for text that is not such an instant (empty, cut short, out of range).
std::optional<UtcInstant> ParseRoundTripUtc(std::string_view text);

}  // namespace dp::game
