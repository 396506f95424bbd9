// Only a regular file is read; everything else is refused at once with one line.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/FileRead.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Tries ReadFileBounded on real entries in a temporary folder. A regular file, or a link to one,
// must give its exact text; other kinds of path, and a file over the limit, must give an error
// that holds the reason and the path on a single line. The last test covers a path that itself
// contains a line break.
TEST(FileRead, RegularFilesAndLinksToThemAreRead) {
    dp::test::TempDir dir;
    const fs::path file = dir.Path() / "settings.toml";
    std::ofstream(file) << "[window]\nwidth = 800\n";
    fs::create_symlink(file, dir.Path() / "link.toml");
    for (const fs::path& path : {file, dir.Path() / "link.toml"}) {
        const dp::Result<std::string> read = dp::ReadFileBounded(path.string(), 1024);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, "[window]\nwidth = 800\n");
    }
}

TEST(FileRead, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    dp::test::TempDir dir;
    const fs::path big = dir.Path() / "big.txt";
    std::ofstream(big) << std::string(2000, 'x');
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link exists but its target does not, so it must be reported like a missing file.
    fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling");
    struct Case {
        fs::path path;
        std::string says;
    } cases[] = {
        {dir.Path(), "is a directory, not a file"},
        {fifo, "is not a regular file"},  // a FIFO with no writer: opening it plainly would block
        {big, "is larger than 1024 bytes"},
        {dir.Path() / "missing", "cannot open"},
        {dir.Path() / "dangling", "cannot open"},
    };
    // A device node of its own, where the system lets us make one (the null device's numbers).
    const fs::path device = dir.Path() / "device";
    // Making a device node usually needs extra rights, so a failure here only leaves out the check
    // at the end.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const dp::Result<std::string> read = dp::ReadFileBounded(c.path.string(), 1024);
        // A read that blocked for good would never get here and would show as a hanging test; this
        // bound catches one that waits and then gives up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
        EXPECT_FALSE(read.ok()) << c.path;
        EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
        EXPECT_NE(read.error().find(c.path.string()), std::string::npos) << read.error();
        EXPECT_EQ(read.error().find('\n'), std::string::npos) << read.error();
    }
    if (haveDevice) {
        const dp::Result<std::string> read = dp::ReadFileBounded(device.string(), 1024);
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error().find("is not a regular file"), std::string::npos) << read.error();
    }
}

TEST(FileRead, ANameWithALineBreakStaysOneLine) {
    dp::test::TempDir dir;
    // The file is never created, so the read fails and the error has to repeat the name.
    const std::string name = (dir.Path() / "two\nlines").string();
    const dp::Result<std::string> read = dp::ReadFileBounded(name, 1024);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error().find('\n'), std::string::npos) << read.error();
    // The expected text holds a backslash and the letter n: the break must be spelled out, not
    // dropped.
    EXPECT_NE(read.error().find("two\\nlines"), std::string::npos) << read.error();
}

}  // namespace
