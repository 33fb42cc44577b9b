// Initialises the analytics service with its default settings.
#pragma once

#include "platform/core/Component.h"

namespace dockyard {

class AnalyticsInitializer : public platform::Component {
protected:
    void Start() override;
};

}  // namespace dockyard
