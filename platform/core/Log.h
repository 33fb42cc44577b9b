// The debug log: lines with a level and an optional context object. Sinks (standard error,
// the trace, a test's capture) subscribe; the log itself keeps no history. Every sink gets
// every line; standard error only those at or above its threshold (warnings by default), so
// that a terminal shows what needs attention and the trace keeps the rest.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneObject;

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context;  // name of the context object, empty when none
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text, const SceneObject* context = nullptr);
    static void Warning(std::string_view text, const SceneObject* context = nullptr);
    static void Error(std::string_view text, const SceneObject* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const SceneObject* context = nullptr);

    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Standard error is a sink like any other, on by default; tests that capture turn it off.
    static void SetStderr(bool on);
    // The lowest level standard error shows: Warning unless set (a verbose run sets Info).
    static void SetStderrThreshold(LogLevel lowest);
    static LogLevel StderrThreshold();
};

// Adds a sink for its lifetime; tests use it to read what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // Number of lines whose text contains `fragment`.
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int id_;
};

}  // namespace platform
