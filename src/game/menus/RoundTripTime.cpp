/*
 * Converts UTC instants to and from text, counting in ticks of 100 ns, the weight of the seventh
 * fraction digit. Reading checks the date and time at fixed columns, then walks an index over the
 * optional fraction and the required zone, and rejects text with anything left over. Writing drops
 * whatever is finer than a tick.
 */
#include "game/menus/RoundTripTime.h"

#include <cctype>
#include <cstdio>

namespace dp::game {

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;  // 100 ns

// Takes exactly count digits, with no sign or space, and writes out only on success. Text that
// ends too early fails before any character is read.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

// False past the end, so callers need no length check of their own.
bool Is(std::string_view text, std::size_t at, char c) { return at < text.size() && text[at] == c; }

}  // namespace

std::string FormatRoundTripUtc(UtcInstant instant) {
    // floor rounds toward the past, so the time of day is never negative: one second before 1970
    // becomes 1969-12-31 and 23:59:59.
    const auto days = std::chrono::floor<std::chrono::days>(instant);
    const std::chrono::year_month_day date{days};
    const auto ticks = std::chrono::duration_cast<Ticks>(instant - days).count();
    // For 09:30:05.5 the ticks are 342055000000, giving 34205 seconds and a fraction of 5000000;
    // the seconds then split into 9, 30 and 5.
    const std::int64_t secondsOfDay = ticks / 10000000;
    const std::int64_t fraction = ticks % 10000000;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(secondsOfDay / 3600), static_cast<long long>(secondsOfDay / 60 % 60),
                  static_cast<long long>(secondsOfDay % 60), static_cast<long long>(fraction));
    return text;
}

std::optional<UtcInstant> ParseRoundTripUtc(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 4, year) || !Is(text, 4, '-') || !Digits(text, 5, 2, month) || !Is(text, 7, '-') ||
        !Digits(text, 8, 2, day) || !Is(text, 10, 'T') || !Digits(text, 11, 2, hour) || !Is(text, 13, ':') ||
        !Digits(text, 14, 2, minute) || !Is(text, 16, ':') || !Digits(text, 17, 2, second))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // ok() turns down days the month lacks, such as 30 February. A leap second written as 60 is
    // refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;

    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (Is(text, at, '.')) {
        ++at;
        int count = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            // An eighth digit is refused, not rounded.
            if (count == 7) return std::nullopt;
            fraction = fraction * 10 + (text[at] - '0');
            ++count;
            ++at;
        }
        if (count == 0) return std::nullopt;
        // Pads to seven digits so that the value is in ticks: ".5" becomes 5000000.
        for (; count < 7; ++count) fraction *= 10;
    }
    // The zone is mandatory; text that stops after the seconds or the fraction is rejected.
    std::chrono::minutes offset{0};
    if (Is(text, at, 'Z')) {
        ++at;
    } else if (Is(text, at, '+') || Is(text, at, '-')) {
        int offsetHours = 0, offsetMinutes = 0;
        if (!Digits(text, at + 1, 2, offsetHours) || !Is(text, at + 3, ':') || !Digits(text, at + 4, 2, offsetMinutes) ||
            offsetHours > 14 || offsetMinutes > 59)
            return std::nullopt;
        offset = std::chrono::hours{offsetHours} + std::chrono::minutes{offsetMinutes};
        if (text[at] == '-') offset = -offset;
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;

    const auto local = std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                       std::chrono::seconds{second} + Ticks{fraction};
    // The offset says how far the written time is ahead of UTC, so it is subtracted: 09:00 at
    // +02:00 is 07:00 UTC.
    return std::chrono::time_point_cast<UtcInstant::duration>(local - offset);
}

}  // namespace dp::game
