/*
 * Fills the global class registry in one call, so that later lookups by type or name find these
 * classes.
 */
#include "platform/Registration.h"

#include "platform/core/ClassRegistry.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/Audio.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/VideoPlayer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"

namespace platform {

void RegisterEngineComponents() {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterMediaComponents();
    ClassRegistry& r = ClassRegistry::Global();
    // With no Base argument these entries get a null base link, so field and operation searches
    // end at the class itself. Running this twice is harmless: Register returns the existing entry
    // for a type it knows.
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Outline>("Outline");
    r.Register<BlobShadow>("BlobShadow");
    r.Register<Animation>("Animation");
    r.Register<Animator>("Animator");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<Mask>("Mask");
    r.Register<VideoPlayer>("VideoPlayer");
}

}  // namespace platform
