#pragma once
// The one line a failed run prints on stderr before it exits. Whatever the message quotes is
// spelled out and cut short again here (base/Text.h), so no message can split the line.

#include <cstdio>
#include <string_view>

#include "base/Text.h"

namespace dp::app {

inline void PrintErrorLine(std::string_view message) {
    std::fprintf(stderr, "dolphin-park: %s\n", OneLine(message).c_str());
}

}  // namespace dp::app
