#pragma once
// Keyboard keys by what is printed on them, with names for settings and input scripts
// ("a", "space", "left shift", "up", "f1"...; matched without regard to case).

#include <optional>
#include <string_view>

namespace dp {

enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count  // not a key: the number of entries above
};

std::string_view KeyName(Key key);                      // "" for Unknown
std::optional<Key> KeyFromName(std::string_view name);  // nullopt for unknown names

}  // namespace dp
