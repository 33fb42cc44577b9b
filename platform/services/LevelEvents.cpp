/*
 * The three public calls differ only in the word they pass to Report, which writes the event log
 * and the trace.
 */
#include "platform/services/LevelEvents.h"

#include <string>

#include "platform/core/Trace.h"
#include "platform/services/EventLog.h"

namespace platform {

void LevelEvents::LevelStarted(int level) {
    Report("started", level);
}
void LevelEvents::LevelCompleted(int level) {
    Report("completed", level);
}
void LevelEvents::LevelFailed(int level) {
    Report("failed", level);
}

// Kind "started" becomes the call "level_started" in the event log, while the trace keeps
// "started".
void LevelEvents::Report(std::string_view kind, int level) {
    EventLog::Write("level_events", "level_" + std::string(kind), {{"level", level}});
    Trace::Event("level_event", {{"kind", kind}, {"level", level}});
}

}  // namespace platform
