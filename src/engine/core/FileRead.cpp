/*
 * Reads a file into memory in chunks and gives back either its bytes or a one-line error, checking
 * the type and size first and the byte count again while reading.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace dp {

FileReadResult ReadFileBounded(const std::string& path, std::size_t maxBytes) {
    FileReadResult result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.error = "cannot open " + path + ": " + std::strerror(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = path + " is a directory, not a file";
        return result;
    }
    // Only a regular file is judged by st_size; anything else is bounded by the count in the loop.
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot open " + path;
        return result;
    }
    // Read at most one byte past the bound, so that a pipe or device that never ends is caught.
    std::string bytes;
    char chunk[65536];
    while (in) {
        in.read(chunk, sizeof chunk);
        // The last read often falls short and fails the stream, yet gcount still tells how many
        // bytes arrived, so the tail is kept.
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        // This also catches a file that grew after stat; exactly maxBytes still passes.
        if (bytes.size() > maxBytes) {
            result.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
    }
    if (in.bad()) {
        result.error = "cannot read " + path;
        return result;
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace dp
