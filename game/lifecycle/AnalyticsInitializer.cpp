/*
 * Starts the analytics service when the component that carries it starts.
 */
#include "game/lifecycle/AnalyticsInitializer.h"

#include "platform/services/Services.h"

namespace dockyard {

void AnalyticsInitializer::Start() {
    platform::Services::Analytics().Initialize();
}

}  // namespace dockyard
