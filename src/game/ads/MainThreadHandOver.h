#pragma once
// Runs SDK notifications on the main thread: at once when they already arrive there, else
// posted to the world's main-thread queue for the start of the next frame. Components keep
// one, made when they are created (on the main thread).

#include <functional>
#include <thread>

#include "engine/core/World.h"

namespace dp::game {

class MainThreadHandOver {
public:
    MainThreadHandOver() = default;
    explicit MainThreadHandOver(World& world) : world_(&world), mainThread_(std::this_thread::get_id()) {}

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

    void Run(std::function<void()> task) const {
        if (world_ == nullptr) return;
        if (OnMainThread()) {
            task();
            return;
        }
        world_->MainThread().Post(std::move(task));
    }

    World* GetWorld() const { return world_; }

private:
    World* world_ = nullptr;
    std::thread::id mainThread_{};
};

}  // namespace dp::game
