/*
 * Spoils the files of a key-value store and checks what the next Open makes of them. The usual
 * path is to build progress.db, damage it or its write-ahead log with raw bytes or direct SQL,
 * keep a copy of the bytes, and call Open with the error log captured. Damaged files must survive
 * under a progress.db.corrupt- name while a working store carries on, with the readable values
 * kept where one value or the log is at fault. A log left by a killed run and a directory without
 * write access must not count as damage.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "support/TempDir.h"

namespace dp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Matches by prefix, so copies with a "-2" or "-wal" ending are counted as well. Directory order
// is unspecified, so callers that expect two results must not rely on which comes first.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().starts_with("progress.db.corrupt-")) found.push_back(e.path());
    }
    return found;
}

// A file that does not exist reads as an empty string, which is why LogOf checks that its result
// is not empty.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is closed on return, so the bytes are in place before the
// caller's next Open.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Opens a damaged store and checks the common outcome: one error line, the old bytes kept
// under a new name, and a fresh, working store in the usual place.
void ExpectMovedAsideAndFresh(const fs::path& dir, const std::string& damagedBytes) {
    LogCapture log;
    auto storeOpened = KeyValueStore::Open(dir);
    // ASSERT in a helper only returns from the helper; the calling test goes on, already marked as
    // failed.
    ASSERT_TRUE(storeOpened) << storeOpened.error();
    auto store = std::move(*storeOpened);

    auto errors = log.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("damaged"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("progress.db.corrupt-"));

    auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    // The pattern has to match the whole name, so a first copy carries the bare UTC-style stamp
    // with no "-2" or "-wal" after it.
    EXPECT_THAT(moved[0].filename().string(), ::testing::MatchesRegex("progress\\.db\\.corrupt-[0-9]{8}T[0-9]{6}Z"));
    EXPECT_EQ(ReadAll(moved[0]), damagedBytes) << "the damaged file is kept byte for byte";

    EXPECT_EQ(store->Count(), 0u);
    EXPECT_TRUE(store->SetInt("Total Coins", 20));
    EXPECT_TRUE(store->Save());
    // The store is closed first, so the 20 read below comes from the new file and not from this
    // object's memory.
    store.reset();

    LogCapture again;
    auto reopenedOpened = KeyValueStore::Open(dir);
    ASSERT_TRUE(reopenedOpened) << reopenedOpened.error();
    auto reopened = std::move(*reopenedOpened);
    EXPECT_EQ(reopened->GetInt("Total Coins"), 20);
    EXPECT_TRUE(again.Texts(LogChannel::Error).empty());
}

TEST(KeyValueStoreDamage, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string garbage;
    // A fixed formula gives the same bytes on every run: 7, 138, 18 and so on, repeating after
    // 251. The start does not match the header SQLite looks for, so the file is not taken for a
    // database.
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) % 251));
    WriteAll(dir.Path() / "progress.db", garbage);
    ExpectMovedAsideAndFresh(dir.Path(), garbage);
}

TEST(KeyValueStoreDamage, MalformedDatabaseIsMovedAside) {
    TempDir dir;
    {
        auto store = KeyValueStore::Open(dir.Path()).value_or(nullptr);
        ASSERT_NE(store, nullptr);
        // 2000 values of 100 bytes need at least 200,000 bytes, which spreads the table over many
        // pages and leaves plenty to damage after the first one.
        for (int i = 0; i < 2000; ++i) store->SetString("key " + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store->Save());
    }
    // Keep the valid header page, scribble over the b-tree pages after it.
    fs::path file = dir.Path() / "progress.db";
    std::string bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Changes every seventh byte from offset 4096 on, about 585 in each 4096 bytes. The file still
    // begins like a database, so the damage has to be found in the pages behind the header.
    for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    WriteAll(file, bytes);
    ExpectMovedAsideAndFresh(dir.Path(), bytes);
}

// The file is sound as far as SQLite is concerned and even has a table of the right name. Only its
// columns differ, so a check for the table's name alone would let it through.
TEST(KeyValueStoreDamage, ForeignTableLayoutIsTreatedAsDamage) {
    TempDir dir;
    fs::path file = dir.Path() / "progress.db";
    {
        // Another program's database under our name: an "entries" table without our columns.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (a, b); INSERT INTO entries VALUES (1, 2)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // ReadAll runs before the helper is entered, so it captures the bytes as they were before Open
    // could move or replace the file.
    ExpectMovedAsideAndFresh(dir.Path(), ReadAll(file));
}

TEST(KeyValueStoreDamage, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    fs::path file = dir.Path() / "progress.db";
    WriteAll(file, "first damaged copy, not a database at all........................................");
    // The returned store is a temporary that is gone by the end of this statement, so its file is
    // closed before the next line writes over it.
    ASSERT_NE(KeyValueStore::Open(dir.Path()).value_or(nullptr), nullptr);
    // This overwrites the fresh database that the first Open has just put in place, which makes
    // the same path damaged a second time.
    WriteAll(file, "second damaged copy, also not a database..........................................");
    LogCapture log;
    ASSERT_NE(KeyValueStore::Open(dir.Path()).value_or(nullptr), nullptr);
    EXPECT_EQ(log.Texts(LogChannel::Error).size(), 1u);

    auto moved = MovedAside(dir.Path());
    ASSERT_EQ(moved.size(), 2u);  // both within the same second: the second gets a "-2" suffix
    std::vector<std::string> contents;
    for (const auto& m : moved) contents.push_back(ReadAll(m));
    // The contents show that both copies survived. Had the second move reused the first name, only
    // the "second" text would be left. The match ignores order because MovedAside returns none
    // that can be relied on.
    EXPECT_THAT(contents,
                ::testing::UnorderedElementsAre(::testing::StartsWith("first"), ::testing::StartsWith("second")));
}

// SQLite finds a log by the database's name, so a log left behind would sit beside the fresh file
// as if it belonged to it. That is why both have to move together.
TEST(KeyValueStoreDamage, StaleLogOfADamagedFileMovesWithIt) {
    TempDir dir;
    fs::path file = dir.Path() / "progress.db";
    WriteAll(file, std::string(8192, 'x'));
    WriteAll(dir.Path() / "progress.db-wal", "old log");
    LogCapture log;
    auto store = KeyValueStore::Open(dir.Path()).value_or(nullptr);
    ASSERT_NE(store, nullptr);
    auto moved = MovedAside(dir.Path());
    ASSERT_EQ(moved.size(), 2u);  // the file and its log, under the same stamp
    std::vector<std::string> names;
    for (const auto& m : moved) names.push_back(m.filename().string());
    // The "-wal" ending comes after the stamp, so the moved log still pairs with the moved
    // database by name.
    EXPECT_THAT(names, ::testing::Contains(::testing::EndsWith("Z-wal")));
    EXPECT_TRUE(store->SetInt("x", 1));
}

// A save with a few keys, closed cleanly (no log left beside it).
void MakeGoodSave(const fs::path& dir) {
    auto store = KeyValueStore::Open(dir).value_or(nullptr);
    ASSERT_NE(store, nullptr);
    // Two keys, so that a test can spoil "Total Coins" and use "Level" to show that the rest of
    // the save came through.
    store->SetInt("Total Coins", 500);
    store->SetInt("Level", 7);
    ASSERT_TRUE(store->Save());
}

// Runs sql on a database in WAL mode and returns the log it leaves (closing without a
// checkpoint, as a killed process would).
std::string LogOf(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // SQLite normally copies the log into the database and deletes it when the last connection
    // closes. This setting leaves the -wal file on disk for ReadAll to pick up.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, ("PRAGMA journal_mode = WAL; " + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    std::string log = ReadAll(file.string() + "-wal");
    EXPECT_FALSE(log.empty());
    return log;
}

// A value that cannot be read as its kind (written by another program or a later version)
// must not read as 0 and then be written over: the file is kept aside whole, and the fresh
// store carries on with everything else.
TEST(KeyValueStoreDamage, AValueItCannotReadIsKeptAsideNotWrittenOver) {
    // Each case spoils "Total Coins" in a good save by running sql; says is text that the single
    // error line must contain.
    struct Case {
        const char* name;
        std::string sql;
        std::string says;
    };
    // The two range cases lie outside -2147483648 to 2147483647; -2147483649 misses the lower end
    // by exactly one. The text cases leave a kind that no longer agrees with the stored value.
    const std::vector<Case> cases{
        {"coins beyond 32 bits", "UPDATE entries SET value = 10000000000 WHERE key = 'Total Coins'",
         "\"Total Coins\" holds 10000000000, beyond a 32-bit int"},
        {"coins below 32 bits", "UPDATE entries SET value = -2147483649 WHERE key = 'Total Coins'", "-2147483649"},
        {"an int stored as text", "UPDATE entries SET value = 'lots' WHERE key = 'Total Coins'",
         "\"Total Coins\" holds an int stored as \"lots\""},
        {"a float stored as text", "UPDATE entries SET kind = 'float', value = 'x' WHERE key = 'Total Coins'",
         "a float stored as \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MakeGoodSave(dir.Path());
        const fs::path file = dir.Path() / "progress.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // Copied after the SQL connection is closed and before Open runs, so it is the exact file
        // that Open has to set aside.
        const std::string damaged = ReadAll(file);

        LogCapture capture;
        auto storeOpened = KeyValueStore::Open(dir.Path());
        ASSERT_TRUE(storeOpened) << storeOpened.error();
        auto store = std::move(*storeOpened);
        const auto errors = capture.Texts(LogChannel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr(c.says));
        const auto moved = MovedAside(dir.Path());
        ASSERT_EQ(moved.size(), 1u);
        // The message must give the full path of the kept copy, so that whoever reads the log can
        // find it.
        EXPECT_THAT(errors[0], ::testing::HasSubstr(moved[0].string()));
        EXPECT_EQ(ReadAll(moved[0]), damaged) << "the file is kept byte for byte";

        // The rest of the save plays on; the unreadable value is not there to be added to.
        EXPECT_EQ(store->GetInt("Level"), 7);
        EXPECT_FALSE(store->HasKey("Total Coins"));
        EXPECT_TRUE(store->SetInt("Total Coins", 150));
        // Closing here makes the second Open read the rebuilt file, which must hold both the
        // carried-over Level and the new coin count.
        store.reset();

        LogCapture again;
        auto reopenedOpened = KeyValueStore::Open(dir.Path());
        ASSERT_TRUE(reopenedOpened) << reopenedOpened.error();
        auto reopened = std::move(*reopenedOpened);
        EXPECT_EQ(reopened->GetInt("Total Coins"), 150);
        EXPECT_EQ(reopened->GetInt("Level"), 7);
        EXPECT_TRUE(again.Texts(LogChannel::Error).empty());
        // Still one copy: the rebuilt save no longer contains the unreadable value, so opening it
        // again moves nothing.
        EXPECT_EQ(MovedAside(dir.Path()).size(), 1u);
        EXPECT_EQ(ReadAll(moved[0]), damaged) << "the kept copy is never written over";
    }
}

TEST(KeyValueStoreDamage, LogThatDoesNotBelongToAGoodSaveIsSetAsideAndTheSaveKept) {
    struct Case {
        const char* name;
        std::string sql;   // run on a scratch database whose log then lands beside the save
    };
    // Both logs are well formed, so their content has to give them away. Replayed over the save,
    // the first would show a foreign table and the second a database with no tables at all, hiding
    // the 500 coins.
    const std::vector<Case> cases{
        {"another program's log", "CREATE TABLE other (x); INSERT INTO other VALUES (1)"},
        {"a log that empties the schema", "CREATE TABLE t (x); DROP TABLE t"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The log is made in a directory of its own, so that producing it cannot touch the save.
        TempDir scratch;
        MakeGoodSave(dir.Path());
        const fs::path file = dir.Path() / "progress.db";
        const std::string save = ReadAll(file);
        const std::string log = LogOf(scratch.Path() / "other.db", c.sql);
        WriteAll(file.string() + "-wal", log);

        LogCapture capture;
        auto storeOpened = KeyValueStore::Open(dir.Path());
        ASSERT_TRUE(storeOpened) << c.name << ": " << storeOpened.error();
        auto store = std::move(*storeOpened);
        EXPECT_EQ(store->GetInt("Total Coins"), 500) << c.name << ": the saves are kept";
        EXPECT_EQ(store->GetInt("Level"), 7) << c.name;
        // Compared while the store is still open, so neither the foreign log's pages nor a rebuild
        // may have reached the save file by now.
        EXPECT_EQ(ReadAll(file), save) << c.name << ": the save file is not written over";
        const auto errors = capture.Texts(LogChannel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_THAT(errors[0], ::testing::HasSubstr("moved the log to"));
        const auto moved = MovedAside(dir.Path());
        // One moved file, and its name ends in "-wal": the log alone was set aside and progress.db
        // stayed where it was.
        ASSERT_EQ(moved.size(), 1u) << c.name;
        EXPECT_THAT(moved[0].filename().string(), ::testing::EndsWith("-wal"));
        EXPECT_EQ(ReadAll(moved[0]), log) << c.name << ": the log is kept byte for byte";
        EXPECT_THAT(errors[0], ::testing::HasSubstr(moved[0].string()));
        store.reset();
        EXPECT_EQ(KeyValueStore::Open(dir.Path()).value_or(nullptr)->GetInt("Total Coins"), 500) << c.name;
    }
}

TEST(KeyValueStoreDamage, LogLeftByAKilledRunStillCounts) {
    TempDir dir;
    MakeGoodSave(dir.Path());
    // Called for the log it leaves beside the save; the returned bytes are not needed. The
    // database file still says 500, and 900 is found only by reading the log with it.
    LogOf(dir.Path() / "progress.db", "UPDATE entries SET value = 900 WHERE key = 'Total Coins'");
    LogCapture capture;
    auto store = KeyValueStore::Open(dir.Path()).value_or(nullptr);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Total Coins"), 900);
    EXPECT_TRUE(capture.Texts(LogChannel::Error).empty());
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

// A file that already exists as a database but lacks the entries table must not be taken for a
// new, empty store, or whatever it held would be built over without a copy.
TEST(KeyValueStoreDamage, SaveWithoutItsTableIsDamageNotANewStore) {
    struct Case {
        const char* name;
        std::string sql;
    };
    const std::vector<Case> cases{
        {"another program's tables", "CREATE TABLE scores (name, points); INSERT INTO scores VALUES ('a', 1)"},
        {"our save with its table gone", "DROP TABLE entries"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir.Path() / "progress.db";
        // The case name decides the setup: one starting with "our" begins from a good save, the
        // other lets sqlite3_open create the file. Renaming a case can therefore change what it
        // tests.
        if (std::string(c.name).starts_with("our")) MakeGoodSave(dir.Path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // Set before the helper is called, so that failures inside it name the case they belong
        // to.
        SCOPED_TRACE(c.name);
        ExpectMovedAsideAndFresh(dir.Path(), ReadAll(file));
    }
}

TEST(KeyValueStoreDamage, TruncatedOrReheadedSaveIsMovedAside) {
    for (const char* damage : {"truncated", "wrong header"}) {
        TempDir dir;
        {
            auto store = KeyValueStore::Open(dir.Path()).value_or(nullptr);
            ASSERT_NE(store, nullptr);
            for (int i = 0; i < 500; ++i) store->SetString("key " + std::to_string(i), std::string(100, 'v'));
            ASSERT_TRUE(store->Save());
        }
        const fs::path file = dir.Path() / "progress.db";
        std::string bytes = ReadAll(file);
        if (std::string(damage) == "truncated") {
            // The first half keeps a valid header, but that header describes a database with more
            // pages than the file now has.
            bytes.resize(bytes.size() / 2);
        } else {
            // The replacement is exactly 16 bytes long, like the SQLite header string it covers,
            // so every later byte keeps its offset and only the header is wrong.
            bytes.replace(0, 16, "NotSQLite form 3");
        }
        WriteAll(file, bytes);
        SCOPED_TRACE(damage);
        ExpectMovedAsideAndFresh(dir.Path(), bytes);
    }
}

// Runs Open as a user without write access to dir (dropping root in a child if needed)
// and returns the error it gave, or "opened" when it wrongly succeeded.
std::string OpenWithoutWriteAccess(const fs::path& dir) {
    // Takes write permission from everyone, on the directory alone; the files inside keep their
    // own bits. The caller has to give it back afterwards.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    auto attempt = [&]() {
        auto store = KeyValueStore::Open(dir);
        return store ? std::string("opened") : store.error();
    };
    // Root ignores permission bits, so only an ordinary user can make the attempt in this process.
    // For root, a child gives up its rights, which the test process could not take back.
    if (geteuid() != 0) return attempt();

    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group has to change first, because after setuid the process no longer has the right
        // to change it.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
        std::string result = attempt();
        if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    // Once this copy is closed, the read loop ends when the child exits. Reading to the end before
    // waitpid also means that the child cannot hang on a full pipe.
    close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The text returned here contains none of the phrases the test looks for, so a child that
    // failed to drop its rights or crashed cannot pass as a refused Open.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return result;
}

TEST(KeyValueStoreDamage, UnwritableDataDirectoryIsAnOpenFailureNotDamage) {
    TempDir dir;
    fs::path empty = dir.Path() / "empty";
    fs::create_directories(empty);
    EXPECT_THAT(OpenWithoutWriteAccess(empty), ::testing::HasSubstr("cannot open key-value store"));

    // An existing store that can be read but not written must not open as if all were well.
    fs::path existing = dir.Path() / "existing";
    {
        // Open creates this directory itself, and the store is closed at the end of the block, so
        // the bytes read next are those of a store at rest.
        auto store = KeyValueStore::Open(existing).value_or(nullptr);
        ASSERT_NE(store, nullptr);
        store->SetInt("Total Coins", 5);
    }
    std::string bytes = ReadAll(existing / "progress.db");
    EXPECT_THAT(OpenWithoutWriteAccess(existing), ::testing::HasSubstr("cannot open key-value store"));
    EXPECT_TRUE(MovedAside(existing).empty()) << "a permission problem is not damage";
    EXPECT_EQ(ReadAll(existing / "progress.db"), bytes);
    // Deleting the files inside needs write access to the directories, so it is restored before
    // the test ends.
    fs::permissions(empty, fs::perms::owner_all);
    fs::permissions(existing, fs::perms::owner_all);
}

}  // namespace
}  // namespace dp
