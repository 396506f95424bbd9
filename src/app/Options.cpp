/*
 * Turns argv into a checked Options, together with the value parsers and disk checks this needs.
 * ParseOptions has the CLI library read the flags into locals, then converts and range-checks them
 * one after another, returning at the first fault with a message and exit code 2. The output files
 * are checked once all paths are known. The data directory is created last, so a misused flag
 * never leaves one behind.
 */
#include "app/Options.h"

#include "app/ErrorLine.h"
#include "app/OutputFile.h"
#include "app/SceneNames.h"
#include "base/Text.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <ctime>

namespace dp::app {

// A variable that is set but empty counts as unset: with XDG_DATA_HOME="" the search goes on to
// HOME.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "dolphin-park";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "dolphin-park";
    // No home: beside the working directory, which may itself be gone (then empty).
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return {};
    return here / "dolphin-park-data";
}

Result<> PrepareDataDir(const std::filesystem::path& dir) {
    const std::string name = OneLine(dir.string(), kEchoedValueBytes);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Failure{"cannot create data directory " + name + ": " + ec.message()};
    }
    // A real write, synced: a full disk may only say so when the data goes out. The reason is
    // the system's own ("No space left on device", "Read-only file system", ...).
    const std::filesystem::path probe = dir / ".write-test";
    // O_NOFOLLOW makes the open fail if the probe's name is a symlink, so a file it points to is
    // never truncated.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Holds the first error met, 0 meaning none; the later steps must not overwrite it, as the
    // first one is the cause.
    int why = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A short write does not set errno, so it is cleared here to tell the two cases apart: 1
        // of the 2 bytes written leaves 0 and is reported as ENOSPC.
        errno = 0;
        if (::write(fd, "ok", 2) != 2) {
            why = errno != 0 ? errno : ENOSPC;  // a short write is a full disk
        } else if (::fsync(fd) != 0) {
            why = errno;
        }
        // Some file systems report a failed write only on close, so its result counts too, unless
        // an earlier error is already held.
        if (::close(fd) != 0 && why == 0) why = errno;
        std::filesystem::remove(probe, ec);  // also after a failed write: nothing of ours stays
    }
    if (why != 0) {
        return Failure{"cannot write in data directory " + name + ": " + std::strerror(why)};
    }
    return {};
}

namespace {

// The option parser's own messages quote what was given as it was: spelled out here too.
int Fail(const std::string& message) {
    // Returns the exit code, so a caller can print the message and build its ParseResult in one
    // expression.
    std::fprintf(stderr, "dolphin-park: %s (see --help)\n", OneLine(message).c_str());
    return 2;
}

// Every file a flag names for the run to write, checked by one rule before anything starts.
// None may name a file the run reads: it would be emptied or replaced.
Result<> CheckOutputs(const Options& o) {
    std::vector<std::pair<std::filesystem::path, const char*>> outputs;
    if (!o.dumpStateFile.empty()) outputs.emplace_back(o.dumpStateFile, "--dump-state");
    if (!o.recordFile.empty()) outputs.emplace_back(o.recordFile, "--record");
    for (const ScreenshotRequest& shot : o.screenshots) outputs.emplace_back(shot.file, "--screenshot");
    for (const auto& [file, flag] : outputs) {
        std::error_code ec;
        // equivalent compares the files themselves and not their spelling, so "./a" and "a", or a
        // link and its target, are caught. An output that does not exist yet matches nothing and
        // passes.
        for (const auto& [read, readFlag] : {std::pair{o.inputFile, "--input"}, std::pair{o.settingsFile, "--settings"}}) {
            if (!read.empty() && std::filesystem::equivalent(file, read, ec))
                return Failure{std::string(flag) + " must not name the " + readFlag + " file"};
        }
        if (Result<> usable = CheckOutputFile(file, flag); !usable) return usable;
    }
    return {};
}

// Every count (frames, levels, a screenshot's frame) is read by one rule: a whole number in
// decimal digits from `least` to kMaxFrames. They are read as text, because the option parser
// accepts any length of digits and clips what does not fit.
enum class CountProblem { None, NotANumber, TooSmall, TooLarge };

// The value counts only when problem is None.
struct CountRead {
    long value = 0;
    CountProblem problem = CountProblem::None;
};

// Sorts the text by how far from_chars got. "12x" stops early, while "" and "+5" do not start at
// all: all three are NotANumber. With least 1, "0" is TooSmall; kMaxFrames itself is still
// accepted.
CountRead ReadCount(const std::string& text, long least) {
    CountRead read;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, read.value);
    // Out of range still means the digits were well formed, provided they reach the end of the
    // text; the sign then tells which bound was passed. A long run of digits with a letter after
    // it falls through to NotANumber.
    if (ec == std::errc::result_out_of_range && stop == end) {
        read.problem = text[0] == '-' ? CountProblem::TooSmall : CountProblem::TooLarge;
    } else if (ec != std::errc() || stop != end) {
        read.problem = CountProblem::NotANumber;
    } else if (read.value < least) {
        read.problem = CountProblem::TooSmall;
    } else if (read.value > kMaxFrames) {
        read.problem = CountProblem::TooLarge;
    }
    return read;
}

// The count, or what is wrong with it.
Result<long> ParseCount(const std::string& text, const std::string& flag, long least) {
    const CountRead read = ReadCount(text, least);
    switch (read.problem) {
    case CountProblem::None: return read.value;
    case CountProblem::NotANumber: return Failure{flag + " wants a whole number, got " + Quoted(text)};
    case CountProblem::TooSmall:
        // With a least of 0 only negative numbers can be too small, hence the other wording.
        return Failure{least == 0 ? flag + " must not be negative" : flag + " must be at least " + std::to_string(least)};
    case CountProblem::TooLarge:
        return Failure{flag + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(kMaxFrames)};
    }
    return Failure{flag + " wants a whole number, got " + Quoted(text)};
}

}  // namespace

// Reads the fixed 19-character date and time, then an optional fraction, then a zone that must
// take up the rest of the text. The offset is subtracted to reach UTC: 2024-06-01T12:00:00+02:00
// is 10:00:00Z.
std::optional<std::chrono::system_clock::time_point> ParseUtcInstant(const std::string& text, bool* outOfRange) {
    if (outOfRange != nullptr) *outOfRange = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int consumed = 0;
    // %n stores how many characters were read and is not counted in the 6. Asking for 19 refuses
    // fields short of their full width, such as "2024-6-1T09:00:00", which sscanf alone would
    // accept.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    // A coarse check, with days per month left to ymd.ok() below. Second 60 is let through for
    // leap seconds and comes out as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t i = 19;
    long millis = 0;
    if (i < text.size() && text[i] == '.') {
        int digits = 0;
        // Digits past the third are read but dropped, so ".1239" gives 123 ms. Fewer are padded
        // below: ".5" gives 5, then 500.
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
            if (digits < 3) millis = millis * 10 + (text[i] - '0');
        if (digits == 0) return std::nullopt;
        for (; digits < 3; ++digits) millis *= 10;
    }
    long offsetSeconds = 0;
    const std::string zone = text.substr(i);
    // The branch is empty because UTC leaves the offset at 0.
    if (zone == "Z" || zone == "z") {
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int oh = 0, om = 0;
        if (std::sscanf(zone.c_str() + 1, "%2d:%2d", &oh, &om) != 2 || oh > 23 || om > 59) return std::nullopt;
        // "+02:00" gives 7200 and "-00:30" gives -1800.
        offsetSeconds = (zone[0] == '+' ? 1 : -1) * (oh * 3600L + om * 60L);
    } else {
        return std::nullopt;  // an instant without a zone would depend on the machine's
    }
    const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days the month does not have, such as 30 February, or 29 February outside a leap
    // year.
    if (!ymd.ok()) return std::nullopt;
    // The clock counts nanoseconds in 64 bits (years 1678 to 2262) and runs on from the start:
    // keep the start well inside, or converting it would overflow.
    if (year < 1970 || year > 2199) {
        // Set only here, after the text and the date have passed, so a caller can tell a
        // well-formed instant outside the range from a malformed one.
        if (outOfRange != nullptr) *outOfRange = true;
        return std::nullopt;
    }
    const auto days = std::chrono::sys_days(ymd);
    // The sum is in milliseconds; the cast brings it to the system clock's own unit.
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        days + std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second) +
        std::chrono::milliseconds(millis) - std::chrono::seconds(offsetSeconds));
}

std::optional<ScreenshotRequest> ParseScreenshotRequest(const std::string& text) {
    const auto at = text.rfind('@');
    // Both sides of the '@' must hold something: "@3" has no file and "shot.png@" no frame.
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return std::nullopt;
    const CountRead frame = ReadCount(text.substr(at + 1), 1);
    if (frame.problem != CountProblem::None) return std::nullopt;
    return ScreenshotRequest{text.substr(0, at), frame.value};
}

std::chrono::system_clock::time_point DefaultHeadlessClockStart() {
    // The result is dereferenced unchecked, so this text must stay one that ParseUtcInstant
    // accepts.
    return *ParseUtcInstant("2024-06-01T09:00:00Z");
}

ParseResult ParseOptions(int argc, char** argv) {
    Options o;
    CLI::App cli{"Dolphin Park: a casual 3D game in a marine park", "dolphin-park"};
    float fixedDt = 0.0f;
    std::string frames;   // read as text: the option parser accepts (and clips) any length of digits
    double seconds = 0.0;
    std::string dataDir;
    std::string settings;
    cli.add_flag("--headless", o.headless, "Run without a window or audio device");
    // The option pointers are kept so that count() can later tell a flag that was given from one
    // left out: --seconds 0 is a real bound, while no --seconds is no bound.
    auto* dtOpt = cli.add_option("--fixed-dt", fixedDt, "Fixed frame time in seconds (headless default 1/60)");
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after this many frames");
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many seconds of frame time");
    cli.add_option("--scene", o.scene, "Scene to start in: " + SceneChoices());
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "Where saves, event files and the log go");
    auto* settingsOpt = cli.add_option("--settings", settings, "Settings file (TOML; default dolphin-park/settings.toml in $XDG_CONFIG_HOME or ~/.config)");
    std::string inputFile, clock, dumpState;
    std::vector<std::string> screenshots;
    cli.add_flag("--gles", o.gles, "Use an OpenGL ES 3.0 context instead of OpenGL 3.3 core");
    auto* inputOpt = cli.add_option("--input", inputFile, "Scripted input file (timed actions)");
    cli.add_option("--ads", o.adsProfile, "Ad profile of the local ad services (alwaysfill, flaky, nofill, normal)");
    std::string dataRoot;
    auto* dataRootOpt = cli.add_option("--data-root", dataRoot, "The game's data folder (ad profiles and ad units)");
    auto* clockOpt = cli.add_option("--clock", clock, "UTC start instant, ISO-8601 (e.g. 2024-06-01T09:00:00Z)");
    cli.add_option("--screenshot", screenshots, "Write a PNG after a frame: FILE@FRAME (repeatable)");
    auto* dumpOpt = cli.add_option("--dump-state", dumpState, "Write the scene, active objects and store as JSON at exit");
    std::string recordFile;
    auto* recordOpt = cli.add_option("--record", recordFile, "Write the input of this run as a file --input replays");
    cli.add_flag("--stats", o.stats, "Print timing and memory figures as one JSON line at exit");
    cli.add_flag("--autoplay", o.autoplay, "The game plays itself through the on-screen controls");
    std::string autoplayLevels;
    auto* autoplayLevelsOpt = cli.add_option("--autoplay-levels", autoplayLevels, "With --autoplay: end the run after N levels are won or lost");
    cli.set_version_flag("--version", std::string("dolphin-park ") + DP_VERSION, "Print the name and version, then exit");

    try {
        // Help and version requests are thrown as types derived from ParseError, so their handlers
        // must stay ahead of that one, or --help would end as an error with code 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, Fail(e.what())};
    }
    // An empty value is a mistake for every flag (an empty --settings would be ignored).
    for (const CLI::Option* option : cli.get_options()) {
        for (const std::string& value : option->results()) {
            // Plain flags expect no value and are passed over by the second test.
            if (value.empty() && option->get_expected_min() > 0)
                return {std::nullopt, Fail(option->get_name() + " must not be empty")};
        }
    }

    if (dtOpt->count() > 0) {
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // as well. The --seconds check below does the same.
        if (!(fixedDt > 0.0f && fixedDt <= 1.0f)) return {std::nullopt, Fail("--fixed-dt must be in (0, 1] seconds")};
        o.fixedDtSeconds = fixedDt;
    }
    if (framesOpt->count() > 0) {
        // 0 frames is allowed here, while --autoplay-levels below starts at 1.
        Result<long> count = ParseCount(frames, "--frames", 0);
        if (!count) return {std::nullopt, Fail(count.error())};
        o.frames = *count;
    }
    if (secondsOpt->count() > 0) {
        if (!(seconds >= 0.0 && seconds <= kMaxRunSeconds))
            return {std::nullopt, Fail("--seconds must be from 0 to " + std::to_string(static_cast<long>(kMaxRunSeconds)))};
        o.seconds = seconds;
    }
    // The environment is looked at only when --data-dir is not given. An empty value was refused
    // above, so an empty path after this line comes from the default.
    o.dataDir = dataOpt->count() > 0 ? std::filesystem::path(dataDir) : DefaultDataDir();
    if (o.dataDir.empty())
        return {std::nullopt, Fail("no data directory: HOME is not set and the working directory is gone; give --data-dir")};
    if (settingsOpt->count() > 0) o.settingsFile = settings;
    if (inputOpt->count() > 0) o.inputFile = inputFile;
    if (dataRootOpt->count() > 0) {
        if (dataRoot.empty()) return {std::nullopt, Fail("--data-root must not be empty")};
        o.dataRoot = dataRoot;
    }
    if (dumpOpt->count() > 0) o.dumpStateFile = dumpState;
    if (clockOpt->count() > 0) {
        bool outOfRange = false;
        o.clockStart = ParseUtcInstant(clock, &outOfRange);
        // Must come before the test for an empty clockStart: an instant out of range leaves that
        // empty too and would get the message about the format.
        if (outOfRange) return {std::nullopt, Fail("--clock must lie from 1970 to 2199, got " + Quoted(clock))};
        if (!o.clockStart) return {std::nullopt, Fail("--clock wants an ISO-8601 UTC instant such as 2024-06-01T09:00:00Z, got " + Quoted(clock))};
    }
    for (const std::string& shot : screenshots) {
        auto request = ParseScreenshotRequest(shot);
        if (!request) return {std::nullopt, Fail("--screenshot wants FILE@FRAME with a frame from 1 to " + std::to_string(kMaxFrames) + ", got " + Quoted(shot))};
        o.screenshots.push_back(*request);
    }

    if (autoplayLevelsOpt->count() > 0) {
        // Checked after the whole command line is read, so the order of the two flags does not
        // matter.
        if (!o.autoplay) return {std::nullopt, Fail("--autoplay-levels needs --autoplay")};
        Result<long> count = ParseCount(autoplayLevels, "--autoplay-levels", 1);
        if (!count) return {std::nullopt, Fail(count.error())};
        o.autoplayLevels = *count;
    }

    if (o.headless && !o.screenshots.empty())
        return {std::nullopt, Fail("--screenshot needs the window: screenshots are read back from the GPU, run without --headless")};

    if (recordOpt->count() > 0) o.recordFile = recordFile;
    // Needs the input, settings, dump, screenshot and record paths in place, so it has to follow
    // all the assignments above; a path set later would go unchecked.
    if (Result<> usable = CheckOutputs(o); !usable) return {std::nullopt, Fail(usable.error())};

    // Not a misuse of the flags (the disk may be full): no pointer to --help.
    if (Result<> prepared = PrepareDataDir(o.dataDir); !prepared) {
        PrintErrorLine(prepared.error());
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace dp::app
