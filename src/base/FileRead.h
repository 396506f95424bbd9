#pragma once
// Reads a whole file the game was pointed at, refusing what it could not sensibly hold: only
// a regular file is read (a folder, a FIFO that would wait for a writer, or a device that
// never ends is refused at once), and only up to a size bound. The error is one line naming
// the file, ready for the log or the command line.

#include <cstddef>
#include <string>

#include "base/Result.h"

namespace dp {

// The file's bytes.
Result<std::string> ReadFileBounded(const std::string& path, std::size_t maxBytes);

// Size bounds of the files the game reads.
inline constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;
inline constexpr std::size_t kMaxInputScriptBytes = 16u << 20;
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;      // level, dolphin, ad profile data
inline constexpr std::size_t kMaxStoredRecordBytes = 4u << 20;  // consent, remote records, offsets

}  // namespace dp
