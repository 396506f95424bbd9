#pragma once
// Weak references between scene objects and components.
// A Ref reads as empty once its target has been destroyed (at the end of the frame in which
// Destroy was called), so "refers to a live object" is a plain test and nothing dangles.
// Main thread only.

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace dp {

struct RefBlock {
    bool alive = true;
};

// Base of everything a Ref can point at. Copies get a fresh identity: a Ref to the
// original never reads as the copy.
class RefTarget {
public:
    RefTarget() : block_(std::make_shared<RefBlock>()) {}
    RefTarget(const RefTarget&) : block_(std::make_shared<RefBlock>()) {}
    RefTarget& operator=(const RefTarget&) { return *this; }
    virtual ~RefTarget() { block_->alive = false; }

    const std::shared_ptr<RefBlock>& RefBlockPtr() const { return block_; }

protected:
    void MarkRefsDead() { block_->alive = false; }

private:
    std::shared_ptr<RefBlock> block_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null pointer
    Ref(T* target)          // NOLINT(google-explicit-constructor)
        : ptr_(target), block_(target != nullptr ? target->RefBlockPtr() : nullptr) {}
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
        : ptr_(other.Unchecked()), block_(other.Block()) {}

    bool Alive() const { return block_ != nullptr && block_->alive; }
    explicit operator bool() const { return Alive(); }
    T* Get() const { return Alive() ? ptr_ : nullptr; }
    T* operator->() const {
        assert(Alive() && "dereferenced an empty Ref");
        return ptr_;
    }
    T& operator*() const {
        assert(Alive() && "dereferenced an empty Ref");
        return *ptr_;
    }
    void Reset() {
        ptr_ = nullptr;
        block_.reset();
    }

    // Compares what the references point at now: two empty Refs are equal.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return !Alive(); }

    // For conversions between Ref types; prefer Get().
    T* Unchecked() const { return ptr_; }
    const std::shared_ptr<RefBlock>& Block() const { return block_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<RefBlock> block_;
};

}  // namespace dp
