#include "platform/Registration.h"

#include "platform/Audio.h"
#include "platform/Canvas.h"
#include "platform/PhysicsWorld.h"

namespace platform {

void RegisterEngineComponents() {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterMediaComponents();
}

}  // namespace platform
