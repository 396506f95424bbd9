/*
 * Sends each log line to stderr, an optional file and the attached sinks, in that order. All of it
 * shares one process-wide state behind one mutex, so lines from different threads do not
 * interleave. LogCapture is a sink that stores copies of the lines under a mutex of its own, which
 * its queries take as well.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace dp {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    std::FILE* file = nullptr;
};

// A local static is built on first use, and only once even with several threads, so logging also
// works during static initialization.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view ChannelName(LogChannel channel) {
    switch (channel) {
        case LogChannel::Info: return "info";
        case LogChannel::Warning: return "warning";
        case LogChannel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogChannel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogChannel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogChannel::Error, text); }

void Log::Write(LogChannel channel, std::string_view text) {
    LogLine line{channel, std::string(text)};
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) {
        // A string_view need not end in a null, so the channel name is printed with an explicit
        // length.
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(ChannelName(channel).size()),
                     ChannelName(channel).data(), line.text.c_str());
    }
    if (s.file != nullptr) {
        std::fprintf(s.file, "[%.*s] %s\n", static_cast<int>(ChannelName(channel).size()),
                     ChannelName(channel).data(), line.text.c_str());
        std::fflush(s.file);
    }
    // Sinks run with the mutex held, so a sink must not call Log itself: std::mutex cannot be
    // locked twice by one thread.
    for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

bool Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one opens, so after a failed open there is no log file
    // at all.
    if (s.file != nullptr) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

// RemoveSink waits for the log's mutex, so no Write can still be inside the lambda when the
// members it uses are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(LogChannel channel) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.channel == channel) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(LogChannel channel, std::string_view text) const { return Count(channel, text) > 0; }

int LogCapture::Count(LogChannel channel, std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        if (l.channel == channel && l.text == text) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace dp
