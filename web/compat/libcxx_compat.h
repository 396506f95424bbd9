#pragma once
// What the browser build's C++ library (libc++ 13) lacks of the C++20 the game is written
// in: std::jthread, std::bit_cast and to_chars/from_chars for floating point. Force-included
// in the browser build only, and only where the library does not have them; the desktop
// build never sees this file.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// A thread that joins when it goes: the part of jthread the game uses (no stop token).
class jthread {
public:
    using id = thread::id;
    jthread() noexcept = default;
    template <class F, class... Args>
        requires(!is_same_v<remove_cvref_t<F>, jthread>)
    explicit jthread(F&& f, Args&&... args) : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
    ~jthread() {
        if (thread_.joinable()) thread_.join();
    }
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept {
        if (thread_.joinable()) thread_.join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    jthread(const jthread&) = delete;
    jthread& operator=(const jthread&) = delete;

    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }
    void detach() { thread_.detach(); }
    id get_id() const noexcept { return thread_.get_id(); }

private:
    thread thread_;
};

namespace dp_compat {

// The shortest text that reads back as the same value, as to_chars without a format gives.
template <class T>
to_chars_result ShortestToChars(char* first, char* last, T value) {
    char buffer[64];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        T back{};
        if constexpr (is_same_v<T, float>) {
            back = std::strtof(buffer, nullptr);
        } else {
            back = std::strtod(buffer, nullptr);
        }
        if (back == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, errc{}};
}

template <class T>
from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
    // from_chars takes no leading space or plus sign, which strtod would.
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, errc::invalid_argument};
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    T parsed{};
    if constexpr (is_same_v<T, float>) {
        parsed = std::strtof(text.c_str(), &end);
    } else {
        parsed = std::strtod(text.c_str(), &end);
    }
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

}  // namespace dp_compat

inline to_chars_result to_chars(char* first, char* last, double value) {
    return dp_compat::ShortestToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return dp_compat::ShortestToChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return dp_compat::FloatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return dp_compat::FloatFromChars(first, last, value);
}

}  // namespace std

#endif
