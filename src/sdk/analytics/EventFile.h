#pragma once
// An append-only JSON-lines file. Each event is written with one write() call on a file
// opened for appending, so lines never interleave. A line left half-written by a crash is
// closed off when the file is next opened, so it can only spoil itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"

namespace dp::sdk {

class EventFile {
public:
    static Result<std::unique_ptr<EventFile>> Open(const std::filesystem::path& path);
    ~EventFile();
    EventFile(const EventFile&) = delete;
    EventFile& operator=(const EventFile&) = delete;

    // Appends line + '\n'. On failure (a full disk, say) the file is cut back to the end of
    // the last whole line and the append fails.
    Result<> AppendLine(const std::string& line);
    std::uint64_t Size() const;  // bytes written so far, including earlier runs
    const std::filesystem::path& Path() const { return path_; }

private:
    EventFile(std::filesystem::path path, int fd, std::uint64_t size);

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace dp::sdk
