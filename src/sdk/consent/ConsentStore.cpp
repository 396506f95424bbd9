/*
 * Keeps one consent answer on disk as a small JSON object and reads it back. Read separates three
 * outcomes: no file gives an empty choice, a recognised answer gives that choice, and the rest is
 * a failure. Content that can't be used is moved aside, so the next start finds no file instead of
 * failing again. No state is held beyond the path, and the store does no locking of its own.
 */
#include "sdk/consent/ConsentStore.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace dp::sdk {

namespace {

// Written with each answer; Read looks only at "choice" and doesn't check the version.
constexpr int kFormatVersion = 1;

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes all of `text` to `path` and syncs it to disk.
Result<> WriteSynced(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure{ErrnoText("cannot create " + path.string())};
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop continues from the first unwritten byte;
    // a call interrupted by a signal is retried.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close, which could overwrite errno.
            Failure failure{ErrnoText("cannot write " + path.string())};
            ::close(fd);
            return failure;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Failure failure{ErrnoText("cannot sync " + path.string())};
        ::close(fd);
        return failure;
    }
    // Some file systems report a write error only at close, so its result counts too.
    if (::close(fd) != 0) return Failure{ErrnoText("cannot close " + path.string())};
    return {};
}

void SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // best effort: the rename itself already happened
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

ConsentStore::ConsentStore(std::filesystem::path dataDirectory) : path_(std::move(dataDirectory) / "consent.json") {}

Result<std::optional<ConsentChoice>> ConsentStore::Read() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return std::optional<ConsentChoice>();
    std::string why;
    if (std::filesystem::is_directory(path_, ec)) {
        why = "not a file";
    } else if (const auto size = std::filesystem::file_size(path_, ec); ec || size > kMaxFileBytes) {
        why = ec ? "cannot be read" : "too large";
    }
    if (why.empty()) {
        std::ifstream in(path_, std::ios::binary);
        // This path returns early and leaves the file in place: its content was never seen, so it
        // isn't judged damaged.
        if (!in) return Failure{path_.string() + ": cannot be opened"};
        std::ostringstream text;
        text << in.rdbuf();
        // Passing false turns exceptions off; bad input comes back as a discarded value.
        const auto root = nlohmann::json::parse(text.str(), nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            why = "not valid JSON";
        } else {
            const auto found = root.find("choice");
            // A missing or non-string "choice" becomes an empty string, which matches neither
            // answer and ends as "unknown choice".
            const std::string choice = found != root.end() && found->is_string() ? found->get<std::string>() : std::string();
            if (choice == "accepted") return std::optional(ConsentChoice::Accepted);
            if (choice == "declined") return std::optional(ConsentChoice::Declined);
            why = "unknown choice";
        }
    }
    // Keep the damaged file for a look, out of the way of the next answer.
    std::filesystem::path aside = path_;
    aside += ".damaged";
    // An earlier damaged item may be a directory, which a rename could not replace if it has
    // content. The rename below sets ec afresh, so only its outcome decides the message.
    std::filesystem::remove_all(aside, ec);
    std::filesystem::rename(path_, aside, ec);
    if (ec) return Failure{path_.string() + ": " + why + "; cannot set it aside: " + ec.message()};
    return Failure{path_.string() + ": " + why + "; set aside as " + aside.filename().string()};
}

Result<> ConsentStore::Write(ConsentChoice choice) const {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) return Failure{"cannot create " + path_.parent_path().string() + ": " + ec.message()};
    const nlohmann::json root = {{"version", kFormatVersion},
                                 {"choice", choice == ConsentChoice::Accepted ? "accepted" : "declined"}};
    // The temporary sits beside the target, since a rename can't cross file systems.
    std::filesystem::path temporary = path_;
    temporary += ".tmp";
    if (Result<> written = WriteSynced(temporary, root.dump(2) + "\n"); !written) {
        std::filesystem::remove(temporary, ec);
        return written;
    }
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        // A separate code keeps the rename's error in ec for the message.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Failure{"cannot replace " + path_.string() + ": " + ec.message()};
    }
    // Syncing the file doesn't cover its directory entry; this asks for the rename itself to reach
    // the disk.
    SyncDirectory(path_.parent_path());
    return {};
}

// Removing a file that doesn't exist is no error, so erasing twice succeeds.
Result<> ConsentStore::Erase() const {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (ec) return Failure{"cannot remove " + path_.string() + ": " + ec.message()};
    return {};
}

}  // namespace dp::sdk
