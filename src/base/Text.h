#pragma once
// Text as it goes into a log or an error line. Values there come from outside (flags, file
// contents, paths, servers' replies): a line break, a control byte or a NUL would split or cut
// the line, and a huge value would bury it, so echoed text is spelled out and cut short.

#include <cstddef>
#include <string>
#include <string_view>

namespace dp {

// How much of one echoed value a message shows, and how long a whole message may grow.
inline constexpr std::size_t kEchoedValueBytes = 256;
inline constexpr std::size_t kMessageLineBytes = 1024;

// `text` with line breaks, tabs and other control bytes (NUL, DEL and the C1 range included)
// written as \n, \r, \t or \xNN, as are bytes that are not UTF-8. Past `maxBytes` of that
// spelling it is cut at a character boundary and ends "... (N bytes)", N the original length.
std::string OneLine(std::string_view text, std::size_t maxBytes = kMessageLineBytes);

// A value as a message echoes it: OneLine within double quotes, with '"' and '\' escaped too,
// so where the value ends is never in doubt.
std::string Quoted(std::string_view value, std::size_t maxBytes = kEchoedValueBytes);

}  // namespace dp
