// In the first scene: loads the game scene once the first scene has started.
#pragma once

#include "platform/core/Component.h"

namespace dockyard {

class FirstSceneLoad : public platform::Component {
protected:
    void Start() override;
};

}  // namespace dockyard
