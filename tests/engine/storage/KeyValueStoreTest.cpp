/*
 * Checks the everyday behaviour of the store: typed reads with a caller's default, replacing,
 * deleting, ordering, persistence and reported failures. Tests that need no file use OpenInMemory.
 * The persistence tests write through one store, let it go out of scope and open the same
 * directory again, so the values they compare come from disk. Two tests add a second connection,
 * one to see finished writes and one to hold the write lock. A write that fails is expected to
 * stay in memory until Save brings it to the file.
 */
#include "engine/storage/KeyValueStore.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace dp {
namespace {

using test::TempDir;

// Records a failure with the reason Open gave, but does not stop the test; the caller gets null
// and has to check for it before use. The result is moved out because a unique_ptr cannot be
// copied.
std::unique_ptr<KeyValueStore> OpenOrFail(const std::filesystem::path& dir) {
    Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::Open(dir);
    EXPECT_TRUE(opened) << opened.error();
    return std::move(opened).value_or(nullptr);
}

TEST(KeyValueStore, MissingKeysReadAsTheCallersDefault) {
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_EQ(store->GetInt("Total Coins"), 0);
    EXPECT_EQ(store->GetInt("Total Coins", 7), 7);
    EXPECT_EQ(store->GetFloat("Volume"), 0.0f);
    EXPECT_EQ(store->GetFloat("Volume", 0.3f), 0.3f);
    EXPECT_EQ(store->GetString("LastRewardTime"), "");
    EXPECT_EQ(store->GetString("LastRewardTime", "never"), "never");
    // Checked after the reads above, to show that asking for a missing key with a default does not
    // create it.
    EXPECT_FALSE(store->HasKey("Total Coins"));
    EXPECT_EQ(store->Count(), 0u);
}

TEST(KeyValueStore, EachTypeReadsOnlyAsItself) {
    auto store = KeyValueStore::OpenInMemory();
    ASSERT_TRUE(store->SetInt("i", -42));
    ASSERT_TRUE(store->SetFloat("f", 2.5f));
    ASSERT_TRUE(store->SetString("s", "2026-12-22T23:29:42.0000000Z"));

    EXPECT_EQ(store->GetInt("i"), -42);
    // No conversion takes place: the stored -42 read as a float gives the caller's -1, not -42.0.
    // The defaults differ from zero and from empty text, so a silent conversion or a built-in
    // default would show.
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "d"), "d");

    EXPECT_EQ(store->GetFloat("f"), 2.5f);
    EXPECT_EQ(store->GetInt("f", 9), 9);
    EXPECT_EQ(store->GetString("s"), "2026-12-22T23:29:42.0000000Z");
    EXPECT_EQ(store->GetInt("s", 3), 3);
    EXPECT_TRUE(store->HasKey("s"));

    // A Set of another type replaces the value.
    ASSERT_TRUE(store->SetString("i", "now text"));
    EXPECT_EQ(store->GetInt("i", 5), 5);
    EXPECT_EQ(store->GetString("i"), "now text");
    // Still three: writing "i" as a string took the place of the int and did not add a second
    // entry under the same key.
    EXPECT_EQ(store->Count(), 3u);
}

TEST(KeyValueStore, DeleteKeyAndDeleteAll) {
    auto store = KeyValueStore::OpenInMemory();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    EXPECT_TRUE(store->DeleteKey("a"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    // Deleting a key that does not exist counts as success, so callers need no HasKey check first.
    EXPECT_TRUE(store->DeleteKey("never there"));
    EXPECT_TRUE(store->HasKey("b"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_TRUE(store->Save());
}

TEST(KeyValueStore, EveryValuePersistsAcrossReopen) {
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        auto store = OpenOrFail(dir.Path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->FilePath(), dir.Path() / "progress.db");
        store->SetInt("Total Coins", 150);
        store->SetInt("min", std::numeric_limits<std::int32_t>::min());
        store->SetInt("max", std::numeric_limits<std::int32_t>::max());
        // One third has no exact decimal form, so a trip through rounded text would change it.
        store->SetFloat("third", 1.0f / 3.0f);
        store->SetFloat("whole", 2.0f);
        store->SetFloat("negative zero", -0.0f);
        store->SetFloat("inf", std::numeric_limits<float>::infinity());
        // SQLite stores a bound NaN as NULL, so this value comes back only if the store provides
        // for it.
        store->SetFloat("nan", nan);
        store->SetString("LastRewardTime", "2026-12-22T23:29:42.1234567Z");
        store->SetString("empty", "");
        // The explicit length keeps the zero byte and what follows it; without it the string would
        // end after "a". The last byte is not valid UTF-8, so the value must be handled as plain
        // bytes.
        store->SetString("bytes", std::string("a\0b\xff", 4));
        store->SetInt("deleted", 1);
        store->DeleteKey("deleted");
        store->SetInt("retyped", 1);
        store->SetFloat("retyped", 1.5f);
        // No Save(): a completed write is already on disk.
    }
    auto store = OpenOrFail(dir.Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Total Coins"), 150);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->GetFloat("third"), 1.0f / 3.0f);  // exact, not merely close
    EXPECT_EQ(store->GetFloat("whole"), 2.0f);
    EXPECT_EQ(store->GetInt("whole", -1), -1) << "a whole float stays a float";
    // -0.0 compares equal to 0.0, so only the sign bit tells them apart. The default of 1.0 has no
    // sign bit, so a missing key would fail here.
    EXPECT_TRUE(std::signbit(store->GetFloat("negative zero", 1.0f)));
    EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetString("LastRewardTime"), "2026-12-22T23:29:42.1234567Z");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is a value: the default "d" must not replace it.
    EXPECT_EQ(store->GetString("empty", "d"), "");
    EXPECT_EQ(store->GetString("bytes"), std::string("a\0b\xff", 4));
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_EQ(store->GetFloat("retyped"), 1.5f);
    EXPECT_EQ(store->GetInt("retyped", -1), -1);
}

TEST(KeyValueStore, DeleteAllPersists) {
    TempDir dir;
    {
        auto store = OpenOrFail(dir.Path());
        store->SetInt("a", 1);
        store->SetString("b", "x");
        store->DeleteAll();
        // Written after DeleteAll, so the reopened store must show that the deletion took effect
        // and did not swallow the later write.
        store->SetInt("after", 2);
    }
    auto store = OpenOrFail(dir.Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Count(), 1u);
    EXPECT_EQ(store->GetInt("after"), 2);
}

TEST(KeyValueStore, WritesAreVisibleToAnotherConnectionBeforeSaveOrClose) {
    TempDir dir;
    auto writer = OpenOrFail(dir.Path());
    ASSERT_NE(writer, nullptr);
    writer->SetInt("UnlockedLevels", 3);
    writer->SetInt("UnlockedLevels", 4);
    // Opened while the writer is still open and before its Save, so the 4 can only have come from
    // writes already committed to the file.
    auto reader = OpenOrFail(dir.Path());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("UnlockedLevels"), 4);
    EXPECT_TRUE(writer->Save());
}

TEST(KeyValueStore, DolphinKeysWithSharedPrefixesAreDistinct) {
    TempDir dir;
    {
        auto store = OpenOrFail(dir.Path());
        store->SetInt("BoughtCharacter_" + std::to_string(1), 1);
        store->SetInt("BoughtCharacter_" + std::to_string(10), 0);
        EXPECT_TRUE(store->Save());
    }
    auto store = OpenOrFail(dir.Path());
    EXPECT_EQ(store->GetInt("BoughtCharacter_1"), 1);
    EXPECT_EQ(store->GetInt("BoughtCharacter_10"), 0);
    // The stored 0 equals the default GetInt would give anyway, so HasKey is what proves that the
    // entry exists.
    EXPECT_TRUE(store->HasKey("BoughtCharacter_10"));
    EXPECT_FALSE(store->HasKey("BoughtCharacter_"));
    EXPECT_FALSE(store->HasKey("BoughtCharacter_100"));
    EXPECT_FALSE(store->HasKey("boughtcharacter_1")) << "keys are case-sensitive";
}

TEST(KeyValueStore, KeysThatLookLikeSqlAreStoredVerbatim) {
    // Quotes, SQL fragments, wildcards, an empty key and a key with a zero byte inside. They
    // survive only if keys reach SQLite as bound values with their length, never as part of the
    // statement text.
    const std::string keys[] = {
        "Robert'); DROP TABLE entries;--",
        "\"quoted\" key",
        "' OR '1'='1",
        "percent % and underscore _",
        "",
        "naïve ✓ 日本",
        std::string("nul\0inside", 10),
    };
    TempDir dir;
    {
        auto store = OpenOrFail(dir.Path());
        int i = 0;
        // The running number makes each value unique, so a key that was mixed up with another
        // would read back the wrong text.
        for (const auto& key : keys) ASSERT_TRUE(store->SetString(key, key + "#" + std::to_string(i++)));
        store->SetInt("percent X and underscore Y", 5);  // a LIKE pattern would match this
        EXPECT_TRUE(store->DeleteKey("percent % and underscore _"));
        EXPECT_TRUE(store->HasKey("percent X and underscore Y"));
    }
    auto store = OpenOrFail(dir.Path());
    ASSERT_NE(store, nullptr);
    int i = 0;
    for (const auto& key : keys) {
        if (key == "percent % and underscore _") {
            EXPECT_FALSE(store->HasKey(key));
        } else {
            EXPECT_EQ(store->GetString(key), key + "#" + std::to_string(i));
        }
        // Advances for the deleted key as well, to stay in step with the numbers given out when
        // writing.
        ++i;
    }
    EXPECT_EQ(store->GetInt("percent X and underscore Y"), 5);
    // Seven keys were written, one was deleted and the "percent X" key was added: 7 - 1 + 1 is 7
    // again.
    EXPECT_EQ(store->Count(), std::size(keys));
}

TEST(KeyValueStore, EntriesAreSortedByKey) {
    auto store = KeyValueStore::OpenInMemory();
    store->SetInt("UnlockedLevels", 2);
    store->SetString("LastRewardTime", "t");
    store->SetInt("BoughtCharacter_10", 1);
    store->SetInt("BoughtCharacter_1", 1);
    store->SetFloat("Total Coins", 1.5f);
    using E = KeyValueStore::Entry;
    // The keys were added in a different order, so this one comes from sorting.
    // "BoughtCharacter_1" precedes "BoughtCharacter_10" because a prefix sorts before the longer
    // key.
    EXPECT_THAT(store->Entries(), ::testing::ElementsAre(E{"BoughtCharacter_1", 1}, E{"BoughtCharacter_10", 1},
                                                         E{"LastRewardTime", std::string("t")},
                                                         E{"Total Coins", 1.5f}, E{"UnlockedLevels", 2}));
}

TEST(KeyValueStore, FailedWriteIsReportedKeptInMemoryAndRetriedBySave) {
    TempDir dir;
    auto store = OpenOrFail(dir.Path());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("Total Coins", 10));

    // Another connection holds the write lock, so our commit times out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "progress.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the other
    // connection blocks our commit and leaves no data of its own.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(store->SetInt("Total Coins", 60)) << "a write that did not reach the file must not report success";
    EXPECT_EQ(store->GetInt("Total Coins"), 60) << "the session keeps the new value";
    EXPECT_EQ(log.Texts(LogChannel::Error).size(), 1u);
    // The lock has to be released before Save, or the retry would fail just as the first attempt
    // did.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Until this call the file holds 10 while memory holds 60. Save must write the pending value,
    // and the reopen below confirms it from disk.
    EXPECT_TRUE(store->Save());
    store.reset();
    auto reopened = OpenOrFail(dir.Path());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("Total Coins"), 60);
}

TEST(KeyValueStore, OpenCreatesMissingDataDirectories) {
    TempDir dir;
    // Two levels are missing, so creating just the last directory would not be enough.
    auto nested = dir.Path() / "a" / "b";
    auto store = OpenOrFail(nested);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->SetInt("x", 1));
    EXPECT_TRUE(std::filesystem::exists(nested / "progress.db"));
}

TEST(KeyValueStore, UnusableDataDirectoryIsAnOpenFailureWithAReason) {
    TempDir dir;
    auto file = dir.Path() / "plain-file";
    { std::ofstream(file) << "x"; }
    LogCapture log;

    Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::Open(file);
    EXPECT_FALSE(opened);
    EXPECT_THAT(opened.error(), ::testing::HasSubstr("plain-file"));
    EXPECT_THAT(opened.error(), ::testing::HasSubstr("data directory"));

    // A directory cannot be made below a plain file, so this fails one step earlier than the case
    // above and gives a different reason.
    opened = KeyValueStore::Open(file / "below");
    EXPECT_FALSE(opened);
    EXPECT_THAT(opened.error(), ::testing::HasSubstr("cannot create data directory"));

    // The database path itself is a directory: not damage, nothing is moved.
    std::filesystem::create_directories(dir.Path() / "d" / "progress.db");
    opened = KeyValueStore::Open(dir.Path() / "d");
    EXPECT_FALSE(opened);
    EXPECT_THAT(opened.error(), ::testing::HasSubstr("cannot open key-value store"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "d" / "progress.db"));

    // An empty path is refused and does not fall back to the working directory.
    EXPECT_EQ(KeyValueStore::Open({}).value_or(nullptr), nullptr);
    // These failures reach the caller through the returned error alone; the error log stays empty,
    // unlike when damage is found.
    EXPECT_TRUE(log.Texts(LogChannel::Error).empty());
}

}  // namespace
}  // namespace dp
