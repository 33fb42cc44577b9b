#include "platform/Registration.h"

#include "platform/media/Audio.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RegisterEngineComponents() {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterMediaComponents();
}

}  // namespace platform
