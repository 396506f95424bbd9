#include "base/FileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Text.h"

namespace dp {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileReadResult ReadFileBounded(const std::string& path, std::size_t maxBytes) {
    FileReadResult result;
    const std::string name = OneLine(path, kEchoedValueBytes);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; what was
    // opened is then judged by the descriptor itself, so nothing can be swapped in between.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        result.error = "cannot open " + name + ": " + std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        result.error = "cannot read " + name + ": " + std::strerror(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = name + " is a directory, not a file";
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = name + " is not a regular file";
        return result;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    // Read at most one byte past the bound: the file may grow while it is read.
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = "cannot read " + name + ": " + std::strerror(errno);
            return result;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes) {
            result.error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace dp
