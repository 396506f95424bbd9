#pragma once
// Reads one of the ad data files (profiles, ad units) whole, up to a size no real one comes
// near, so a damaged or endless file is refused instead of filling memory, and a FIFO or a
// device is refused instead of waiting on it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "base/FileRead.h"

namespace dp::sdk {

inline constexpr std::size_t kMaxAdDataFileBytes = 4u << 20;

// The bytes, or nothing with *error set to one line naming the file.
inline std::optional<std::string> ReadAdDataFile(const std::filesystem::path& path, std::string* error) {
    Result<std::string> read = ReadFileBounded(path.string(), kMaxAdDataFileBytes);
    if (!read) {
        *error = read.error();
        return std::nullopt;
    }
    return std::move(*read);
}

}  // namespace dp::sdk
