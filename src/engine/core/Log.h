#pragma once
// The engine log: three channels, one line per message, tagged with its channel.
// Lines go to every attached sink; tests attach a LogCapture and assert on exact texts.
// Safe to call from any thread (SDK callbacks may log off the main thread).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dp {

enum class LogChannel { Info, Warning, Error };

std::string_view ChannelName(LogChannel channel);  // "info", "warning", "error"

struct LogLine {
    LogChannel channel;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogChannel channel, std::string_view text);

    // Sinks are identified by the id returned here; RemoveSink(id) detaches one.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The default sink writes "[channel] text" to stderr; headless tests turn it off.
    static void SetStderrEnabled(bool enabled);
    // Appends every line to a file as well (the app points it into the data directory).
    // Returns false when the file cannot be opened.
    static bool SetFile(const std::string& path);
    static void CloseFile();
};

// Collects every line written while it lives. Not copyable; one per test is typical.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogChannel channel) const;
    bool Contains(LogChannel channel, std::string_view text) const;  // exact line match
    int Count(LogChannel channel, std::string_view text) const;      // exact line matches
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int sinkId_ = 0;
};

}  // namespace dp
