/*
 * Turns text into a JSON value or a key-to-string map, or into a Failure that names the problem.
 * ReadRemoteValues goes through ReadRemoteJson, which checks the byte size, then the bracket
 * depth, and only then builds the value, so each cheap check guards the costlier step after it. No
 * state is kept between calls.
 */
#include "sdk/remoteconfig/RemoteJsonReader.h"

#include <exception>

#include "base/Text.h"

namespace dp::sdk {
namespace {

// Nesting depth of the brackets outside strings. Linear and allocation-free, so a document
// nested a million levels deep is refused without building anything.
bool DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Fails on the bracket that goes over: with maxDepth 1, "[[" stops at the second one.
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

Result<nlohmann::json> ReadRemoteJson(std::string_view text, const JsonReadLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return Failure{"document is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                       std::to_string(limits.maxBytes)};
    }
    if (!DepthWithin(text, limits.maxDepth))
        return Failure{"document nests deeper than " + std::to_string(limits.maxDepth) + " levels"};
    try {
        // The last argument turns parse exceptions off; bad syntax comes back as a discarded value
        // instead.
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded()) return Failure{"document is not valid JSON"};
        return value;
    } catch (const std::exception& e) {  // allocation failure is the only way here
        return Failure{std::string("document could not be read: ") + e.what()};
    }
}

Result<std::map<std::string, std::string>> ReadRemoteValues(std::string_view text, const JsonReadLimits& limits) {
    Result<nlohmann::json> json = ReadRemoteJson(text, limits);
    if (!json) return Failure{json.error()};
    if (!json->is_object()) return Failure{"document is not a JSON object"};
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : json->items()) {
        // One value of another type rejects the whole document, so callers never get a partial
        // map.
        if (!value.is_string()) return Failure{"value of " + Quoted(key) + " is not a string"};
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

}  // namespace dp::sdk
