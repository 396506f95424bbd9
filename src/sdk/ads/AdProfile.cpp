/*
 * Turns ad profile JSON into an AdProfile and answers which fill and latency apply to one ad unit.
 * LoadNamed checks the name and calls LoadFile, which reads the text and hands it to Parse; Parse
 * runs ParseOrThrow and the Read helpers under it. The helpers pass a `where` path down and throw
 * at the first bad value, so a caller gets either a whole profile or a single Failure. After
 * loading, a unit's override is consulted before the general values.
 */
#include "sdk/ads/AdProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/Text.h"
#include "sdk/ads/ReadDataFile.h"

namespace dp::sdk {

namespace {

using nlohmann::json;

// Thrown only inside Parse, turned into a failed result there.
struct ProfileError {
    std::string what;
};

// Callers extend `where` as they descend, so a message reads like "x.json: fill.banner:
// probability must be within 0..1". Since this never returns, code after a failed check may rely
// on the check having passed.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ProfileError{where + ": " + what}; }

// Times, prices and probabilities: nothing sensible is beyond this, and larger values would
// overflow when turned into durations.
constexpr double kMaxNumber = 1e9;

// Negative numbers down to -1e9 pass here; each caller makes its own sign check.
double ReadNumber(const json& node, const std::string& where) {
    if (!node.is_number()) Fail(where, "expected a number");
    const double value = node.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > kMaxNumber) Fail(where, "number out of range");
    return value;
}

double ReadProbability(const json& node, const std::string& where) {
    const double value = ReadNumber(node, where);
    if (value < 0.0 || value > 1.0) Fail(where, "probability must be within 0..1");
    return value;
}

AdLatencyRange ReadLatency(const json& node, const std::string& where) {
    if (!node.is_object()) Fail(where, "expected {\"min\": ms, \"max\": ms}");
    AdLatencyRange range;
    // A missing bound becomes a JSON null, which ReadNumber rejects as not a number, so both
    // bounds are required. Equal bounds are accepted and give a fixed latency, such as 200 to 200.
    range.minMs = ReadNumber(node.value("min", json()), where + ".min");
    range.maxMs = ReadNumber(node.value("max", json()), where + ".max");
    if (range.minMs < 0.0 || range.maxMs < range.minMs) Fail(where, "need 0 <= min <= max");
    return range;
}

AdErrorSpec ReadError(const json& node, const std::string& where) {
    if (!node.is_object() || !node.contains("code") || !node["code"].is_number_integer())
        Fail(where, "expected {\"code\": int, \"message\": text}");
    const json& code = node["code"];
    // The parser stores non-negative integers as unsigned, and they must be compared as such:
    // 18446744073709551615 read as a signed 64-bit value would turn into -1 and slip through the
    // range test. After this check the cast to int loses nothing.
    if (code.is_number_unsigned() ? code.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                  : code.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                        code.get<std::int64_t>() > std::numeric_limits<int>::max())
        Fail(where + ".code", "number out of range");
    AdErrorSpec error;
    error.code = static_cast<int>(code.get<std::int64_t>());
    if (node.contains("message")) {
        if (!node["message"].is_string()) Fail(where + ".message", "expected text");
        error.message = node["message"].get<std::string>();
    }
    return error;
}

// Reads {"interstitial": v, ...}; every format must be present so a typo cannot leave a
// format silently at zero fill.
template <typename T, typename ReadFn>
std::array<T, kAdFormatCount> ReadPerFormat(const json& node, const std::string& where, ReadFn read) {
    if (!node.is_object()) Fail(where, "expected an object keyed by format");
    // Unknown keys are looked for first, so a misspelled "baner" is reported under its own name
    // rather than as a missing "banner".
    for (const auto& [key, unused] : node.items()) {
        if (!AdFormatFromKey(key)) Fail(where + "." + key, "unknown format");
    }
    std::array<T, kAdFormatCount> values{};
    for (AdFormat format : kAllAdFormats) {
        const std::string key(AdFormatKey(format));
        if (!node.contains(key)) Fail(where, "missing format " + Quoted(key));
        values[AdFormatIndex(format)] = read(node[key], where + "." + key);
    }
    return values;
}

// Required entries are read through value() with a null default, so an absent one fails the same
// type check as a wrong one. Optional entries are guarded by contains() and otherwise keep the
// defaults of AdProfile. Root keys not read here are ignored.
AdProfile ParseOrThrow(const json& root, const std::string& source) {
    if (!root.is_object()) Fail(source, "expected a JSON object");
    AdProfile profile;
    if (root.contains("name")) {
        if (!root["name"].is_string()) Fail(source + ": name", "expected text");
        profile.name = root["name"].get<std::string>();
    }
    if (root.contains("seed")) {
        // Refuses -1 and also 1.0, which the parser holds as a floating-point number.
        if (!root["seed"].is_number_unsigned()) Fail(source + ": seed", "expected a non-negative integer");
        profile.seed = root["seed"].get<std::uint64_t>();
    }
    if (root.contains("init_latency_ms")) profile.initLatency = ReadLatency(root["init_latency_ms"], source + ": init_latency_ms");
    profile.latency = ReadLatency(root.value("latency_ms", json()), source + ": latency_ms");
    profile.fill = ReadPerFormat<double>(root.value("fill", json()), source + ": fill", ReadProbability);
    profile.ecpm = ReadPerFormat<EcpmRangeUsd>(
        root.value("ecpm_usd", json()), source + ": ecpm_usd", [](const json& node, const std::string& where) {
            if (!node.is_array() || node.size() != 2) Fail(where, "expected [min, max]");
            EcpmRangeUsd range{ReadNumber(node[0], where), ReadNumber(node[1], where)};
            if (range.min < 0.0 || range.max < range.min) Fail(where, "need 0 <= min <= max");
            return range;
        });

    // value() returns a copy; binding it to a const reference keeps that copy alive to the end of
    // the function, which the loop over its items depends on.
    const json& timing = root.value("full_screen", json());
    if (!timing.is_object()) Fail(source + ": full_screen", "expected an object keyed by format");
    // The object must exist but may omit formats: an omitted one keeps the 5 second defaults of
    // FullScreenTiming. A format that is listed must give both times.
    for (const auto& [key, node] : timing.items()) {
        const auto format = AdFormatFromKey(key);
        const std::string where = source + ": full_screen." + key;
        if (!format || !IsFullScreen(*format)) Fail(where, "not a full-screen format");
        FullScreenTiming& entry = profile.timing[AdFormatIndex(*format)];
        entry.countdownSeconds = ReadNumber(node.value("countdown_seconds", json()), where + ".countdown_seconds");
        entry.closeAfterSeconds = ReadNumber(node.value("close_after_seconds", json()), where + ".close_after_seconds");
        if (entry.countdownSeconds < 0.0 || entry.closeAfterSeconds < 0.0) Fail(where, "times must be >= 0");
    }

    const json& errors = root.value("load_errors", json());
    // A failed load reports one of these, so an empty list would leave nothing to pick from; the
    // networks below are held to the same rule.
    if (!errors.is_array() || errors.empty()) Fail(source + ": load_errors", "expected a non-empty list");
    for (std::size_t i = 0; i < errors.size(); ++i) {
        profile.loadErrors.push_back(ReadError(errors[i], source + ": load_errors[" + std::to_string(i) + "]"));
    }

    const json& networks = root.value("networks", json());
    if (!networks.is_array() || networks.empty()) Fail(source + ": networks", "expected a non-empty list");
    for (const json& network : networks) {
        if (!network.is_string() || network.get<std::string>().empty()) Fail(source + ": networks", "expected names");
        profile.networks.push_back(network.get<std::string>());
    }

    if (root.contains("currency")) {
        if (!root["currency"].is_string()) Fail(source + ": currency", "expected text");
        profile.currency = root["currency"].get<std::string>();
    }
    if (root.contains("banner_refresh_seconds")) {
        profile.bannerRefreshSeconds = ReadNumber(root["banner_refresh_seconds"], source + ": banner_refresh_seconds");
        // Zero is refused here, though latencies and full-screen times may be 0, because this is
        // the interval of a repeating event.
        if (profile.bannerRefreshSeconds <= 0.0) Fail(source + ": banner_refresh_seconds", "must be > 0");
    }

    if (root.contains("ad_unit_overrides")) {
        const json& overrides = root["ad_unit_overrides"];
        if (!overrides.is_object()) Fail(source + ": ad_unit_overrides", "expected an object keyed by ad-unit id");
        std::size_t index = 0;
        // The JSON object iterates in sorted key order, so the entry number in a message counts
        // ids alphabetically, not by their place in the file.
        for (const auto& [id, node] : overrides.items()) {
            // The id itself stays out of messages: error text may reach a log.
            const std::string where = source + ": ad_unit_overrides entry " + std::to_string(index++);
            if (!node.is_object()) Fail(where, "expected an object");
            AdUnitOverride entry;
            // Each field stays unset when absent, which the lookups below read as "use the general
            // value".
            if (node.contains("fill")) entry.fill = ReadProbability(node["fill"], where + ".fill");
            if (node.contains("error")) entry.error = ReadError(node["error"], where + ".error");
            if (node.contains("latency_ms")) entry.latency = ReadLatency(node["latency_ms"], where + ".latency_ms");
            profile.overrides.emplace(id, std::move(entry));
        }
    }
    return profile;
}

}  // namespace

// The pointer refers into `overrides` and holds only while that entry and the profile exist. The
// map's transparent comparison lets a string_view be looked up without building a string.
const AdUnitOverride* AdProfile::OverrideFor(std::string_view adUnitId) const {
    const auto it = overrides.find(adUnitId);
    return it == overrides.end() ? nullptr : &it->second;
}

// An explicit fill wins even when an error is given too. With a format fill of 0.9, an override
// holding fill 0.25 and an error yields 0.25, one holding only an error yields 0, and one holding
// only a latency yields 0.9.
double AdProfile::FillFor(AdFormat format, std::string_view adUnitId) const {
    if (const AdUnitOverride* entry = OverrideFor(adUnitId)) {
        if (entry->fill) return *entry->fill;
        if (entry->error) return 0.0;  // an id given only an error always fails with it
    }
    return fill[AdFormatIndex(format)];
}

// An override replaces the whole range; its bounds are not merged with the profile's.
AdLatencyRange AdProfile::LatencyFor(std::string_view adUnitId) const {
    const AdUnitOverride* entry = OverrideFor(adUnitId);
    return entry && entry->latency ? *entry->latency : latency;
}

Result<AdProfile> AdProfile::Parse(std::string_view jsonText, std::string_view source) {
    // With exceptions turned off, malformed text comes back as a discarded value, which has to be
    // tested before anything is read from it.
    const json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) return Failure{OneLine(std::string(source) + ": not valid JSON")};
    try {
        return Result<AdProfile>(ParseOrThrow(root, std::string(source)));
    } catch (const ProfileError& error) {
        return Failure{OneLine(error.what)};
    } catch (const json::exception& error) {
        return Failure{OneLine(std::string(source) + ": " + error.what())};
    }
}

Result<AdProfile> AdProfile::LoadFile(const std::filesystem::path& path) {
    const Result<std::string> text = ReadAdDataFile(path);
    if (!text) return Failure{text.error()};
    return Parse(*text, path.string());
}

Result<AdProfile> AdProfile::LoadNamed(const std::filesystem::path& adsDataDir, std::string_view profileName) {
    // Must come before the path is built: neither '.' nor a separator passes, so a name like
    // "../x" is refused without touching the disk.
    if (!IsValidProfileName(profileName)) {
        return Failure{"ad profile name " + Quoted(profileName) + " is not a plain name (letters, digits, '_', '-')"};
    }
    auto result = LoadFile(adsDataDir / (std::string(profileName) + ".json"));
    if (!result) return result;
    AdProfile profile = std::move(result).value();
    // A name inside the file takes precedence; the file's own name only fills the gap.
    if (profile.name.empty()) profile.name = std::string(profileName);
    return profile;
}

// Accepts 1 to 64 characters. The ranges are spelled out so the answer does not depend on the
// locale.
bool IsValidProfileName(std::string_view profileName) {
    if (profileName.empty() || profileName.size() > 64) return false;
    for (char c : profileName) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace dp::sdk
