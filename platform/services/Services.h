// Where game code finds the outside services: analytics, the publisher's level events and the
// social-network SDK. Each is the local default (which writes to the event log and the trace)
// until a replacement is installed, so a real SDK plugs in without touching game code.
//
// Fetch the service at each use instead of keeping the reference: Install and Reset destroy
// the implementation they replace. Main thread only.
#pragma once

#include <memory>

#include "platform/services/Analytics.h"
#include "platform/services/LevelEvents.h"
#include "platform/services/SocialSdk.h"

namespace platform {

class Services {
public:
    static AnalyticsService& Analytics();
    static platform::LevelEvents& LevelEvents();
    static SocialSdk& Social();

    // Replaces the current implementation; a null pointer brings back a fresh local default.
    static void Install(std::unique_ptr<AnalyticsService> service);
    static void Install(std::unique_ptr<platform::LevelEvents> service);
    static void Install(std::unique_ptr<SocialSdk> service);

    // Fresh local defaults for all three (tests start from here).
    static void Reset();
};

}  // namespace platform
