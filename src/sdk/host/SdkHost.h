#pragma once
// What an SDK stand-in needs from the program that runs it: a way onto its main thread and
// somewhere to write diagnostics. Every stand-in takes these two, whatever else it asks for.

#include <functional>
#include <string_view>

namespace dp::sdk {

// Posts a task to the host's main thread, run there at the start of a later frame. Must be
// callable from any thread.
using MainThreadDispatcher = std::function<void(std::function<void()>)>;

enum class SdkLogLevel { Info, Warning, Error };

// Receives the SDK's diagnostics (never ad-unit ids, keys or other secrets), from any of its
// threads; the host chooses where they go.
using SdkLogFunction = std::function<void(SdkLogLevel level, std::string_view text)>;

}  // namespace dp::sdk
