#include "platform/Registration.h"

#include "platform/core/ClassRegistry.h"
#include "platform/media/Audio.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RegisterEngineComponents() {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterMediaComponents();
    ClassRegistry::Global().Register<MeshRenderer>("MeshRenderer");
}

}  // namespace platform
