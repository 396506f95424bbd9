/*
 * Translates between Key values and their text names through one table indexed by the enum's
 * value, so a key finds its name by index and a name finds its key by a linear scan.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace dp {

namespace {

// Must keep the order of the Key enum: index 1 is Key::A, 27 is Key::Num0 and 37 is Key::Space. An
// entry inserted in only one of the two shifts every later name.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "tab", "backspace",
    "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

// "enter" and "esc" are extra spellings checked before the table, which holds "return" and
// "escape". The scan starts at 1, so Key::Unknown is never a result.
std::optional<Key> KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (EqualsIgnoringCase(name, "enter")) return Key::Enter;
    if (EqualsIgnoringCase(name, "esc")) return Key::Escape;
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (EqualsIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace dp
