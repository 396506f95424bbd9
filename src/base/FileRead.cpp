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

Result<std::string> ReadFileBounded(const std::string& path, std::size_t maxBytes) {
    const std::string name = OneLine(path, kEchoedValueBytes);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; what was
    // opened is then judged by the descriptor itself, so nothing can be swapped in between.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        return Failure{"cannot open " + name + ": " + std::strerror(errno)};
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        return Failure{"cannot read " + name + ": " + std::strerror(errno)};
    }
    if (S_ISDIR(info.st_mode)) {
        return Failure{name + " is a directory, not a file"};
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure{name + " is not a regular file"};
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return Failure{name + " is larger than " + std::to_string(maxBytes) + " bytes"};
    }
    // Read at most one byte past the bound: the file may grow while it is read.
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            return Failure{"cannot read " + name + ": " + std::strerror(errno)};
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes) {
            return Failure{name + " is larger than " + std::to_string(maxBytes) + " bytes"};
        }
    }
    return bytes;
}

}  // namespace dp
