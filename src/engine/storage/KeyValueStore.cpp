#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "engine/core/Log.h"

namespace dp {
namespace {

// Kinds are stored by name so that the file reads plainly in any SQLite tool.
constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindString = "string";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    " value"  // no declared type, so SQLite keeps each value's own storage class
    ") WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM entries";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM entries";

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A name beside file that does not exist yet, for itself or its companions.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec) ||
                    fs::exists(target.string() + "-shm", ec);
         ++n) {
        target = base + "-" + std::to_string(n);
    }
    return target;
}

// Renames the WAL and shared-memory companions of file to those of target. Gives the
// names they were moved to.
Result<std::vector<std::filesystem::path>> MoveCompanions(const std::filesystem::path& file,
                                                          const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::vector<fs::path> moved;
    std::error_code ec;
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file.string() + companion;
        if (!fs::exists(from, ec)) continue;
        fs::path to = target.string() + companion;
        fs::rename(from, to, ec);
        if (ec) return Failure{"cannot move '" + from.string() + "' aside: " + ec.message()};
        moved.push_back(to);
    }
    return moved;
}

// Renames file (and its WAL and shared-memory companions, which belong to it) to target.
Result<> MoveAside(const std::filesystem::path& file, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) return Failure{"cannot move damaged key-value store '" + file.string() + "' aside: " + ec.message()};
    if (Result<std::vector<std::filesystem::path>> moved = MoveCompanions(file, target); !moved)
        return Failure{moved.error()};
    return {};
}

// A non-empty file that does not start with SQLite's magic is not ours. Checked before
// SQLite opens it, because SQLite removes a log file it cannot use when it closes, and the
// damaged file's companions should be kept with it.
bool LacksSqliteHeader(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 || ec) return false;
    std::ifstream in(file, std::ios::binary);
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    return !in || std::memcmp(header, kMagic, sizeof kMagic) != 0;
}

// Whether the file on disk, read without its log, ever held a schema (its schema cookie or
// user version was set). A log that leaves such a file with no tables does not belong to it.
bool FileOnDiskHadSchema(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[64] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in) return false;
    auto word = [&](int at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    return word(40) != 0 || word(60) != 0;
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
    sqlite3_stmt* get() const { return stmt_; }

    // Runs a statement that returns no rows and makes it ready for the next use.
    int Run() {
        int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: the bound text outlives the step that reads it.
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Binds ?1 key, ?2 kind, ?3 value of the upsert statement.
void BindEntry(sqlite3_stmt* stmt, std::string_view key, const KeyValueStore::Value& value) {
    BindText(stmt, 1, key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        BindText(stmt, 2, kKindInt);
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        BindText(stmt, 2, kKindFloat);
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    } else {
        BindText(stmt, 2, kKindString);
        BindText(stmt, 3, std::get<std::string>(value));
    }
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

bool SameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats, so that -0 replaces 0 and a NaN is written like any value.
    if (const float* fa = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// SQLite's reason, with the system's behind it: "disk I/O error" alone does not tell a full
// disk from a failing one.
std::string Reason(sqlite3* db, int code) {
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (system != 0) reason += std::string(" (") + std::strerror(system) + ")";
    return reason;
}

using EntryMap = std::map<std::string, KeyValueStore::Value, std::less<>>;

// How a stored value reads back as the kind it is stored under, or why it cannot: an int
// beyond 32 bits (another program's, or a later version's) or a number stored as text would
// otherwise read as some other number.
Result<KeyValueStore::Value> ReadValue(sqlite3_stmt* row, const std::string& kind) {
    const int type = sqlite3_column_type(row, 2);
    if (kind == kKindInt) {
        if (type != SQLITE_INTEGER) {
            return Failure{"an int stored as " + Quoted(ColumnText(row, 2))};
        }
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            return Failure{std::to_string(v) + ", beyond a 32-bit int"};
        }
        return static_cast<std::int32_t>(v);
    }
    if (kind == kKindFloat) {
        if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
            return Failure{"a float stored as " + Quoted(ColumnText(row, 2))};
        }
        return static_cast<float>(sqlite3_column_double(row, 2));
    }
    return ColumnText(row, 2);
}

// Reads every entry into *out. Values that cannot be read are left out and the first of them
// is named in *problem (empty when there were none). Returns SQLite's result of the walk.
int ReadEntries(sqlite3* db, EntryMap* out, std::string* problem) {
    Statement select;
    int rc = select.Prepare(db, kSelectAll);
    if (rc != SQLITE_OK) return rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc;  // no "kind" or "value" column
    int unreadable = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        Result<KeyValueStore::Value> value = ReadValue(select.get(), ColumnText(select.get(), 1));
        if (value) {
            out->emplace(std::move(key), std::move(*value));
        } else if (unreadable++ == 0) {
            *problem = Quoted(key) + " holds " + value.error();
        }
    }
    if (unreadable > 1) *problem += " (and " + std::to_string(unreadable - 1) + " more)";
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

struct KeyValueStore::Statements {
    Statement upsert;
    Statement erase;
    Statement eraseAll;
};

struct KeyValueStore::Attempt {
    OpenOutcome outcome = OpenOutcome::Failed;
    std::unique_ptr<KeyValueStore> store;
    std::string message;
    // Damaged only in values that cannot be read: the entries that can, for the fresh store.
    std::optional<EntryMap> readable;
};

KeyValueStore::KeyValueStore(sqlite3* db, std::filesystem::path path)
    : db_(db), statements_(std::make_unique<Statements>()), path_(std::move(path)),
      ownerThread_(std::this_thread::get_id()) {}

KeyValueStore::~KeyValueStore() {
    statements_.reset();  // statements must be finalised before the connection closes
    sqlite3_close_v2(db_);
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return Failure{"no data directory given for the key-value store"};
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) return Failure{"cannot create data directory '" + dataDir.string() + "': " + ec.message()};
    if (!std::filesystem::is_directory(dataDir, ec))
        return Failure{"data directory '" + dataDir.string() + "' is not a directory"};
    return OpenFile(dataDir / kFileName);
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::OpenFile(const std::filesystem::path& file) {
    std::error_code ec;
    const bool hadLog = std::filesystem::exists(file.string() + "-wal", ec);
    const bool hadShared = std::filesystem::exists(file.string() + "-shm", ec);
    Attempt first = TryOpen(file, false);
    if (first.outcome == OpenOutcome::Opened) return std::move(first.store);
    if (first.outcome == OpenOutcome::Failed)
        return Failure{"cannot open key-value store '" + file.string() + "': " + first.message};
    // The companions our look at the file created hold nothing of the player's.
    if (!hadLog) std::filesystem::remove(file.string() + "-wal", ec);
    if (!hadShared) std::filesystem::remove(file.string() + "-shm", ec);

    const std::filesystem::path target = AsideName(file);
    // A value it cannot read was read through the log, which so belongs to the file.
    if (hadLog && !first.readable && !LacksSqliteHeader(file)) {
        // The log beside a sound file may be what does not belong (left from another copy of
        // the save, or another program's): try the file on its own before giving it up.
        const Result<std::vector<std::filesystem::path>> companions = MoveCompanions(file, target);
        if (!companions) return Failure{companions.error()};
        Attempt alone = TryOpen(file, false);
        if (alone.outcome == OpenOutcome::Opened) {
            Log::Error("Key-value store '" + file.string() + "' does not open with its log (" + first.message +
                       "); moved the log to '" + companions->front().string() + "' and kept the store");
            return std::move(alone.store);
        }
        if (alone.outcome == OpenOutcome::Failed)
            return Failure{"cannot open key-value store '" + file.string() + "': " + alone.message};
    }
    if (Result<> aside = MoveAside(file, target); !aside) return Failure{aside.error()};
    std::string what = "'" + target.string() + "'";
    if (std::filesystem::exists(target.string() + "-wal", ec)) what += " (with its log)";

    Attempt fresh = TryOpen(file, false);
    if (fresh.outcome != OpenOutcome::Opened) {
        Log::Error("Key-value store '" + file.string() + "' is damaged (" + first.message + "); moved it to " + what);
        return Failure{"cannot create a fresh key-value store '" + file.string() + "': " + fresh.message};
    }
    if (!first.readable) {
        Log::Error("Key-value store '" + file.string() + "' is damaged (" + first.message + "); moved it to " + what +
                   " and started a fresh store");
        return std::move(fresh.store);
    }
    // Only some values are unreadable: the damaged file is kept whole, and the fresh store
    // goes on with everything else it held, so one bad value costs the player nothing more.
    KeyValueStore& store = *fresh.store;
    const std::size_t kept = first.readable->size();
    store.cache_ = std::move(*first.readable);
    Log::Error("Key-value store '" + file.string() + "' is damaged (" + first.message + "); moved it to " + what +
               " and started a fresh store with the " + std::to_string(kept) + (kept == 1 ? " entry" : " entries") +
               " it could read");
    store.RewriteAll();  // a failure is logged, and retried on the next write
    return std::move(fresh.store);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    Attempt attempt = TryOpen(":memory:", true);
    // Only allocation failure can stop an in-memory database from opening.
    assert(attempt.outcome == OpenOutcome::Opened && "in-memory key-value store failed to open");
    return std::move(attempt.store);
}

KeyValueStore::Attempt KeyValueStore::TryOpen(const std::filesystem::path& file, bool inMemory) {
    Attempt attempt;
    if (!inMemory && LacksSqliteHeader(file)) {
        attempt.outcome = OpenOutcome::Damaged;
        attempt.message = "file is not a database";
        return attempt;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // From here the store owns the connection, also when opening fails below.
    attempt.store.reset(new KeyValueStore(db, inMemory ? std::filesystem::path() : file));
    auto fail = [&](int code) {
        attempt.outcome = IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
        attempt.message = Reason(db, code);
        attempt.store.reset();
        return std::move(attempt);
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);
    // Closing the last connection checkpoints the log into the file: a file found damaged
    // below must be set aside as it was, not with a foreign log written into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    KeyValueStore& store = *attempt.store;
    // Everything that only reads comes first, so that a file found damaged or foreign is
    // moved aside exactly as it was.
    {
        Statement check;
        rc = check.Prepare(db, "PRAGMA quick_check(1)");  // the first problem is enough
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
        std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            attempt.outcome = OpenOutcome::Damaged;
            attempt.message = "integrity check: " + OneLine(verdict, kEchoedValueBytes);
            attempt.store.reset();
            return attempt;
        }
    }
    bool hasTable = false;
    {
        Statement lookup;
        rc = lookup.Prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'entries'");
        if (rc == SQLITE_OK) rc = sqlite3_step(lookup.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
        hasTable = rc == SQLITE_ROW;
    }
    EntryMap entries;
    if (hasTable) {
        // Another program's table under our name: its columns will not match our statements.
        Statement probe;
        rc = probe.Prepare(db, kUpsert);
        if (rc != SQLITE_OK) return fail(rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc);
        // A value that cannot be read is damage too: reading it as the kind's default and then
        // writing over it would lose it without a word.
        std::string problem;
        rc = ReadEntries(db, &entries, &problem);
        if (rc != SQLITE_OK) return fail(rc);
        if (!problem.empty()) {
            attempt.outcome = OpenOutcome::Damaged;
            attempt.message = std::move(problem);
            attempt.readable = std::move(entries);
            attempt.store.reset();
            return attempt;
        }
    } else {
        // Only a new file may lack the table: one that holds other tables, or that we had
        // already stamped, lost its saves and must not be quietly made anew.
        Statement schema;
        rc = schema.Prepare(db, "SELECT (SELECT count(*) FROM sqlite_schema), (SELECT user_version FROM pragma_user_version)");
        if (rc == SQLITE_OK) rc = sqlite3_step(schema.get());
        if (rc != SQLITE_ROW) return fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
        if (sqlite3_column_int64(schema.get(), 0) != 0 || sqlite3_column_int64(schema.get(), 1) != 0 ||
            (!inMemory && FileOnDiskHadSchema(file))) {
            attempt.outcome = OpenOutcome::Damaged;
            attempt.message = "the file holds no saves table";
            attempt.store.reset();
            return attempt;
        }
    }

    // WAL: each commit is one append to the log, and a killed process leaves at worst an
    // uncommitted tail that the next open discards. NORMAL sync is crash-safe in WAL mode;
    // Save() checkpoints with a full sync for the moments that must reach the device.
    if (!inMemory) {
        Statement mode;
        rc = mode.Prepare(db, "PRAGMA journal_mode = WAL");
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    }
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    // A real commit at open time: a file or directory we cannot write to fails here, with its
    // reason, rather than at the first Set in the middle of play.
    if ((rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

    Statements& s = *store.statements_;
    const std::pair<Statement*, const char*> prepared[] = {
        {&s.upsert, kUpsert}, {&s.erase, kDelete}, {&s.eraseAll, kDeleteAll}};
    for (const auto& [stmt, sql] : prepared) {
        rc = stmt->Prepare(db, sql);
        if (rc != SQLITE_OK) return fail(rc);
    }

    store.cache_ = std::move(entries);

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.outcome = OpenOutcome::Opened;
    return attempt;
}

void KeyValueStore::AssertOwnerThread() const {
    assert(std::this_thread::get_id() == ownerThread_ && "KeyValueStore is main-thread only");
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    AssertOwnerThread();
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    AssertOwnerThread();
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    AssertOwnerThread();
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    AssertOwnerThread();
    return cache_.find(key) != cache_.end();
}

bool KeyValueStore::SetInt(std::string_view key, std::int32_t value) { return Write(key, value); }
bool KeyValueStore::SetFloat(std::string_view key, float value) { return Write(key, value); }
bool KeyValueStore::SetString(std::string_view key, std::string_view value) { return Write(key, std::string(value)); }

bool KeyValueStore::Write(std::string_view key, Value value) {
    AssertOwnerThread();
    auto it = cache_.find(key);
    // Games set the same value every frame; an unchanged value needs no commit.
    if (it != cache_.end() && SameValue(it->second, value) && !needsRewrite_) return true;
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (needsRewrite_) return RewriteAll();

    BindEntry(statements_->upsert.get(), it->first, it->second);
    if (statements_->upsert.Run() != SQLITE_DONE) {
        needsRewrite_ = true;
        ReportWriteFailure("write \"" + it->first + "\"");
        return false;
    }
    failureLogged_ = false;
    return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) { return Erase(key); }

bool KeyValueStore::Erase(std::string_view key) {
    AssertOwnerThread();
    auto it = cache_.find(key);
    if (it == cache_.end() && !needsRewrite_) return true;
    if (it != cache_.end()) cache_.erase(it);
    if (needsRewrite_) return RewriteAll();

    BindText(statements_->erase.get(), 1, key);
    if (statements_->erase.Run() != SQLITE_DONE) {
        needsRewrite_ = true;
        ReportWriteFailure("delete \"" + std::string(key) + "\"");
        return false;
    }
    failureLogged_ = false;
    return true;
}

bool KeyValueStore::DeleteAll() {
    AssertOwnerThread();
    cache_.clear();
    if (needsRewrite_) return RewriteAll();
    if (statements_->eraseAll.Run() != SQLITE_DONE) {
        needsRewrite_ = true;
        ReportWriteFailure("delete all entries");
        return false;
    }
    failureLogged_ = false;
    return true;
}

bool KeyValueStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// After a failed write the file no longer matches the cache in ways we did not track;
// replacing the table's contents in one transaction brings them back in step.
bool KeyValueStore::RewriteAll() {
    bool ok = Exec("BEGIN IMMEDIATE") && statements_->eraseAll.Run() == SQLITE_DONE;
    for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) {
        BindEntry(statements_->upsert.get(), it->first, it->second);
        ok = statements_->upsert.Run() == SQLITE_DONE;
    }
    ok = ok && Exec("COMMIT");
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        ReportWriteFailure("rewrite the store");
        return false;
    }
    needsRewrite_ = false;
    failureLogged_ = false;
    return true;
}

bool KeyValueStore::Save() {
    AssertOwnerThread();
    if (needsRewrite_ && !RewriteAll()) return false;
    if (path_.empty()) return true;
    int busy = 1;
    Statement checkpoint;
    if (checkpoint.Prepare(db_, "PRAGMA wal_checkpoint(FULL)") == SQLITE_OK && sqlite3_step(checkpoint.get()) == SQLITE_ROW) {
        busy = sqlite3_column_int(checkpoint.get(), 0);
    }
    if (busy != 0) {
        ReportWriteFailure("save to disk");
        return false;
    }
    return true;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    AssertOwnerThread();
    std::vector<Entry> entries;
    entries.reserve(cache_.size());
    for (const auto& [key, value] : cache_) entries.push_back({key, value});
    return entries;
}

void KeyValueStore::ReportWriteFailure(std::string_view what) {
    if (failureLogged_) return;
    failureLogged_ = true;
    Log::Error("Key-value store '" + path_.string() + "': cannot " + std::string(what) + ": " + Reason(db_, SQLITE_ERROR) +
               " (kept in memory; retried on the next write or save)");
}

}  // namespace dp
