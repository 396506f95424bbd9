// The store's renames must be followed by a sync of the folder, or a power cut can lose
// the newest record. The program's own rename() and fsync() wrap the C library's to see
// the order of what reaches the system.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/remoteconfig/RemoteConfigStore.h"
#include "support/TempDir.h"

namespace {

// Switched on only around a save, so renames and syncs made while the test sets up or tears down
// stay out of the list.
std::atomic<bool> recording{false};
std::mutex eventsMutex;
std::vector<std::string> events;

void Record(std::string event) {
    if (!recording.load()) return;
    std::lock_guard lock(eventsMutex);
    events.push_back(std::move(event));
}

}  // namespace

// Defined in the test program under the C library's name, so the dynamic linker resolves other
// code's calls to this one first.
extern "C" int rename(const char* from, const char* to) {
    using Real = int (*)(const char*, const char*);
    // RTLD_NEXT looks up the next definition after this one, the C library's; calling rename() by
    // name here would recurse without end.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    // Recorded only on success, with the target normalized so it can be compared as text with the
    // path the test builds.
    if (result == 0) Record("rename " + std::filesystem::path(to).lexically_normal().string());
    return result;
}

extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info {};
    // Only descriptors of folders are recorded; syncing the record's own file passes straight
    // through and cannot be mistaken for the folder sync.
    if (recording.load() && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        char target[4096] = {};
        // A descriptor carries no path, but on Linux its entry here is a symbolic link to the open
        // folder.
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink() writes no terminating zero, so the text is cut to the n bytes it reports.
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0) Record("sync dir " + std::filesystem::path(std::string(target, static_cast<std::size_t>(n))).lexically_normal().string());
    }
    return real(fd);
}

namespace dp::sdk {
namespace {

TEST(RemoteConfigStore, EachSaveSyncsTheFolderAfterRenamingTheRecordIntoIt) {
    test::TempDir dir;
    const std::filesystem::path folder = std::filesystem::canonical(dir.Path());
    RemoteConfigStore store(folder);
    StoredValues values;
    values.values["AdsData"] = "{}";
    for (const char* name : {RemoteConfigStore::kActiveFileName, RemoteConfigStore::kFetchedFileName}) {
        {
            std::lock_guard lock(eventsMutex);
            events.clear();
        }
        recording.store(true);
        const Result<> saved = std::string(name) == RemoteConfigStore::kActiveFileName ? store.SaveActive(values)
                                                                                        : store.SaveFetched(values);
        recording.store(false);
        ASSERT_TRUE(saved) << saved.error();
        std::lock_guard lock(eventsMutex);
        const std::string renamed = "rename " + (folder / name).string();
        const std::string synced = "sync dir " + folder.string();
        std::size_t renameAt = events.size();
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == renamed) renameAt = i;
        }
        ASSERT_LT(renameAt, events.size()) << name << " was not renamed into place";
        bool syncedAfter = false;
        for (std::size_t i = renameAt + 1; i < events.size(); ++i) syncedAfter = syncedAfter || events[i] == synced;
        EXPECT_TRUE(syncedAfter) << name << ": the folder is not synced after the rename";
    }
}

}  // namespace
}  // namespace dp::sdk
