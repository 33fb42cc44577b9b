// Trails the walking sample's character at the world offset it had at the start, and slowly
// takes on the character's heading.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class PlayerFollower : public platform::Component {
public:
    platform::Ref<platform::SceneObject> player;

    platform::Vec3 Offset() const { return offset; }

    static void Describe(platform::ClassBuilder<PlayerFollower>& c);

protected:
    void Start() override;
    void Update() override;

private:
    platform::Vec3 offset;
};

}  // namespace dockyard
