// The analytics service: progression events (start, complete, fail) with an event name.
//
// AnalyticsService is both the interface and its local default: the default writes each call
// to the event log and the trace. A real SDK derives from it, overrides both calls and is put
// in place with Services::Install; game code reaches it through Services::Analytics().
#pragma once

#include <string_view>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail": the names the event log and the trace use.
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;
    virtual ~AnalyticsService() = default;

    // With the default settings. Event log: {"service":"analytics","call":"initialize"};
    // trace: "analytics_init" (the trace's "analytics" event stands for progression events
    // alone).
    virtual void Initialize();
    // Event log: {"service":"analytics","call":"progression_event","status":...,"name":...};
    // trace: "analytics" with "status" and "name".
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name);
};

}  // namespace platform
