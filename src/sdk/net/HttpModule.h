#pragma once
// What the HTTP module and its loader agree on: one C entry point that makes a client.
// The version changes whenever HttpClient.h changes shape or meaning, so a stale module left in the
// build tree is refused instead of being called through a different layout.

#include "sdk/net/HttpClient.h"

namespace dp::sdk {

inline constexpr int kHttpModuleVersion = 2;
inline constexpr const char* kHttpModuleEntry = "dp_http_module_create";
inline constexpr const char* kHttpModuleFileName = "dolphin-park-http.so";

// Returns a new client (owned by the caller) or null when `version` is not the module's.
using HttpModuleEntry = HttpClient* (*)(int version);

}  // namespace dp::sdk
