// The open state of a gate, at a glance: a bright arrow on the water in front of an open
// gate, pointing out of it and breathing, gone while the gate is shut.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class Item;

class GateLook : public platform::Component {
public:
    platform::Ref<Item> tile;
    platform::Ref<platform::SceneObject> marker;
    float size = 0.5f;

protected:
    void LateUpdate() override;
};

}  // namespace dockyard
