// The run's trace: one JSON object per line with "frame", "time" and "event", plus the
// event's own fields. Engine and game code write events; the runner decides where they go.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

class Clock;

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // Writes to `path` ("-" for standard output). Returns false when it cannot be opened.
    bool Open(const std::string& path);
    // Flushes and closes; false when any write, the flush or the close failed (a full disk):
    // a trace cut short must not pass for a whole one.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    // The first failure, e.g. "cannot write the trace file 'run.jsonl': No space left on
    // device"; empty while every write succeeded. Writing stops at the first failure.
    const std::string& Error() const { return error_; }

    // The trace that events go to; none by default, so events cost nothing in tests.
    static void SetCurrent(Trace* trace, const Clock* clock);
    // Events go on without frame and time once `clock` is gone (its engine destroyed).
    static void ForgetClock(const Clock* clock);
    static bool Enabled();
    // `fields` must be an object (or null); its keys follow "frame", "time" and "event".
    static void Event(std::string_view event, const Fields& fields = Fields::object());

    ~Trace() { Close(); }

private:
    void Write(std::string_view event, const Fields& fields);
    void Fail(int err);

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string path_;
    std::string error_;
};

}  // namespace platform
