#include "sdk/analytics/EventFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dp::sdk {
namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Result<std::unique_ptr<EventFile>> EventFile::Open(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Failure{path.filename().string() + " cannot be opened: " + std::strerror(errno)};
    struct stat info {};
    ::fstat(fd, &info);
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last != '\n') {
            if (WriteAll(fd, "\n", 1)) ++size;
        }
    }
    return std::unique_ptr<EventFile>(new EventFile(path, fd, size));
}

EventFile::EventFile(std::filesystem::path path, int fd, std::uint64_t size)
    : path_(std::move(path)), fd_(fd), size_(size) {}

EventFile::~EventFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<> EventFile::AppendLine(const std::string& line) {
    std::string bytes = line;
    bytes.push_back('\n');
    std::lock_guard lock(mutex_);
    if (!WriteAll(fd_, bytes.data(), bytes.size())) {
        const int writeErrno = errno;
        // A full disk can take part of the line: cut the file back to the last whole line so
        // that the next event does not start inside this one.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            // Could not cut it back: at least end the fragment so it spoils only itself.
            struct stat info {};
            if (::fstat(fd_, &info) == 0) size_ = static_cast<std::uint64_t>(info.st_size);
            if (size_ > 0 && WriteAll(fd_, "\n", 1)) ++size_;
        }
        return Failure{path_.filename().string() + " write failed, event dropped: " + std::strerror(writeErrno)};
    }
    size_ += bytes.size();
    return {};
}

std::uint64_t EventFile::Size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

}  // namespace dp::sdk
