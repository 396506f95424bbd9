/*
 * Keeps one process-wide RemoteConfig pointer in function-local statics, built on first use, with
 * one mutex around reading and replacing it.
 */
#include "sdk/remoteconfig/RemoteConfig.h"

#include <mutex>

namespace dp::sdk {
namespace {

std::mutex& DefaultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RemoteConfig>& DefaultSlot() {
    static std::shared_ptr<RemoteConfig> slot;
    return slot;
}

}  // namespace

std::shared_ptr<RemoteConfig> RemoteConfig::DefaultInstance() {
    std::lock_guard lock(DefaultMutex());
    // Returns a copy, so a caller's instance stays alive even if the slot is replaced meanwhile.
    return DefaultSlot();
}

void RemoteConfig::SetDefaultInstance(std::shared_ptr<RemoteConfig> instance) {
    std::lock_guard lock(DefaultMutex());
    DefaultSlot() = std::move(instance);
}

}  // namespace dp::sdk
