/*
 * Each call goes first to the event log and then to the trace; a progression event hands both the
 * same fields object, so the two records agree.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Trace.h"
#include "platform/services/EventLog.h"

namespace platform {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum, such as a cast integer, which is then named
    // "start".
    return "start";
}

void AnalyticsService::Initialize() {
    EventLog::Write("analytics", "initialize");
    Trace::Event("analytics_init");
}

void AnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    Trace::Fields fields{{"status", ProgressionStatusName(status)}, {"name", name}};
    EventLog::Write("analytics", "progression_event", fields);
    Trace::Event("analytics", fields);
}

}  // namespace platform
