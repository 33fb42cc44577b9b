/*
 * Moves an object by sweeping its capsule through the physics world and applying the displacement
 * that comes back. The contact sides of the latest Move are kept for the grounded test.
 */
#include "platform/physics/CharacterController.h"

#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void CharacterController::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

void CharacterController::SetHeight(float height) {
    height_ = height;
    Refresh();
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    // Cleared before the checks, so a refused move also leaves the controller not grounded.
    flags_ = CollisionFlags::None;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Error("CharacterController.Move: the motion is not finite; nothing moved", &Object());
        return flags_;
    }
    PhysicsWorld* world = PhysicsWorld::Of(Object());
    if (!InWorld() || !world) {
        Log::Warning(
            "CharacterController.Move: the controller is disabled or its object inactive; "
            "nothing moved",
            &Object());
        return flags_;
    }
    // Works on the indexed capsule and moves nothing itself. The result can differ from the
    // motion, and even zero motion can push the capsule out of an overlap and report sides.
    const Vec3 displacement = world->SlideCapsule(*this, motion, flags_);
    SceneObject& o = Object();
    o.SetPosition(o.Position() + displacement);
    return flags_;
}

bool CharacterController::BuildShape(ColliderShape& out) const {
    // The fixed 1 selects the local Y axis.
    BuildCapsule(Object(), center_, radius_, height_, 1, out);
    return true;
}

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
    c.Field("radius", &CharacterController::radius_);
    c.Field("height", &CharacterController::height_);
}

}  // namespace platform
