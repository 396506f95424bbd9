// Where the game looks for its data folder when nothing names one: beside an installed
// executable, or the source tree's for a program in its build tree, never the source
// tree's for an installed copy.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "app/InstallPaths.h"

namespace {

namespace fs = std::filesystem;

TEST(InstallPaths, DataRootComesFromBesideTheExecutableOrTheBuildTree) {
    dp::test::TempDir tmp("install-paths");
    const fs::path root = fs::weakly_canonical(tmp.path);
    const dp::app::DataRootLayout layout{"../share/dolphin-park", root / "build", root / "source" / "data"};
    // An installed tree with its data, one that lost it, and a build tree that holds an install.
    fs::create_directories(root / "usr" / "share" / "dolphin-park" / "ads");
    fs::create_directories(root / "moved" / "bin");
    fs::create_directories(root / "build" / "stage" / "share" / "dolphin-park" / "ads");
    struct Case {
        fs::path executable;
        fs::path expected;
    } cases[] = {
        {root / "usr" / "bin" / "dolphin-park", root / "usr" / "share" / "dolphin-park"},
        // No data beside it: the installed place is still the answer (the run then names it),
        // not the source tree that happens to be on this machine.
        {root / "moved" / "bin" / "dolphin-park", root / "moved" / "share" / "dolphin-park"},
        {root / "build" / "src" / "app" / "dolphin-park", root / "source" / "data"},
        {root / "build" / "stage" / "bin" / "dolphin-park", root / "build" / "stage" / "share" / "dolphin-park"},
        // A folder whose name only starts like the build tree's is not inside it.
        {root / "build-other" / "bin" / "dolphin-park", root / "build-other" / "share" / "dolphin-park"},
    };
    for (const Case& c : cases) EXPECT_EQ(dp::app::DataRootFor(c.executable, layout), c.expected) << c.executable;
}

TEST(InstallPaths, VersionPrintsTheProjectsVersionAndExitsZeroBeforeTouchingAnything) {
    dp::test::TempDir tmp("version");
    // A data directory that cannot be made: --version must not get as far as wanting one.
    const fs::path blocked = tmp.path / "file";
    { std::ofstream(blocked) << "x"; }
    const dp::test::AppRun run =
        dp::test::RunDolphinPark("--version --headless --data-dir " + (blocked / "sub").string(), tmp.path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("dolphin-park ") + DP_EXPECTED_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
