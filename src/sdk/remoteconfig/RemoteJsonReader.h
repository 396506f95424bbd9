#pragma once
// Reads JSON text that came from outside the game (the remote configuration service or a
// file standing in for it). Oversized or deeply nested input is refused before it is parsed,
// so a hostile document cannot exhaust memory or the stack. Never throws.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/Result.h"

namespace dp::sdk {

struct JsonReadLimits {
    std::size_t maxBytes = 1024 * 1024;  // whole document, in bytes
    int maxDepth = 32;                   // nested arrays/objects; the top level counts as 1
};

// Parses any JSON value within the limits.
Result<nlohmann::json> ReadRemoteJson(std::string_view text, const JsonReadLimits& limits = {});

// Reads a remote configuration document: one JSON object whose every value is a string.
// Gives key -> text value.
Result<std::map<std::string, std::string>> ReadRemoteValues(std::string_view text, const JsonReadLimits& limits = {});

}  // namespace dp::sdk
