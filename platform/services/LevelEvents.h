// The publisher's level-event SDK: level started, completed and failed, with the level counter.
//
// LevelEvents is both the interface and its local default: the default writes each call to the
// event log and the trace. A real SDK derives from it, overrides the calls and is put in place
// with Services::Install; game code reaches it through Services::LevelEvents().
#pragma once

#include <string_view>

namespace platform {

class LevelEvents {
public:
    LevelEvents() = default;
    LevelEvents(const LevelEvents&) = delete;
    LevelEvents& operator=(const LevelEvents&) = delete;
    virtual ~LevelEvents() = default;

    // Event log: {"service":"level_events","call":"level_started","level":n} (and
    // "level_completed", "level_failed"); trace: "level_event" with "kind" ("started",
    // "completed", "failed") and "level".
    virtual void LevelStarted(int level);
    virtual void LevelCompleted(int level);
    virtual void LevelFailed(int level);

private:
    static void Report(std::string_view kind, int level);
};

}  // namespace platform
