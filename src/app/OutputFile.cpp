#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Text.h"

namespace dp::app {

namespace {

std::string Name(const std::filesystem::path& file) { return OneLine(file.string(), kEchoedValueBytes); }

// What a name that is not a regular file is, in the player's words.
const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

Result<> CheckOutputFile(const std::filesystem::path& file, std::string_view flag) {
    const std::string rule = std::string(flag) + " wants a regular file or a new name in a writable folder: ";
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return Failure{rule + Name(file) + " is " + KindOf(info.st_mode)};
        if (::access(file.c_str(), W_OK) != 0) return Failure{rule + Name(file) + " is not writable: " + std::strerror(errno)};
    } else if (errno != ENOENT) {
        return Failure{rule + "cannot use " + Name(file) + ": " + std::strerror(errno)};
    }
    // The file is written beside itself and renamed into place, so its folder must take a new file.
    const std::filesystem::path folder = FolderOf(file);
    if (::stat(folder.c_str(), &info) != 0) return Failure{rule + "no folder " + Name(folder) + ": " + std::strerror(errno)};
    if (!S_ISDIR(info.st_mode)) return Failure{rule + Name(folder) + " is not a folder"};
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Failure{rule + "folder " + Name(folder) + " is not writable: " + std::strerror(errno)};
    return {};
}

Result<> WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::string name = Name(file);
    struct stat existing {};
    const bool existed = ::lstat(file.c_str(), &existing) == 0;
    if (existed && !S_ISREG(existing.st_mode)) {
        return Failure{"cannot write " + name + ": it is now " + KindOf(existing.st_mode) + "; left as it is"};
    }
    // A name of our own beside the file: O_EXCL never opens something already there.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = file.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        return Failure{"cannot write " + name + ": " + std::strerror(errno)};
    }
    auto fail = [&](int why) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Failure{"cannot write " + name + ": " + std::strerror(why)};
    };
    if (existed && ::fchmod(fd, existing.st_mode & 07777) != 0) return fail(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return fail(errno);
        done += static_cast<std::size_t>(wrote);
    }
    // A full disk may only say so when the data goes out.
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    // The name may have changed kind while the file was written: replace only a regular file.
    struct stat now {};
    if (::lstat(file.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ::unlink(temp.c_str());
        return Failure{"cannot write " + name + ": it is now " + KindOf(now.st_mode) + "; left as it is"};
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail(errno);
    return {};
}

}  // namespace dp::app
