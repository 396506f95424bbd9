// Whole runs with the SDK stand-ins started by the app: the event files in the data
// directory, the ad profile and data folder choices, the scenes a run can start in, and
// the remote record read from the configured source.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppProcess.h"
#include "support/SourceDir.h"

namespace {

using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

// Runs the real executable from start to exit and judges it by its exit code, its error stream and
// the files it leaves behind. Each case gets its own TempDir, prepares settings, input scripts or
// ad data there, calls RunDolphinPark, which blocks until the process ends, and then reads the
// log, event files or stored record from the folder given as --data-dir. The captured streams go
// to the same two file names in the TempDir, so a second run overwrites them and the checks use
// the strings kept in each returned result. The helpers turn event files into JSON values and
// whole folders into maps that can be compared.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Every line of an event file, parsed; a line that is not a JSON object fails the test.
std::vector<nlohmann::json> EventLines(const std::filesystem::path& file) {
    // A file that is missing or empty reads as an empty text and gives no events, so the failure
    // then shows at the caller's HasEvent check.
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        // The last argument turns exceptions off: a broken line becomes a discarded value, which
        // is not an object, and the check below reports it with its file and text while the
        // remaining lines are still read.
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << file.filename() << ": " << line;
        out.push_back(parsed);
    }
    return out;
}

bool HasEvent(const std::vector<nlohmann::json>& events, const std::string& name) {
    // The name must match in full. An event without a "name" field counts as having an empty one,
    // so it is passed over instead of throwing.
    return std::any_of(events.begin(), events.end(), [&](const nlohmann::json& e) { return e.value("name", "") == name; });
}

TEST(GameServicesRun, GamePlayWritesValidEventLinesInTheDataDirectory) {
    TempDir dir("events");
    const auto data = dir.path / "data";
    const auto run = RunDolphinPark("--headless --frames 120 --scene GamePlay --data-dir " + data.string(), dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // These are soft checks, so one run reports each file that is absent and not just the first.
    for (const char* file : {"analytics-events.jsonl", "analytics2-events.jsonl", "attribution-events.jsonl"})
        EXPECT_TRUE(std::filesystem::exists(data / file)) << file;
    const auto second = EventLines(data / "analytics2-events.jsonl");
    EXPECT_TRUE(HasEvent(second, "LevelStart_1"));
    // The wrapper logs in only after the dependency check answered from its own thread.
    EXPECT_TRUE(HasEvent(second, "login"));
    // An exact time can be expected here because it comes from the simulated clock; machine time
    // would differ on every run.
    EXPECT_EQ(second.front().value("time", ""), "2024-06-01T09:00:00.016Z") << "event times follow the run's clock";
}

TEST(GameServicesRun, RewardedAdOnTheTestScreenReportsRevenueToAllThreeServices) {
    TempDir dir("rewarded");
    const auto data = dir.path / "data";
    // Each script line is a time in seconds, an action and its target. The ad is opened at 4 s and
    // closed at 25 s, which leaves it 21 s on screen, and the 30 s run leaves another 5 s for what
    // follows the close. Moving the second press means checking the run's length too.
    Write(dir.path / "in.txt", "4.0 press ShowRewardedVideo\n25.0 press AdClose_btn\n");
    const auto run = RunDolphinPark("--headless --seconds 30 --scene AdsTest --input " + (dir.path / "in.txt").string() +
                                        " --data-dir " + data.string(),
                                    dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One advert is reported under a different event name in each service's file, so the three
    // checks cannot share a name.
    EXPECT_TRUE(HasEvent(EventLines(data / "analytics-events.jsonl"), "RewardedAd"));
    EXPECT_TRUE(HasEvent(EventLines(data / "analytics2-events.jsonl"), "ad_impression"));
    EXPECT_TRUE(HasEvent(EventLines(data / "attribution-events.jsonl"), "ad_revenue"));
    // The revenue events tell that an advert was shown; this log line tells that the player was
    // also granted the reward.
    EXPECT_NE(ReadText(data / "dolphin-park.log").find("reward earned"), std::string::npos);
}

TEST(GameServicesRun, AdProfileAndDataRootErrorsGiveOneLineAndExitTwo) {
    TempDir dir("profiles");
    // The folder exists but holds no ads subfolder, so the error has to come from its contents and
    // not from a bad path.
    std::filesystem::create_directories(dir.path / "empty");
    // The same kind of unknown name as in the first case, but arriving through the settings file,
    // to show that both routes are checked.
    Write(dir.path / "s.toml", "[ads]\nprofile = \"stingy\"\n");
    struct Case { std::string args; std::string expected; };
    // The first case pins the whole list of profile names in the message, so a change to that list
    // must be made here as well. The second would lead back to an existing profile if it were
    // simply joined to the ads folder; it has to be refused for its form.
    const Case cases[] = {
        {"--ads generous", "unknown ad profile \"generous\" (profiles: alwaysfill, flaky, nofill, normal)"},
        {"--ads ../ads/normal", "is not a plain name"},
        {"--settings " + (dir.path / "s.toml").string(), "unknown ad profile \"stingy\""},
        {"--data-root " + (dir.path / "empty").string(), "no ad data in"},
    };
    for (const Case& c : cases) {
        const auto run = RunDolphinPark("--headless --frames 5 --data-dir " + (dir.path / "d").string() + " " + c.args,
                                        dir.path);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args << ": " << run.err;
    }
}

// A file that is there but cannot be used says what is wrong with it, not that it is missing
// or that its contents are bad.
TEST(GameServicesRun, FilesThatCannotBeUsedSayWhatHappened) {
    TempDir dir("unusable");
    const std::filesystem::path source = ::dp::test::SourceDir();
    ASSERT_FALSE(source.empty());
    // Builds a data root with the ad files but without normal.json, leaving that name free. The
    // callers then put a folder or a FIFO there, and neither could be created while the regular
    // file was still in place.
    const auto copyRoot = [&](const std::string& name) {
        const auto root = dir.path / name;
        std::filesystem::create_directories(root / "ads");
        std::filesystem::copy(source / "data" / "ads", root / "ads");
        std::filesystem::remove(root / "ads" / "normal.json");
        return root;
    };
    const auto folderRoot = copyRoot("folder");
    std::filesystem::create_directories(folderRoot / "ads" / "normal.json");
    const auto fifoRoot = copyRoot("fifo");
    ASSERT_EQ(::mkfifo((fifoRoot / "ads" / "normal.json").c_str(), 0600), 0);
    struct Case { std::string args; std::string expected; };
    const Case cases[] = {
        {"--ads normal --data-root " + folderRoot.string(), "normal.json is a directory, not a file"},
        {"--ads normal --data-root " + fifoRoot.string(), "normal.json is not a regular file"},
    };
    // The wrapper command goes in the parameter meant for environment settings, because
    // RunDolphinPark puts that text in front of the executable's path.
    for (const Case& c : cases) {
        // Bounded: a FIFO opened plainly would wait for a writer for ever.
        const auto run = RunDolphinPark("--headless --frames 5 --data-dir " + (dir.path / "d").string() + " " + c.args,
                                        dir.path, "timeout -k 5 60");
        // A run that hangs is ended by timeout, whose own exit status is not 2, so waiting on the
        // FIFO fails here.
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(run.err.find("unknown ad profile"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args << ": " << run.err;
    }

    // A folder as the remote configuration's source.
    Write(dir.path / "s.toml", "[services]\nremote_config = \"" + dir.path.string() + "\"\n");
    const auto remote = RunDolphinPark("--headless --frames 300 --settings " + (dir.path / "s.toml").string() +
                                           " --data-dir " + (dir.path / "r").string(),
                                       dir.path);
    // Unlike an unusable ad profile, an unusable remote source does not stop the game: the run
    // ends normally and the complaint is looked for in the log.
    ASSERT_EQ(remote.exitCode, 0) << remote.err;
    const std::string log = ReadText(dir.path / "r" / "dolphin-park.log");
    EXPECT_NE(log.find("is a directory, not a file"), std::string::npos) << log;
    EXPECT_EQ(log.find("not valid JSON"), std::string::npos) << log;
}

// Event lines that cannot be written for lack of space are lost: that is a warning. The event
// file here is a device node of our own that answers every write with "no space", where the
// system lets us make one (the full device's numbers).
TEST(GameServicesRun, EventLinesDroppedForLackOfSpaceAreWarnings) {
    TempDir dir("nospace");
    const auto data = dir.path / "data";
    // The folder must exist before the run so that the device node can take the event file's name
    // first.
    std::filesystem::create_directories(data);
    if (::mknod((data / "analytics2-events.jsonl").c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod is not permitted here";
    const auto run = RunDolphinPark("--headless --frames 120 --scene GamePlay --data-dir " + data.string(), dir.path);
    // Losing event lines must not change the outcome of the run.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadText(data / "dolphin-park.log");
    std::istringstream lines(log);
    int dropped = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("event dropped: No space left on device") == std::string::npos) continue;
        ++dropped;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with the warning tag.
        EXPECT_EQ(line.rfind("[warning] ", 0), 0u) << line;
    }
    // Without this count the loop would pass on a log that never mentions a dropped event.
    EXPECT_GT(dropped, 0) << log;
}

TEST(GameServicesRun, DataRootFlagAndProfileFlagTakeEffect) {
    // A copy of the ad data with a profile only it has: found through --data-root.
    TempDir dir("dataroot");
    const std::filesystem::path source = ::dp::test::SourceDir();
    ASSERT_FALSE(source.empty());
    std::filesystem::create_directories(dir.path / "root" / "ads");
    std::filesystem::copy(source / "data" / "ads", dir.path / "root" / "ads");
    // The copy has valid contents under a name the source data lacks. If --data-root were ignored,
    // "dry" would be an unknown profile and the run would exit with 2, as the profile error case
    // shows.
    std::filesystem::copy_file(source / "data" / "ads" / "nofill.json", dir.path / "root" / "ads" / "dry.json");
    const auto run = RunDolphinPark("--headless --frames 5 --scene AdsTest --ads dry --data-root " +
                                        (dir.path / "root").string() + " --data-dir " + (dir.path / "d").string(),
                                    dir.path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(GameServicesRun, HelpAndTheUnknownSceneErrorListTheScenes) {
    TempDir dir("scenes");
    const auto help = RunDolphinPark("--help", dir.path);
    EXPECT_EQ(help.exitCode, 0);
    const auto bad = RunDolphinPark("--headless --frames 5 --scene Atlantis --data-dir " + (dir.path / "d").string(),
                                    dir.path);
    EXPECT_EQ(bad.exitCode, 2);
    // The same names are looked for in both texts: help goes to standard output, the unknown scene
    // error to standard error.
    for (const char* scene : {"GamePlay", "Showroom", "AdsTest"}) {
        EXPECT_NE(help.out.find(scene), std::string::npos) << help.out;
        EXPECT_NE(bad.err.find(scene), std::string::npos) << bad.err;
    }
    const auto ads = RunDolphinPark("--headless --frames 30 --scene AdsTest --data-dir " + (dir.path / "d").string(),
                                    dir.path);
    EXPECT_EQ(ads.exitCode, 0) << ads.err;
}

TEST(GameServicesRun, RemoteRecordComesFromTheConfiguredSourceAndNoSourceIsQuiet) {
    TempDir dir("remote");
    const std::filesystem::path source = ::dp::test::SourceDir();
    ASSERT_FALSE(source.empty());
    Write(dir.path / "s.toml",
          "[services]\nremote_config = \"" + (source / "data" / "remoteconfig" / "remote-config.json").string() + "\"\n");
    // The manager asks two seconds after it is activated: five seconds cover it.
    const auto withSource = RunDolphinPark("--headless --frames 300 --settings " + (dir.path / "s.toml").string() +
                                               " --data-dir " + (dir.path / "a").string(),
                                           dir.path);
    ASSERT_EQ(withSource.exitCode, 0) << withSource.err;
    std::string stored;
    // The texts of all files in the folder are joined, so the check does not depend on what the
    // stored record's file is called. A missing folder makes the iterator throw, which fails the
    // case.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "a" / "remote-config"))
        stored += ReadText(entry.path());
    EXPECT_NE(stored.find("isAdmobEnable"), std::string::npos) << "the fetched record is kept in the data directory";

    // No settings file is given, so no source is configured; the log must then not mention the
    // remote configuration at all, not even as a warning.
    const auto without = RunDolphinPark("--headless --frames 300 --data-dir " + (dir.path / "b").string(), dir.path);
    ASSERT_EQ(without.exitCode, 0) << without.err;
    EXPECT_EQ(ReadText(dir.path / "b" / "dolphin-park.log").find("remote config"), std::string::npos)
        << ReadText(dir.path / "b" / "dolphin-park.log");
}

}  // namespace

namespace {

// Every file under `root` by its path relative to it, with its bytes.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& root) {
    // Keys are relative, such as "remote-config/remoteconfig-active.json", so folders in different
    // places can be compared. Directories get no entry, which means an empty one goes unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), root).string()] = ReadText(entry.path());
    return files;
}

TEST(GameServicesRun, IdenticalRunsLeaveIdenticalDataFolders) {
    TempDir dir("twins");
    Write(dir.path / "s.toml", "[services]\nremote_config = \"" +
                                   (::dp::test::SourceDir() / "data" / "remoteconfig" / "remote-config.json").string() +
                                   "\"\n");
    // Both runs share the settings but write to separate folders, run0 and run1, so a file that
    // recorded its own folder's path would also show up as a difference. At 0.05 s a frame, 300
    // frames make 15 s of game time.
    std::map<std::string, std::string> folders[2];
    for (int i = 0; i < 2; ++i) {
        const auto data = dir.path / ("run" + std::to_string(i));
        const auto run = RunDolphinPark("--headless --frames 300 --fixed-dt 0.05 --settings " +
                                            (dir.path / "s.toml").string() + " --data-dir " + data.string(),
                                        dir.path);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        folders[i] = FolderContents(data);
        // Machine time moves on between the runs; nothing the runs write may follow it.
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Makes sure the fetched record is part of the comparison; two runs that both failed to fetch
    // it could otherwise match.
    ASSERT_TRUE(folders[0].count("remote-config/remoteconfig-active.json")) << "the remote record was fetched";
    for (const auto& [name, bytes] : folders[0]) {
        // Stops before at() below, which would throw for a name the second folder lacks.
        ASSERT_TRUE(folders[1].count(name)) << name;
        EXPECT_EQ(bytes, folders[1].at(name)) << name;
    }
    // The loop finds files missing from the second folder but not extra ones: with 5 names in the
    // first and those 5 plus another in the second it would pass, and 5 against 6 fails here.
    EXPECT_EQ(folders[0].size(), folders[1].size());
}

}  // namespace
