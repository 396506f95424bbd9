#pragma once
// Reads one of the ad data files (profiles, ad units) whole, up to a size no real one comes
// near, so a damaged or endless file is refused instead of filling memory.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace dp::sdk {

inline constexpr std::size_t kMaxAdDataFileBytes = 4u << 20;

// The bytes, or nothing with *error set to one line naming the file.
inline std::optional<std::string> ReadAdDataFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *error = path.string() + ": is a directory, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ": cannot be opened";
        return std::nullopt;
    }
    // In pieces, up to one byte past the bound: a buffer of the whole bound would be written
    // (and so kept in memory) for files a few kilobytes long.
    std::string bytes;
    char chunk[16384];
    while (in) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxAdDataFileBytes) {
            *error = path.string() + ": larger than " + std::to_string(kMaxAdDataFileBytes) + " bytes";
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace dp::sdk
