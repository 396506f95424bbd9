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
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

JsonReadResult ReadRemoteJson(std::string_view text, const JsonReadLimits& limits) {
    JsonReadResult result;
    if (text.size() > limits.maxBytes) {
        result.error = "document is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                       std::to_string(limits.maxBytes);
        return result;
    }
    if (!DepthWithin(text, limits.maxDepth)) {
        result.error = "document nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return result;
    }
    try {
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded()) {
            result.error = "document is not valid JSON";
            return result;
        }
        result.value = std::move(value);
        result.ok = true;
    } catch (const std::exception& e) {  // allocation failure is the only way here
        result.error = std::string("document could not be read: ") + e.what();
    }
    return result;
}

RemoteValuesResult ReadRemoteValues(std::string_view text, const JsonReadLimits& limits) {
    RemoteValuesResult result;
    JsonReadResult json = ReadRemoteJson(text, limits);
    if (!json.ok) {
        result.error = std::move(json.error);
        return result;
    }
    if (!json.value.is_object()) {
        result.error = "document is not a JSON object";
        return result;
    }
    for (const auto& [key, value] : json.value.items()) {
        if (!value.is_string()) {
            result.error = "value of " + Quoted(key) + " is not a string";
            result.values.clear();
            return result;
        }
        result.values.emplace(key, value.get<std::string>());
    }
    result.ok = true;
    return result;
}

}  // namespace dp::sdk
