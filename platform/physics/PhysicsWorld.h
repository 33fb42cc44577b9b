// The physics index of one engine: every collider that is in the world (enabled, on an
// active object), the spatial hash that answers queries, and the contact-begin step.
//
// Each dimension has a hashed uniform grid: a collider is listed in every cell its bounds
// overlap, so a query looks only at the cells it covers (a ray walks its cells in order and
// stops once the nearest hit is behind it). Colliders that would cover very many cells sit in
// a short list every query checks. Objects whose placement changed are taken from the scene
// before each query and before the contact step, and only their subtrees are re-indexed; a
// changed collider's shape is built once, then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/physics/ShapeGeometry.h"

namespace platform {

class Scene;
class SceneObject;
class Collider;
class Collider2D;
class Rigidbody;
class Rigidbody2D;
class CharacterController;
enum class CollisionFlags : std::uint8_t;

// Registers every collider and body class with the class registry (fields by their authored
// names), bases before the classes derived from them.
void RegisterPhysicsComponents();

// What a ray hit, in either world.
template <class C, class V>
struct RaycastHitOf {
    C* collider = nullptr;
    SceneObject* object = nullptr;
    V point;
    V normal;
    float distance = 0;
};

struct RaycastHit : RaycastHitOf<Collider, Vec3> {};

struct RaycastHit2D : RaycastHitOf<Collider2D, Vec2> {
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
public:
    static constexpr float kInfinity = geometry::kInfinity;
    // Shapes closer than this count as touching, so that exact contact survives round-off.
    static constexpr float kTouchTolerance = geometry::kTouchTolerance;

    explicit PhysicsWorld(float cellSize = 1.0f);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene whose moved objects the world follows.
    void AttachScene(Scene* scene) { scene_ = scene; }

    // --- 3D queries. They include triggers and filter by the collider object's layer. A ray
    // does not report a collider whose volume contains its origin. Directions need not be
    // unit length; a zero or non-finite argument logs one line and finds nothing.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask mask = {});
    // Every hit up to `maxDistance`, by ascending distance, ties in collider creation order.
    // Fills `out` (cleared first) and returns the count.
    std::size_t RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                           float maxDistance = kInfinity, LayerMask mask = {});
    // Every collider whose shape touches or intersects the sphere, in creation order.
    std::size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                              LayerMask mask = {});
    bool CheckSphere(Vec3 center, float radius, LayerMask mask = {});

    // --- 2D queries, in the X-Y plane. A 2D ray does report a collider containing its
    // origin, at distance 0 (normal against the ray).
    bool Raycast2D(Vec2 origin, Vec2 direction, RaycastHit2D& hit, float maxDistance = kInfinity,
                   LayerMask mask = {});
    std::size_t RaycastAll2D(Vec2 origin, Vec2 direction, std::vector<RaycastHit2D>& out,
                             float maxDistance = kInfinity, LayerMask mask = {});
    // The first collider, in creation order, touching the axis-aligned box.
    Collider2D* OverlapBox2D(Vec2 center, Vec2 size, LayerMask mask = {});

    // Frame step 5: contact-begin callbacks for pairs that touch now and did not at the last
    // step, where at least one collider is a part of a body. A collider is a part of the
    // nearest enabled body (Rigidbody or CharacterController in 3D, Rigidbody2D in 2D) on its
    // object or above it, so a body and the colliders below it act as one compound body:
    // its parts do not report touching each other, and each side's callback goes to the
    // components of the collider's own object and then to those of its body's object.
    void StepContacts();

    // Grid cell edge in world units; changing it re-indexes everything. Pick it near the
    // size of the common collider.
    float CellSize() const;
    void SetCellSize(float size);
    std::size_t ColliderCount() const;
    std::size_t Collider2DCount() const;
    // Grows whenever a 3D collider joins or leaves the world or its shape is built anew (its
    // object moved, its size changed), so that a reader of shapes can keep what it read
    // while the count stands.
    std::uint64_t ShapeChanges();

    // --- kept by the collider and body classes
    void Add(Collider& c);
    void Remove(Collider& c);
    void Reindex(Collider& c);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Reindex(Collider2D& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void AddBody(Rigidbody2D& b);
    void RemoveBody(Rigidbody2D& b);
    // Displacement that moves the controller's capsule by `motion` without leaving it inside
    // a solid collider; `flags` gets the sides that touched.
    Vec3 SlideCapsule(CharacterController& controller, Vec3 motion, CollisionFlags& flags);

    // Creation order for colliders of both kinds.
    static std::uint32_t NextSequence();
    // The world of the engine that runs `object`'s scene; nullptr for a template or a scene
    // without an engine.
    static PhysicsWorld* Of(const SceneObject& object);

private:
    struct Index;

    // Takes the scene's moved objects, marks their colliders changed, and builds every
    // changed collider's shape.
    void Sync();
    void RefreshTree(SceneObject& object);

    // Each query and each piece of bookkeeping is written once for both worlds; `W` is the
    // 3D or the 2D side of the index (see PhysicsWorld.cpp).
    template <class W>
    void AddIn(typename W::Collider& c);
    template <class W>
    void RemoveIn(typename W::Collider& c);
    template <class W>
    void ReindexIn(typename W::Collider& c);
    // Builds the shapes of the colliders added or changed since the last call.
    template <class W>
    void BuildDirty();
    template <class W>
    bool RaycastIn(const char* query, typename W::Vec origin, typename W::Vec direction,
                   typename W::Hit& hit, float maxDistance, LayerMask mask);
    template <class W>
    std::size_t RaycastAllIn(const char* query, typename W::Vec origin, typename W::Vec direction,
                             std::vector<typename W::Hit>& out, float maxDistance, LayerMask mask);
    // The pairs of `bodies`' colliders that began touching since the last step.
    template <class W>
    auto BegunContacts(std::vector<SceneObject*> bodies);

    Scene* scene_ = nullptr;
    std::unique_ptr<Index> index_;
};

}  // namespace platform
