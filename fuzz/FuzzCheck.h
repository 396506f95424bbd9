#pragma once
// What every fuzz target needs beside the parser it feeds: a check that stops the run.

#include <cstdlib>
#include <string>

namespace dp::fuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// An error for the player is one line.
inline bool OneLine(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

}  // namespace dp::fuzz
