/*
 * Forwards static-style queries to the current engine's physics world, looked up anew on each
 * call. The forms that return a vector call those that fill one, so both give the same results in
 * the same order. Argument checks, syncing of moved colliders and sorting happen in PhysicsWorld.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"

namespace platform {
namespace {
// Null without an engine; each query tests for it and gives its empty answer.
PhysicsWorld* World() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->Physics() : nullptr;
}
}  // namespace

namespace Physics {

// Without an engine `hit` is left as the caller passed it; with one, a miss resets it. Read it
// only after a true result.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    PhysicsWorld* w = World();
    return w && w->Raycast(origin, direction, hit, maxDistance, mask);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, mask);
    return out;
}

std::size_t RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance,
                       LayerMask mask) {
    // The world clears the vector too, but this also empties results from an earlier call when
    // there is no engine.
    out.clear();
    PhysicsWorld* w = World();
    return w ? w->RaycastAll(origin, direction, out, maxDistance, mask) : 0;
}

// The pointers are borrowed from the scene's objects, so they must not outlive those colliders.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask);
    return out;
}

std::size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask) {
    out.clear();
    PhysicsWorld* w = World();
    return w ? w->OverlapSphere(center, radius, out, mask) : 0;
}

// Stops at the first match and gathers no list, so it suits plain yes-or-no tests better than
// OverlapSphere.
bool CheckSphere(Vec3 center, float radius, LayerMask mask) {
    PhysicsWorld* w = World();
    return w && w->CheckSphere(center, radius, mask);
}

}  // namespace Physics

namespace Physics2D {

// A miss, a refused argument and a missing engine all return the same default hit.
RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    RaycastHit2D hit;
    if (PhysicsWorld* w = World()) w->Raycast2D(origin, direction, hit, distance, mask);
    return hit;
}

std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    std::vector<RaycastHit2D> out;
    RaycastAll(origin, direction, out, distance, mask);
    return out;
}

std::size_t RaycastAll(Vec2 origin, Vec2 direction, std::vector<RaycastHit2D>& out, float distance,
                       LayerMask mask) {
    out.clear();
    PhysicsWorld* w = World();
    return w ? w->RaycastAll2D(origin, direction, out, distance, mask) : 0;
}

Collider2D* OverlapBox(Vec2 center, Vec2 size, LayerMask mask) {
    PhysicsWorld* w = World();
    return w ? w->OverlapBox2D(center, size, mask) : nullptr;
}

}  // namespace Physics2D

}  // namespace platform
