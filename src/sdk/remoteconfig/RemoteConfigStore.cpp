/*
 * Keeps the fetched and the active values as two JSON files in one directory, so that they survive
 * a restart. Saving writes a temporary file beside the target, syncs it, renames it over the
 * target and syncs the directory, so a reader finds either the old record or the new one. Loading
 * checks the file's kind, size and shape, and moves a damaged one out of the way. There is no
 * lock: two saves of the same record share one temporary name and must not overlap.
 */
#include "sdk/remoteconfig/RemoteConfigStore.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "sdk/remoteconfig/RemoteJsonReader.h"

namespace dp::sdk {
namespace {

// Writes all bytes and fsyncs, so the rename below never publishes an empty file.
bool WriteDurably(const std::filesystem::path& path, const std::string& bytes) {
    // O_TRUNC lets a temporary file left by an interrupted run be written over.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t written = 0;
    // write() may take less than it was offered: of 10000 bytes it might accept 4096, and the next
    // round then offers the 5904 that start at offset 4096.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    // close() stands first in the test so that the descriptor is released even when the sync
    // failed.
    return ::close(fd) == 0 && ok;
}

// The rename lives in the directory: until the directory itself is synced, a power cut can
// bring back the old entry (or none), losing the newest record.
bool SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

RemoteConfigStore::RemoteConfigStore(std::filesystem::path dataDirectory) : directory_(std::move(dataDirectory)) {}

Result<std::optional<StoredValues>> RemoteConfigStore::LoadFetched() const { return Load(kFetchedFileName); }

Result<std::optional<StoredValues>> RemoteConfigStore::LoadActive() const { return Load(kActiveFileName); }

Result<> RemoteConfigStore::SaveFetched(const StoredValues& values) const { return Save(kFetchedFileName, values); }

Result<> RemoteConfigStore::SaveActive(const StoredValues& values) const { return Save(kActiveFileName, values); }

// A damaged record is kept beside the good ones for a look; the next save starts afresh.
static std::string SetAside(const std::filesystem::path& path, const std::string& why) {
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code ec;
    // An earlier set-aside goes first, since a rename cannot replace a folder that has contents;
    // only the latest damaged record is kept. Its error code is overwritten by the rename, whose
    // result is the one that counts.
    std::filesystem::remove_all(aside, ec);
    std::filesystem::rename(path, aside, ec);
    if (ec) return path.filename().string() + " " + why + "; cannot set it aside: " + ec.message();
    return path.filename().string() + " " + why + "; set aside as " + aside.filename().string();
}

// Three results are possible: an empty optional when there is no record yet, the values, or a
// Failure whose text tells what was wrong and what became of the file.
Result<std::optional<StoredValues>> RemoteConfigStore::Load(const char* fileName) const {
    const std::filesystem::path path = directory_ / fileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::optional<StoredValues>();
    constexpr std::uintmax_t kMaxBytes = 64 * 1024 * 1024;
    if (std::filesystem::is_directory(path, ec)) {
        return Failure{SetAside(path, "is not a file")};
    }
    // Checked before the read, which takes the whole file into memory. The limit comes to 67108864
    // bytes, and a file of exactly that size still passes.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxBytes) {
        return Failure{SetAside(path, "is damaged: larger than " + std::to_string(kMaxBytes) + " bytes")};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The file stays where it is, because failing to open it says nothing about its contents.
        return Failure{std::string(fileName) + " cannot be opened"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Our own file, but read with the same caps: a damaged disk is outside input too.
    JsonReadLimits limits;
    limits.maxBytes = kMaxBytes;
    Result<nlohmann::json> json = ReadRemoteJson(text.str(), limits);
    // The tests run from left to right, so the members are looked at only once the text has parsed
    // as an object. The parser's error is added to the message only when parsing itself failed.
    if (!json || !json->is_object() || !json->contains("values") || !(*json)["values"].is_object())
        return Failure{SetAside(path, "is damaged" + (json ? std::string() : ": " + json.error()))};
    StoredValues stored;
    // A missing or non-integer stamp does not condemn the record; it loads with the default stamp
    // of StoredValues.
    if (json->contains("fetched_at_ms") && (*json)["fetched_at_ms"].is_number_integer()) {
        stored.fetchedAtMs = (*json)["fetched_at_ms"].get<std::int64_t>();
    }
    for (const auto& [key, value] : (*json)["values"].items()) {
        if (!value.is_string()) {
            // One value that is not text rejects the whole record, so the values read before it
            // are dropped and no partial set gets out.
            return Failure{SetAside(path, "is damaged: a value is not text")};
        }
        stored.values.emplace(key, value.get<std::string>());
    }
    return std::optional<StoredValues>(std::move(stored));
}

Result<> RemoteConfigStore::Save(const char* fileName, const StoredValues& values) const {
    std::error_code ec;
    // Repeated for each save in case the folder was removed during the run. An error is not looked
    // at here, since the write below then fails and reports it.
    std::filesystem::create_directories(directory_, ec);
    nlohmann::json doc;
    doc["fetched_at_ms"] = values.fetchedAtMs;
    doc["values"] = values.values;
    std::string bytes;
    try {
        bytes = doc.dump(2) + "\n";
    } catch (const std::exception& e) {  // invalid UTF-8 cannot come from a parsed document
        return Failure{std::string(fileName) + " cannot be written: " + e.what()};
    }
    const std::filesystem::path target = directory_ / fileName;
    std::filesystem::path temp = target;
    // In the same folder as the target, because a rename replaces a file in one step only within
    // one file system.
    temp += ".tmp";
    if (!WriteDurably(temp, bytes)) {
        std::filesystem::remove(temp, ec);
        return Failure{std::string(fileName) + " cannot be written"};
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Failure{std::string(fileName) + " cannot be replaced"};
    }
    // The new record is already in place at this point; the failure tells the caller that it might
    // not outlast a power cut.
    if (!SyncDirectory(directory_)) {
        return Failure{std::string(fileName) + " was replaced but its folder cannot be synced"};
    }
    return {};
}

}  // namespace dp::sdk
