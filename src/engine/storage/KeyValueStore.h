#pragma once
// The game's persistent per-install store: 32-bit ints, floats and strings under string keys.
//
// Durability: every Set/Delete commits to the SQLite file (WAL journal) before it returns,
// so a completed write survives the process being killed at any moment after it. Save()
// additionally runs a full checkpoint that syncs the data to the device. Reads come from an
// in-memory copy and never touch the disk.
//
// Damage: a file that is not a database or is malformed is renamed aside (never deleted or
// overwritten) to "<file>.corrupt-<UTC time>", one error line goes to the engine log, and a
// fresh store is opened in its place. A sound file holding a value that cannot be read as its
// kind (an int beyond 32 bits, a number stored as text) is damage too: it is renamed aside the
// same way, and the fresh store starts with every entry that could be read.
//
// Threads: main thread only. Not safe to share between threads; debug builds assert it.
// Keys are outside input as far as this class is concerned: they only ever travel as bound
// statement parameters, never as SQL text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "base/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dp {

class KeyValueStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view kFileName = "progress.db";  // inside the data directory

    // Opens <dataDir>/progress.db, creating the directory and the file as needed. Fails,
    // saying why, if the directory or file cannot be used.
    static Result<std::unique_ptr<KeyValueStore>> Open(const std::filesystem::path& dataDir);
    // Same, for an explicit file path.
    static Result<std::unique_ptr<KeyValueStore>> OpenFile(const std::filesystem::path& file);
    // A store that lives only as long as the object (tests, tools). Never fails.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A missing key, or a value of another type, reads as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // A Set replaces whatever the key held, whatever its type. Each returns true once the
    // change is committed to the file; false when the write failed (logged as an error),
    // in which case the new value still reads back in this session and the next write or
    // Save() retries writing the whole store.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;  // of any type
    bool DeleteKey(std::string_view key);     // true also when the key was not there
    bool DeleteAll();

    // Writes anything still pending and syncs the file to the device (full WAL checkpoint).
    bool Save();

    std::vector<Entry> Entries() const;  // every entry, sorted by key (byte order)
    std::size_t Count() const { return cache_.size(); }
    const std::filesystem::path& FilePath() const { return path_; }  // empty when in memory

private:
    struct Statements;
    enum class OpenOutcome { Opened, Damaged, Failed };
    struct Attempt;

    KeyValueStore(sqlite3* db, std::filesystem::path path);
    static Attempt TryOpen(const std::filesystem::path& file, bool inMemory);

    bool Write(std::string_view key, Value value);
    bool Erase(std::string_view key);
    bool RewriteAll();
    bool Exec(const char* sql);
    void ReportWriteFailure(std::string_view what);
    void AssertOwnerThread() const;

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> cache_;
    bool needsRewrite_ = false;     // the file lags the cache after a failed write
    bool failureLogged_ = false;    // one error line per run of failures, not one per write
    std::thread::id ownerThread_;
};

}  // namespace dp
