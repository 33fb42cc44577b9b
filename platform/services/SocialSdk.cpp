/*
 * Tracks initialisation in one flag and sends both SDK calls through a shared Report function to
 * the event log and the trace.
 */
#include "platform/services/SocialSdk.h"

#include <string_view>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/EventLog.h"

namespace platform {
namespace {

void Report(std::string_view call) {
    EventLog::Write("social", call);
    Trace::Event("social", {{"call", call}});
}

}  // namespace

bool SocialSdk::IsInitialized() const {
    return initialized_;
}

void SocialSdk::Initialize(std::function<void()> onInitialized) {
    // Set before the callback runs, so that the callback finds IsInitialized() true.
    initialized_ = true;
    Report("initialize");
    // Last, and from a local: the callback may replace this SDK through Services.
    auto callback = std::move(onInitialized);
    // An empty function is accepted as "no callback"; invoking it would throw.
    if (callback) callback();
}

void SocialSdk::ActivateApp() {
    if (!initialized_)
        Log::Warning(Name() + " SDK: the app's activation is reported before Initialize");
    Report("activate_app");
}

std::string SocialSdk::Name() const {
    return "Social";
}

}  // namespace platform
