// The app's own parsers and bookkeeping: scripted input files, settings files, the UTC
// start instant and screenshot requests, percentiles, and the scripted pause change.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/StateDump.h"
#include "app/RunStats.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace dp::app {
namespace {

// The key line comes first in the text but is due at 2.0, so the parsed list must be ordered by
// time, not by line. Press and hold share 0.5 and must stay in the order written.
TEST(InputScript, ParsesEveryActionKindAndKeepsTiesInFileOrder) {
    const std::string text =
        "# warm-up\n"
        "2.0 key down left shift\n"
        "0.5 press Play_btn   # a click\n"
        "0.5 hold OnUpPressed\n"
        "1 touch down 0 640 360\n"
        "1.5 axis Horizontal -0.5\n"
        "1.6 axis Horizontal clear\n"
        "1.7 stick left 0.25 -1\n"
        "1.8 pad down south\n"
        "3 background\n"
        "4 foreground\n"
        "\n"
        "5 quit\n";
    const Result<std::vector<ScriptAction>> r = ParseInputScript(text, "run.txt");
    // Stops here on failure, since the lines below dereference the result.
    ASSERT_TRUE(r) << r.error();
    const auto& a = *r;
    ASSERT_EQ(a.size(), 12u);  // the stick line gives two axis events
    EXPECT_EQ(std::get<PressWidgetAction>(a[0].what).objectName, "Play_btn");
    EXPECT_EQ(std::get<HoldWidgetAction>(a[1].what).objectName, "OnUpPressed");
    const auto& touch = std::get<TouchEvent>(std::get<InputEvent>(a[2].what));
    EXPECT_EQ(touch.position, glm::vec2(640, 360));
    EXPECT_EQ(std::get<AxisOverrideEvent>(std::get<InputEvent>(a[3].what)).value, -0.5f);
    // "clear" gives an override event without a value, which is different from overriding the axis
    // with 0.
    EXPECT_FALSE(std::get<AxisOverrideEvent>(std::get<InputEvent>(a[4].what)).value.has_value());
    // The single stick line fills indexes 5 and 6; the second of them carries the Y axis.
    EXPECT_EQ(std::get<GamepadAxisEvent>(std::get<InputEvent>(a[6].what)).axis, GamepadAxis::LeftY);
    EXPECT_EQ(std::get<KeyEvent>(std::get<InputEvent>(a[8].what)).key, Key::LeftShift);
    EXPECT_TRUE(std::get<BackgroundAction>(a[9].what).background);
    EXPECT_FALSE(std::get<BackgroundAction>(a[10].what).background);
    EXPECT_TRUE(std::holds_alternative<QuitAction>(a[11].what));
    EXPECT_EQ(a[8].line, 2);
}

TEST(InputScript, ErrorsNameTheFileLineAndProblem) {
    struct Case { std::string line; std::string expected; };
    // Each entry breaks one rule: the time, the action word, a name, the argument count or a
    // range. "nan" needs its own case because number parsers commonly accept it, and a plain "less
    // than zero" check would let it through.
    const std::vector<Case> cases = {
        {"soon press A", "run.txt:2: a line starts with the time"},
        {"-1 quit", "run.txt:2: a line starts with the time"},
        {"1.0", "run.txt:2: the time has no action"},
        {"1.0 jump", "run.txt:2: unknown action \"jump\""},
        {"1.0 key down hyperspace", "run.txt:2: unknown key \"hyperspace\""},
        {"1.0 key sideways a", "run.txt:2: key wants"},
        {"1.0 touch down 0 12", "run.txt:2: touch wants"},
        {"1.0 touch down 12 1 1", "run.txt:2: touch finger must be 0..9"},
        {"1.0 axis Horizontal 3", "run.txt:2: axis value must be -1..1"},
        {"1.0 stick middle 0 0", "run.txt:2: stick wants"},
        {"1.0 pad down z", "run.txt:2: unknown controller button \"z\""},
        {"1.0 press", "run.txt:2: press wants an object name"},
        {"1.0 background now", "run.txt:2: background takes no arguments"},
        {"nan quit", "run.txt:2: a line starts with the time"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<ScriptAction>> r = ParseInputScript("0 quit\n" + c.line + "\n", "run.txt");
        EXPECT_FALSE(r) << c.line;
        // rfind with position 0 matches only at the start, so this is a prefix test: the text
        // after the expected part may change freely.
        EXPECT_EQ(r.error().rfind(c.expected, 0), 0u) << c.line << " -> " << r.error();
        EXPECT_EQ(r.error().find('\n'), std::string::npos);
    }
}

// Keeps every pause callback in order, so a repeated or missing notification changes the list and
// not just a final flag.
struct PauseRecorder : Component {
    std::vector<bool> changes;
    void OnPauseChange(bool paused) override { changes.push_back(paused); }
};

TEST(ScriptRunner, BackgroundAndForegroundAreThePauseChangeAtTheirRealTimes) {
    auto parsed = ParseInputScript("0.05 background\n0.15 foreground\n0.25 quit\n", "s");
    ASSERT_TRUE(parsed);
    World world;
    world.AddSystem<ScriptRunner>(std::move(*parsed));
    world.AddSystem<Input>();
    auto& recorder = world.CreateObject("R").AddComponent<PauseRecorder>();
    world.GetTime().SetTimeScale(0.0f);  // a paused game still gets its script
    for (int i = 0; i < 3; ++i) world.RunFrame(0.04f);
    // Three frames of 0.04 s reach 0.12 s, past the background at 0.05 but short of the foreground
    // at 0.15.
    EXPECT_EQ(recorder.changes, (std::vector<bool>{true}));
    EXPECT_TRUE(world.ApplicationPaused());
    for (int i = 0; i < 3; ++i) world.RunFrame(0.04f);
    // Six frames reach 0.24 s: the foreground has run, while the quit at 0.25 is still ahead.
    EXPECT_EQ(recorder.changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(world.QuitRequested());
    // The seventh frame reaches 0.28 s and passes the quit time. The script clock therefore has to
    // include the current frame's step; counted only up to the frame's start it would be at 0.24.
    world.RunFrame(0.04f);
    EXPECT_TRUE(world.QuitRequested());
}

// Both events are due at 0.1 s, which the second 0.05 s frame reaches. The first frame must show
// nothing, the second the press, and the third the release, held back by one frame.
TEST(ScriptRunner, KeysReachTheInputInTheFrameTheyAreDue) {
    auto parsed = ParseInputScript("0.1 key down space\n0.1 key up space\n", "s");
    ASSERT_TRUE(parsed);
    World world;
    world.AddSystem<ScriptRunner>(std::move(*parsed));
    Input& input = world.AddSystem<Input>();
    world.RunFrame(0.05f);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    world.RunFrame(0.05f);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));  // down and up in one frame: no press lost
    world.RunFrame(0.05f);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
}

TEST(Settings, DefaultsOverridesAndErrors) {
    // Empty text is a valid settings file and yields the defaults. The result is kept for
    // comparison with the overridden values further down.
    auto empty = ParseSettings("", "s.toml");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->windowWidth, 1280);
    EXPECT_TRUE(empty->vsync);
    EXPECT_FALSE(empty->gles);
    EXPECT_EQ(empty->msaaSamples, -1) << "unset: the renderer picks by the kind of GPU";
    EXPECT_FLOAT_EQ(empty->minRenderScale, 0.5f);

    auto set = ParseSettings(
        "[window]\nwidth = 800\nheight = 600\nfullscreen = true\nframe_cap = 30\npause_on_focus_loss = false\n"
        "[graphics]\napi = \"gles\"\nmsaa = 0\ntexture_filter = \"bilinear\"\nmin_render_scale = 0.75\n"
        "[audio]\nenabled = false\nmusic_volume = 0.5\n"
        "[ads]\nprofile = \"nofill\"\n[services]\nremote_config = \"remote.json\"\n"
        "[consent]\nregion = \"eea\"\n",
        "s.toml");
    ASSERT_TRUE(set) << set.error();
    EXPECT_EQ(set->windowWidth, 800);
    EXPECT_TRUE(set->fullscreen);
    EXPECT_EQ(set->frameCap, 30);
    EXPECT_FALSE(set->pauseOnFocusLoss);
    // Checked on the empty settings too, so the false above is shown to come from the file and not
    // from the default.
    EXPECT_TRUE(empty->pauseOnFocusLoss);
    EXPECT_TRUE(set->gles);
    // 0 is an explicit choice and must stay distinct from -1, which means unset.
    EXPECT_EQ(set->msaaSamples, 0);
    EXPECT_EQ(set->textureFilter, "bilinear");
    EXPECT_EQ(empty->textureFilter, "") << "unset: the renderer picks by the kind of GPU";
    EXPECT_FLOAT_EQ(set->minRenderScale, 0.75f);
    EXPECT_FALSE(set->audioEnabled);
    EXPECT_FLOAT_EQ(set->musicVolume, 0.5f);
    EXPECT_EQ(set->adsProfile, "nofill");
    EXPECT_EQ(set->remoteConfigSource, "remote.json");
    EXPECT_EQ(set->consentRegion, "eea");
    EXPECT_EQ(empty->consentRegion, "other");

    struct Case { std::string text; std::string expected; };
    // Errors about a key or its value give the file and the dotted key, while syntax errors give
    // the file and line. A misspelt key is an error rather than being ignored, both inside a table
    // and at the top level.
    const std::vector<Case> bad = {
        {"[window]\nwidht = 3\n", "s.toml: unknown key \"window.widht\""},
        {"[window]\nvsync = \"yes\"\n", "s.toml: window.vsync must be true or false"},
        {"[audio]\nmaster_volume = 2.0\n", "s.toml: audio.master_volume must be a number from 0 to 1"},
        {"[graphics]\napi = \"vulkan\"\n", "s.toml: graphics.api must be"},
        {"[graphics]\ntexture_filter = \"anisotropic\"\n", "s.toml: graphics.texture_filter must be \"trilinear\" or"},
        {"[window]\nwidth = 10\n", "s.toml: window.width and window.height must be at least"},
        {"[graphics]\nmin_render_scale = 0.25\n", "s.toml: graphics.min_render_scale must be a number from 0.5 to 1"},
        {"[graphics]\nmin_render_scale = 1.5\n", "s.toml: graphics.min_render_scale must be a number from 0"},
        {"volume = 3\n", "s.toml: unknown key \"volume\""},
        {"[window\n", "s.toml:1:"},
        {"[consent]\nregion = \"europe\"\n", "s.toml: consent.region must be \"eea\" or \"other\""},
        // The parser quotes what it saw, line break included; a key may hold control bytes.
        {"[window]\nvsync = tr\nwidth = 400\n", "s.toml:2:"},
        {"[window]\n\"a\\nb\" = 1\n", "s.toml: unknown key \"window.a\\nb\""},
    };
    for (const Case& c : bad) {
        auto r = ParseSettings(c.text, "s.toml");
        EXPECT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().rfind(c.expected, 0), 0u) << c.text << " -> " << r.error();
        // Some inputs make the message quote a line break, so it has to be escaped or removed
        // before the error is returned.
        EXPECT_EQ(r.error().find('\n'), std::string::npos) << "one line: " << r.error();
    }
}

TEST(Options, UtcInstantsAndScreenshotRequests) {
    using std::chrono::system_clock;
    const auto base = system_clock::to_time_t(*ParseUtcInstant("2024-06-01T09:00:00Z"));
    EXPECT_EQ(base, 1717232400);
    // 11:00 at two hours ahead of UTC is 09:00 UTC, so the offset is subtracted and both texts
    // name the same instant.
    EXPECT_EQ(system_clock::to_time_t(*ParseUtcInstant("2024-06-01T11:00:00+02:00")), base);
    // 2024 is a leap year, so 29 February is accepted here, while the same day in 2023 is among
    // the refused inputs below.
    EXPECT_EQ(system_clock::to_time_t(*ParseUtcInstant("2024-02-29T00:00:00Z")), 1709164800);
    // Refused in turn: a space instead of T, no zone, a day that does not exist, month 13, text
    // after the zone, and no date at all.
    for (const char* bad : {"2024-06-01 09:00:00Z", "2024-06-01T09:00:00", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
                            "2024-06-01T09:00:00Zjunk", "yesterday"})
        EXPECT_FALSE(ParseUtcInstant(bad)) << bad;

    // The split is at the last @, so a path may contain one itself.
    const auto shot = ParseScreenshotRequest("out@home/shot.png@300");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->file, "out@home/shot.png");
    EXPECT_EQ(shot->frame, 300);
    // Both parts are required, the frame number starts at 1, and everything after the @ must be
    // digits, so "3x" is not read as 3.
    for (const char* bad : {"shot.png", "shot.png@", "@3", "shot.png@0", "shot.png@-1", "shot.png@3x"})
        EXPECT_FALSE(ParseScreenshotRequest(bad)) << bad;
}

// Frame times in fixed space: the p99 from the histogram stays within a bucket (1%) of the
// exact nearest-rank value over a long, uneven run, and the count, sum and worst are exact.
TEST(RunStats, HistogramPercentileMatchesTheExactOneWithinABucket) {
    FrameTimeHistogram histogram;
    std::vector<double> all;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same samples on
    // every run and platform.
    std::uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, and dividing by 2^24 puts u in the range from 0 up to
        // but not including 1.
        const double u = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
        // Mostly 10..20 ms with a tail of stalls up to 400 ms, as a window run has.
        const double ms = i % 97 == 0 ? 20.0 + u * 380.0 : 10.0 + u * 10.0;
        histogram.Add(ms);
        all.push_back(ms);
    }
    EXPECT_EQ(histogram.Count(), all.size());
    for (double q : {0.5, 0.9, 0.99, 0.999}) {
        const double exact = RunStats::Percentile(all, q);
        // The tolerance scales with the value: 0.1 ms at 10 ms, 4 ms at 400 ms.
        EXPECT_NEAR(histogram.Percentile(q), exact, exact * 0.01) << q;
    }
    EXPECT_DOUBLE_EQ(histogram.Max(), *std::max_element(all.begin(), all.end()));
    EXPECT_NEAR(histogram.Sum(), std::accumulate(all.begin(), all.end(), 0.0), 1e-6 * histogram.Sum());

    FrameTimeHistogram edges;
    EXPECT_EQ(edges.Percentile(0.99), 0.0) << "empty";
    edges.Add(0.0);
    edges.Add(std::nan(""));
    edges.Add(5e6);   // longer than the last bucket: still counted, reported as itself
    // Three adds but a count of 2: the zero is counted and the NaN is dropped, as it has no place
    // in any order.
    EXPECT_EQ(edges.Count(), 2u);
    EXPECT_DOUBLE_EQ(edges.Percentile(1.0), 5e6);
    // Quantile 0 gives the smallest sample, here the 0.0 added above.
    EXPECT_DOUBLE_EQ(edges.Percentile(0.0), 0.0);
}

TEST(RunStats, NearestRankPercentile) {
    std::vector<double> samples;
    for (int i = 1; i <= 200; ++i) samples.push_back(i);
    // The rank is q times the count, rounded up: 0.99 * 200 = 198, and since the samples are 1 to
    // 200 the 198th is 198. No interpolation takes place, or the median below would be 100.5
    // instead of 100.
    EXPECT_DOUBLE_EQ(RunStats::Percentile(samples, 0.99), 198.0);
    EXPECT_DOUBLE_EQ(RunStats::Percentile(samples, 0.5), 100.0);
    // With one sample the rank rounds up to 1, so that sample is the answer for this quantile; no
    // samples give 0 rather than an error.
    EXPECT_DOUBLE_EQ(RunStats::Percentile({7.0}, 0.99), 7.0);
    EXPECT_DOUBLE_EQ(RunStats::Percentile({}, 0.99), 0.0);
}

// The worst frame is a hitch in play: the first frame (which carries the start-up) is
// reported as first_frame_ms and left out of it, a later stall is caught.
TEST(RunStats, SlowestFrameLeavesOutTheFirst) {
    using std::chrono::milliseconds;
    // Time points are built by hand from the clock's epoch, so the test does not sleep and its
    // durations are exact.
    const RunStats::Clock::time_point start{};
    RunStats stats(start);
    RunStats::Clock::time_point t = start + milliseconds(300);
    // Lays frames end to end: each begins where the last one ended, and t moves on by its length.
    auto frame = [&](int ms) {
        const auto begin = t;
        t += milliseconds(ms);
        stats.FrameDone(begin, t);
    };
    // Longer than the 41 ms stall on purpose: if the first frame counted, the maximum would be
    // 250.
    frame(250);
    for (int i = 0; i < 50; ++i) frame(i == 20 ? 41 : 10);
    const nlohmann::json j = nlohmann::json::parse(stats.Json());
    EXPECT_DOUBLE_EQ(j["frame_ms_max"].get<double>(), 41.0);
    EXPECT_EQ(j["frame_ms_max_at"].get<int>(), 22) << "the 21st frame after the first";
    // Measured from the start instant given to the constructor: 300 ms before the first frame plus
    // its own 250 ms.
    EXPECT_DOUBLE_EQ(j["first_frame_ms"].get<double>(), 550.0);

    RunStats single(start);
    single.FrameDone(start, start + milliseconds(400));
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(single.Json())["frame_ms_max"].get<double>(), 0.0) << "no frame after the first";
    // Frames are numbered from 1, so 0 can stand for no frame.
    EXPECT_EQ(nlohmann::json::parse(single.Json())["frame_ms_max_at"].get<int>(), 0);
}

TEST(StateDump, PositionsAreWorldPositionsOfActiveObjectsInMillimetres) {
    World world;
    SceneObject& pool = world.CreateObject("Pool");
    pool.GetTransform().SetPosition({10.0f, -2.0f, 0.0f});
    SceneObject& buoy = world.CreateObject("Buoy");
    buoy.GetTransform().SetParent(&pool.GetTransform());
    // World position is (11.23456, 0.0004, -0.0004), which tests three roundings: up to 11.235,
    // down to 0, and from a small negative to plain 0.
    buoy.GetTransform().SetLocalPosition({1.23456f, 2.0004f, -0.0004f});
    // Same name under the same parent, so its path would collide with the first buoy's; the dump
    // tells them apart with "#2".
    SceneObject& twin = world.CreateObject("Buoy");
    twin.GetTransform().SetParent(&pool.GetTransform());
    twin.GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    // Inactive, so it must appear in neither the positions nor the object count of 3.
    world.CreateObject("Hidden").SetActive(false);

    const auto dump = nlohmann::json::parse(DumpState(world, nullptr));
    // nlohmann turns a list of pairs that each begin with a string into an object, so this
    // compares by path and the order of entries does not matter.
    const nlohmann::json expected = {{"Pool", {10.0, -2.0, 0.0}},
                                     {"Pool/Buoy", {11.235, 0.0, 0.0}},
                                     {"Pool/Buoy#2", {10.0, -2.0, 5.0}}};
    EXPECT_EQ(dump.at("positions"), expected) << dump.dump(2);
    EXPECT_EQ(dump.at("objects").size(), 3u);
    // Searches the raw text because -0.0 equals 0.0 as a number, so the comparison of parsed
    // values above would not notice it.
    EXPECT_EQ(DumpState(world, nullptr).find("-0.0"), std::string::npos) << "no negative zero";
}

}  // namespace
}  // namespace dp::app
