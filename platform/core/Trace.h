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
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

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

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
};

}  // namespace platform
