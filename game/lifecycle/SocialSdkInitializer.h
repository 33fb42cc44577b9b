// Initialises the social-network SDK and reports the app's activation to it.
#pragma once

#include "platform/core/Component.h"

namespace dockyard {

class SocialSdkInitializer : public platform::Component {
protected:
    void OnCreate() override;
};

}  // namespace dockyard
