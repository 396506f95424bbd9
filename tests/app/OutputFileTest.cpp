// Files a run writes where a flag says are written whole or not at all, and only ever
// replace a regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "app/OutputFile.h"
#include "app/StateDump.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;
using dp::test::ReadText;
using dp::test::TempDir;

// Writes to names in a temporary folder through WriteWholeFile and compares the folder before and
// after, once for names that may be written and once for names that must be refused. Listing gives
// the names as a sorted set, so the order of the directory does not matter and a leftover part
// file shows up as an extra name. It does not look into subfolders.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(OutputFile, ANewNameOrARegularFileGetsTheWholeTextAndKeepsItsPermissions) {
    TempDir dir("output-write");
    const fs::path fresh = dir.path / "fresh.json";
    const dp::Result<> freshWritten = dp::app::WriteWholeFile(fresh, "{}\n");
    ASSERT_TRUE(freshWritten) << freshWritten.error();
    EXPECT_EQ(ReadText(fresh), "{}\n");

    const fs::path old = dir.path / "old.json";
    // The old text is longer than the new, so a write that did not cut the file short would leave
    // a tail behind.
    std::ofstream(old) << "an older and much longer dump";
    // Set explicitly, so the result does not hang on the umask of the machine running the test.
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const dp::Result<> oldWritten = dp::app::WriteWholeFile(old, "new");
    ASSERT_TRUE(oldWritten) << oldWritten.error();
    EXPECT_EQ(ReadText(old), "new");
    EXPECT_EQ(fs::status(old).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Listing(dir.path), (std::set<std::string>{"fresh.json", "old.json"}));
}

// What the name turned into while the run played is left exactly as it is, and no part file
// stays behind.
TEST(OutputFile, AFailedWriteLeavesNothingBehindAndReplacesNoOtherKindOfFile) {
    TempDir dir("output-fail");
    const fs::path target = dir.path / "target.txt";
    std::ofstream(target) << "keep me";
    const fs::path link = dir.path / "link";
    // The link points at a regular file, so a check that follows links would wrongly accept it.
    fs::create_symlink(target, link);
    const fs::path fifo = dir.path / "fifo";
    // Nothing reads from this fifo. A plain open for writing would wait for a reader and hang the
    // test, so it has to be refused before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir.path / "folder";
    fs::create_directories(folder);
    // Taken once everything is in place, as each failed write is compared with it.
    const std::set<std::string> before = Listing(dir.path);

    struct Case {
        fs::path file;
        fs::file_type kind;  // still, afterwards
    } cases[] = {
        {link, fs::file_type::symlink},
        {fifo, fs::file_type::fifo},
        {folder, fs::file_type::directory},
        {dir.path / "gone" / "dump.json", fs::file_type::not_found},
    };
    for (const Case& c : cases) {
        const dp::Result<> written = dp::app::WriteWholeFile(c.file, "text");
        EXPECT_FALSE(written) << c.file;
        EXPECT_NE(written.error().find(c.file.string()), std::string::npos) << written.error();
        // symlink_status looks at the name itself; status would follow the link and report a
        // regular file.
        EXPECT_EQ(fs::symlink_status(c.file).type(), c.kind) << c.file;
        EXPECT_EQ(Listing(dir.path), before) << c.file;
    }
    // Writing through the link would leave the link in place, so the target's text is checked as
    // well.
    EXPECT_EQ(ReadText(target), "keep me");
    EXPECT_EQ(fs::read_symlink(link), target);
    // Listing sees only the top level, so a part file left inside the folder would show only here.
    EXPECT_TRUE(fs::is_empty(folder));

    // The state dump goes the same way.
    dp::World world;
    EXPECT_FALSE(dp::app::WriteStateDump(folder, world, nullptr));
    EXPECT_EQ(Listing(dir.path), before);
}

}  // namespace
