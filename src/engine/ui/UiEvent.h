#pragma once
// A list of listeners a widget calls (click, value changed, activation...). Listeners may
// add or remove listeners while it runs: removed ones are not called any more, added ones
// run from the next Invoke. Labels say what a listener is for, for state dumps and logs.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dp {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn, std::string label = {}) {
        const int id = nextId_++;
        entries_.push_back(Entry{id, std::move(label), std::make_shared<Slot>(Slot{std::move(fn), false})});
        return id;
    }
    bool RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id != id) continue;
            it->slot->removed = true;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e.slot->removed = true;
        entries_.clear();
    }
    std::size_t ListenerCount() const { return entries_.size(); }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const auto& e : entries_) out.push_back(e.label);
        return out;
    }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Slot>> snapshot;
        snapshot.reserve(entries_.size());
        for (const auto& e : entries_) snapshot.push_back(e.slot);
        for (const auto& slot : snapshot)
            if (!slot->removed && slot->fn) slot->fn(args...);
    }

private:
    struct Slot {
        Listener fn;
        bool removed;
    };
    struct Entry {
        int id;
        std::string label;
        std::shared_ptr<Slot> slot;
    };
    // Copies (template copies of widgets) get their own slots with the same listeners.
    std::vector<Entry> entries_;
    int nextId_ = 1;

public:
    UiEvent() = default;
    UiEvent(const UiEvent& other) : nextId_(other.nextId_) {
        for (const auto& e : other.entries_)
            entries_.push_back(Entry{e.id, e.label, std::make_shared<Slot>(Slot{e.slot->fn, false})});
    }
    UiEvent& operator=(const UiEvent& other) {
        if (this == &other) return *this;
        UiEvent copy(other);
        RemoveAllListeners();
        entries_ = std::move(copy.entries_);
        nextId_ = copy.nextId_;
        return *this;
    }
};

}  // namespace dp
