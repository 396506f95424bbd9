/*
 * Queues the actions the game is given and turns them into script lines once per frame. The Note
 * calls append to pending_ in order of arrival; OnRender stamps the whole queue with the world's
 * real time, writes it, empties it and flushes. The header must come first in the file, so
 * whichever of OnBeforeFrame, OnRender and the destructor runs first writes it, guarded by
 * headerWritten_. AddInputRecorder sets this up from the options and links the recorder to the
 * script runner, if there is one.
 */
#include "app/InputRecorder.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace dp::app {

InputRecorder::InputRecorder(std::unique_ptr<std::ostream> out, std::vector<std::string> header)
    : out_(std::move(out)), header_(std::move(header)) {}

InputRecorder::~InputRecorder() {
    // A run that ended before its first frame still leaves a readable (empty) script. What
    // came in after the last frame never reached the game and is not written.
    if (!headerWritten_) WriteHeader(nullptr);
    // This last flush also gives a late write failure its log line before the stream goes.
    Flush();
}

void InputRecorder::Note(const ScriptAction& action) { pending_.push_back(action); }

void InputRecorder::NoteInput(const InputEvent& event) {
    if (std::holds_alternative<FocusLostEvent>(event)) return;  // the focus lost line lets go of everything
    ScriptAction action;
    action.what = event;
    pending_.push_back(std::move(action));
}

// One signal may carry both a close and a change; the close is queued first, so a replay meets
// them in that order. A change to lost focus is recorded here, which is why NoteInput can drop its
// event.
void InputRecorder::NoteWindowSignal(const WindowSignal& signal) {
    if (signal.close) {
        ScriptAction action;
        action.what = QuitAction{};
        pending_.push_back(std::move(action));
    }
    if (signal.change) {
        ScriptAction action;
        action.what = WindowAction{*signal.change};
        pending_.push_back(std::move(action));
    }
}

// Writing the header as the frame starts lets it name the screen size before an action line goes
// out.
void InputRecorder::OnBeforeFrame(World& world, float /*unscaledDt*/) {
    if (!headerWritten_) WriteHeader(&world);
}

void InputRecorder::OnRender(World& world) {
    if (!headerWritten_) WriteHeader(&world);
    // Read once for the whole queue: actions of one frame share one time and keep their order.
    const double now = world.GetTime().RealTimeSeconds();
    for (ScriptAction& action : pending_) {
        action.timeSeconds = now;
        if (const auto line = FormatScriptLine(action)) {
            *out_ << *line << '\n';
            continue;
        }
        // The count goes up for each such action but the log hears of the first alone. The file
        // gets a comment line every time, so a reader sees where the gap is.
        if (unwritable_++ == 0) Log::Warning("input recording: an event with no scripted-input line was left out");
        *out_ << "# " << FormatScriptTime(now) << ": an event with no line was left out\n";
    }
    pending_.clear();
    Flush();
}

// With a null world, as the destructor passes, the header simply lacks the screen line.
void InputRecorder::WriteHeader(World* world) {
    headerWritten_ = true;
    *out_ << "# dolphin-park input recording; replay with --input FILE and the same flags\n";
    for (const std::string& line : header_) *out_ << "# " << line << '\n';
    if (world != nullptr) {
        if (const Input* input = world->GetSystem<Input>())
            *out_ << "# screen " << input->ScreenWidth() << "x" << input->ScreenHeight() << '\n';
    }
    Flush();
}

void InputRecorder::Flush() {
    out_->flush();
    // A failed stream stays failed, so this test would hold again after each later frame;
    // writeFailed_ keeps it to one log line and the run goes on.
    if (!*out_ && !writeFailed_) {
        writeFailed_ = true;
        Log::Error("input recording: cannot write the recording file");
    }
}

Result<std::unique_ptr<std::ostream>> OpenRecordingFile(const std::filesystem::path& file) {
    // Opening a stream need not set errno, so an old value is cleared first; if it is still 0
    // afterwards, the message gives no reason.
    errno = 0;
    auto out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        const int why = errno;
        return Failure{"cannot write the --record file " + file.string() +
                       (why != 0 ? std::string(": ") + std::strerror(why) : "")};
    }
    return std::unique_ptr<std::ostream>(std::move(out));
}

Result<> AddInputRecorder(World& world, const Options& options, const Settings& settings, ScriptRunner* runner) {
    // No --record is a success with nothing added.
    if (options.recordFile.empty()) return {};
    Result<std::unique_ptr<std::ostream>> opened = OpenRecordingFile(options.recordFile);
    if (!opened) return Failure{opened.error()};
    std::unique_ptr<std::ostream> out = std::move(*opened);
    // What a replay must repeat to reach the same frames; the rest of the settings file only
    // changes how the run looks and sounds.
    std::vector<std::string> header;
#ifdef DP_VERSION
    header.push_back(std::string("version ") + DP_VERSION);
#endif
    header.push_back(options.headless ? "headless run" : "window run");
    if (options.fixedDtSeconds) {
        char digits[32];
        // to_chars without a precision gives the shortest text that reads back as the same float,
        // so the replay can be given exactly this frame time: 1/60 comes out as 0.016666668.
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *options.fixedDtSeconds);
        header.push_back("--fixed-dt " + (ec == std::errc() ? std::string(digits, end) : std::string("?")));
    }
    else if (!options.headless)
        header.push_back("measured frame times: a replay repeats the frames only with the same --fixed-dt");
    if (options.frames) header.push_back("--frames " + std::to_string(*options.frames));
    if (options.seconds) header.push_back("--seconds " + FormatScriptTime(*options.seconds));
    header.push_back("--scene " + (options.scene.empty() ? std::string("(the loading screen)") : options.scene));
    if (!options.settingsFile.empty()) header.push_back("--settings " + options.settingsFile.string());
    if (!options.adsProfile.empty()) header.push_back("--ads " + options.adsProfile);
    if (!options.dataRoot.empty()) header.push_back("--data-root " + options.dataRoot.string());
    if (!options.inputFile.empty()) header.push_back("recorded while playing --input " + options.inputFile.string());
    header.push_back(std::string("window.pause_on_focus_loss ") + (settings.pauseOnFocusLoss ? "true" : "false"));
    // The profile in force, where the flag wins over the settings. It is written even without
    // --ads, since the replay may run with other settings.
    header.push_back("ads profile " + (options.adsProfile.empty() ? settings.adsProfile : options.adsProfile));
    auto& recorder = world.AddSystem<InputRecorder>(std::move(out), std::move(header));
    // The listener holds a reference to the recorder in the world, so the runner must not report
    // an action once that recorder is gone.
    if (runner != nullptr) runner->SetListener([&recorder](const ScriptAction& action) { recorder.Note(action); });
    return {};
}

}  // namespace dp::app
