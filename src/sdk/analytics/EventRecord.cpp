/*
 * Turns an event record into one line of JSON. FormatEventLine lays out the keys, has
 * ParameterList convert the parameters one by one through ParameterJson, and ends with the time
 * from FormatUtcTime. The ordered JSON type writes keys in the order they were inserted, so the
 * order of the assignments is the order in the file.
 */
#include "sdk/analytics/EventRecord.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

namespace dp::sdk {
namespace {

nlohmann::ordered_json ParameterJson(const EventParameter& parameter) {
    nlohmann::ordered_json entry;
    entry["name"] = parameter.name;
    entry["type"] = ParameterTypeName(parameter.value);
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity; keep the event and say what it was.
                if (!std::isfinite(value)) {
                    // The type still says "double" although the value is now text, so a reader of
                    // the line has to accept both.
                    entry["value"] = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
                    return;
                }
            }
            entry["value"] = value;
        },
        parameter.value);
    return entry;
}

nlohmann::ordered_json ParameterList(const std::vector<EventParameter>& parameters) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const EventParameter& parameter : parameters) list.push_back(ParameterJson(parameter));
    return list;
}

}  // namespace

// The cases follow the order of the alternatives in ParameterValue; reordering the variant would
// mislabel values without a compile error.
std::string_view ParameterTypeName(const ParameterValue& value) {
    switch (value.index()) {
        case 0: return "string";
        case 1: return "int";
        case 2: return "long";
        default: return "double";
    }
}

std::vector<EventParameter> ToParameters(const StringFields& fields) {
    std::vector<EventParameter> parameters;
    parameters.reserve(fields.size());
    for (const auto& [name, value] : fields) parameters.push_back({name, value});
    return parameters;
}

std::string FormatUtcTime(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 ms
    // splits into 0 s and -1 ms, is corrected to -1 s and 999 ms, and prints as
    // 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

// The result starts with '{' directly followed by the first key, which JsonLinesEventLog::Append
// relies on to put an id in front.
std::string FormatEventLine(const EventRecord& record, std::chrono::system_clock::time_point time) {
    nlohmann::ordered_json line;
    line["service"] = record.service;
    line["kind"] = record.kind;
    line["name"] = record.name;
    line["parameters"] = ParameterList(record.parameters);
    // An unset extra writes no key, while one that is set but empty writes [].
    if (record.extra) line["extra"] = ParameterList(*record.extra);
    line["time"] = FormatUtcTime(time);
    // Names and values come from game code and ad networks: invalid UTF-8 is replaced rather
    // than thrown, so one bad byte never loses the event.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace dp::sdk
