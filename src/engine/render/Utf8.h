#pragma once
// UTF-8 decoding for text drawing. Text comes from data files and remote records, so
// malformed bytes must not crash or read past the end: each bad byte becomes U+FFFD.

#include <string_view>
#include <vector>

namespace dp {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace dp
