#pragma once
// How game components reach the SDK stand-ins: the app (or a test) registers one instance
// of each interface with the world, and components look it up when they need it.
//
//   world.Provide<dp::sdk::Analytics>(...)          first analytics service  (ByteBrewManager)
//   world.Provide<dp::sdk::PlatformAnalytics>(...)  second analytics service (FbAnalytics)
//   world.Provide<dp::sdk::RemoteConfig>(...)       remote configuration     (HalcyraDataManager)
//
// SDKs that continue "on the main thread" must be built with world.MainThread().MakeDispatcher()
// as their dispatcher; the components rely on their continuations running on the main thread.
// A missing service is a setup error: the component writes one error line naming the
// interface and carries on without it.

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "sdk/host/SdkHost.h"

namespace dp::game {

// Where the stand-ins' diagnostics go: the game's log, at the level the SDK gave.
inline void WriteSdkLine(sdk::SdkLogLevel level, std::string_view text) {
    switch (level) {
        case sdk::SdkLogLevel::Info: Log::Info(text); break;
        case sdk::SdkLogLevel::Warning: Log::Warning(text); break;
        case sdk::SdkLogLevel::Error: Log::Error(text); break;
    }
}

// The registered instance of T, or nullptr after an error line naming `user` and T.
template <class T>
T* FindSdkService(const World& world, std::string_view user) {
    if (T* service = world.Service<T>()) return service;
    Log::Error(std::string(user) + ": no " + std::string(QualifiedTypeName<T>()) +
               " service is registered with the world");
    return nullptr;
}

}  // namespace dp::game
