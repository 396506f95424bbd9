#pragma once
// A notification with any number of subscribers, the shape of the vendor SDKs' callback
// registries: handlers run in subscription order, a token undoes one subscription.
// Subscribing, unsubscribing and invoking are safe from any thread; handlers run on the
// invoking thread, outside the internal lock, so a handler may subscribe or unsubscribe.

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace dp::sdk {

template <typename... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    // Returns a token (> 0) for Unsubscribe. An empty handler is not subscribed and gets 0.
    int Subscribe(Handler handler) {
        if (!handler) return 0;
        std::lock_guard lock(mutex_);
        const int token = ++lastToken_;
        handlers_.push_back({token, std::move(handler)});
        return token;
    }

    bool Unsubscribe(int token) {
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->token == token) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }

    bool IsSubscribed(int token) const {
        std::lock_guard lock(mutex_);
        for (const auto& entry : handlers_) {
            if (entry.token == token) return true;
        }
        return false;
    }

    std::size_t SubscriberCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }

    // Runs the handlers subscribed at the moment of the call.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& entry : snapshot) entry.handler(args...);
    }

private:
    struct Entry {
        int token;
        Handler handler;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    int lastToken_ = 0;
};

}  // namespace dp::sdk
