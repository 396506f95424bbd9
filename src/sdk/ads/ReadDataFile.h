#pragma once
// Reads one of the ad data files (profiles, ad units) whole, up to a size no real one comes
// near, so a damaged or endless file is refused instead of filling memory, and a FIFO or a
// device is refused instead of waiting on it.

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/FileRead.h"

namespace dp::sdk {

inline constexpr std::size_t kMaxAdDataFileBytes = 4u << 20;

// The bytes; a failure names the file in one line.
inline Result<std::string> ReadAdDataFile(const std::filesystem::path& path) {
    return ReadFileBounded(path.string(), kMaxAdDataFileBytes);
}

}  // namespace dp::sdk
