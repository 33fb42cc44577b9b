#include "platform/Registration.h"

#include "platform/core/ClassRegistry.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/Audio.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/ui/Canvas.h"

namespace platform {

void RegisterEngineComponents() {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterMediaComponents();
    ClassRegistry& r = ClassRegistry::Global();
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Outline>("Outline");
    r.Register<BlobShadow>("BlobShadow");
    r.Register<Animation>("Animation");
    r.Register<Animator>("Animator");
    r.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace platform
