#pragma once
// One analytics or attribution event as the SDK stand-ins store it: service, kind, name and
// parameters in the order given, each with its type. Written as one JSON object per line:
// {"service":..,"kind":..,"name":..,"parameters":[{"name":..,"type":..,"value":..}],
//  ["extra":[...],] "time":"2024-05-01T12:00:00.000Z"}

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/host/SdkHost.h"

namespace dp::sdk {

// A text-to-text map that keeps insertion order, as the event wire formats require.
using StringFields = std::vector<std::pair<std::string, std::string>>;

// Types are written as "string", "int" (32-bit), "long" (64-bit) and "double".
using ParameterValue = std::variant<std::string, std::int32_t, std::int64_t, double>;

struct EventParameter {
    std::string name;
    ParameterValue value;
    bool operator==(const EventParameter&) const = default;
};

std::string_view ParameterTypeName(const ParameterValue& value);
std::vector<EventParameter> ToParameters(const StringFields& fields);

struct EventRecord {
    std::string service;
    std::string kind;
    std::string name;
    std::vector<EventParameter> parameters;
    std::optional<std::vector<EventParameter>> extra;  // attribution's additional fields
    bool operator==(const EventRecord&) const = default;
};

// "YYYY-MM-DDTHH:MM:SS.mmmZ"
std::string FormatUtcTime(std::chrono::system_clock::time_point time);
// One JSON line without the trailing newline. Doubles print in the shortest form that reads
// back to the same value, so a float widened to double keeps every digit it has.
std::string FormatEventLine(const EventRecord& record, std::chrono::system_clock::time_point time);

}  // namespace dp::sdk
