#pragma once
// Writes what went into the game as a scripted-input file (ScriptedInputFile.h) that --input
// plays back: the window's input events, its focus, minimising and closing, and the lines of
// a script being played. Each line carries the real time of the frame it was applied in, so a
// replay with the same --fixed-dt applies it in the same frame. Lines are written at the end
// of each frame and flushed, so a crash keeps everything up to the last frame it finished.
// The comment header (version, screen size, fixed dt, start scene and the other choices a
// replay should repeat) is written when the first frame starts.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ScriptedInputFile.h"
#include "base/Result.h"
#include "engine/core/EngineSystem.h"
#include "engine/input/WindowSignal.h"

namespace dp::app {

class InputRecorder : public EngineSystem {
public:
    // `header`: comment lines (without the '#') to head the file with.
    InputRecorder(std::unique_ptr<std::ostream> out, std::vector<std::string> header);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // An action the game is given now, before or during the frame about to end.
    void Note(const ScriptAction& action);
    // An event the window's adapter pushed; its FocusLostEvent is left to NoteWindowSignal.
    void NoteInput(const InputEvent& event);
    // What the window acts on itself: focus, minimise, restore, close (a resize comes
    // through the adapter as input).
    void NoteWindowSignal(const WindowSignal& signal);

    SystemPhase Phase() const override { return SystemPhase::Sources; }
    void OnBeforeFrame(World& world, float unscaledDt) override;
    void OnRender(World& world) override;  // every frame, paused ones too

    // Actions that have no line (logged once) and whether writing failed (logged once).
    int Unwritable() const { return unwritable_; }
    bool WriteFailed() const { return writeFailed_; }

private:
    void WriteHeader(World* world);
    void Flush();

    std::unique_ptr<std::ostream> out_;
    std::vector<std::string> header_;
    bool headerWritten_ = false;
    std::vector<ScriptAction> pending_;  // since the last frame ended
    int unwritable_ = 0;
    bool writeFailed_ = false;
};

struct Options;
struct Settings;
class ScriptRunner;

// With --record: opens the file and adds a recorder to the world that hears `runner` (may be
// null). Fails, with the reason, when the file cannot be written.
Result<> AddInputRecorder(World& world, const Options& options, const Settings& settings, ScriptRunner* runner);

// Opens (truncating) the recording file; fails, with the reason, when it cannot be written.
Result<std::unique_ptr<std::ostream>> OpenRecordingFile(const std::filesystem::path& file);

}  // namespace dp::app
