#pragma once
// What a function that can fail for an outside reason gives back: its value, or why it has
// none as one line of text, ready for the log or the command line. Outside reasons are a
// file, a device, a flag, a record or a server's reply; a caller's own mistake is an assert,
// and "nothing there" that is no failure stays an optional.
//
//   Result<Settings> LoadSettings(...);   return settings;   or   return Failure{"..."};
//   Result<> Save(...);                    return {};         or   return Failure{"..."};
//   if (auto loaded = LoadSettings(...)) Use(*loaded); else Log::Error(loaded.error());
//
// It sits in base/, under the engine, the SDK stand-ins and the game alike, and holds only
// plain values, so an SDK can hand one to the game without knowing the engine.

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace dp {

// The failed side of any Result: converts to Result<T> for every T.
struct Failure {
    std::string error;
};

template <class T = void>
class [[nodiscard]] Result {
public:
    template <class U = T,
              std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
                                   !std::is_same_v<std::remove_cvref_t<U>, Result>,
                               int> = 0>
    Result(U&& value) : value_(std::forward<U>(value)) {}
    Result(Failure failure) : error_(std::move(failure.error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return *value_;
    }
    const T& value() const& {
        assert(ok());
        return *value_;
    }
    T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The value, or `fallback` when there is none (say nullptr, where a caller that has
    // nothing to add to the reason only checks for the object).
    template <class U>
    T value_or(U&& fallback) && {
        return ok() ? std::move(*value_) : static_cast<T>(std::forward<U>(fallback));
    }

    // Why there is no value; empty when ok().
    const std::string& error() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

// Done, or why not.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : ok_(false), error_(std::move(failure.error)) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = true;
    std::string error_;
};

}  // namespace dp
