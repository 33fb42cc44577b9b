// The world API over the spatial grid (SpatialGrid.h) and the shape tests (ShapeGeometry.h).
// Sections: registration; the two worlds (what tells 3D from 2D); the per-world index
// (proxies, grid, big list); bookkeeping (adding, removing, building shapes); ray queries;
// overlap queries; contacts; the character controller.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/ShapeGeometry.h"
#include "platform/physics/SpatialGrid.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void RegisterPhysicsComponents() {
    ClassRegistry& r = ClassRegistry::Global();
    r.Register<Collider>("Collider");
    r.Register<BoxCollider, Collider>("BoxCollider");
    r.Register<SphereCollider, Collider>("SphereCollider");
    r.Register<CapsuleCollider, Collider>("CapsuleCollider");
    r.Register<CharacterController, Collider>("CharacterController");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<Collider2D>("Collider2D");
    r.Register<BoxCollider2D, Collider2D>("BoxCollider2D");
    r.Register<CircleCollider2D, Collider2D>("CircleCollider2D");
    r.Register<Rigidbody2D>("Rigidbody2D");
}

namespace {

using geometry::BoundsTouch;
using geometry::CapsulePenetration;
using geometry::Ray;
using geometry::RayShape;
using geometry::ShapesTouch;
using geometry::SphereTouches;

constexpr float kTouch = PhysicsWorld::kTouchTolerance;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
Vec3 Min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Colliders covering more cells than this are kept in a short list every query checks.
constexpr std::int64_t kMaxCellsPerCollider = 64;
// Query ranges larger than this look at every collider instead of every cell.
constexpr std::int64_t kMaxQueryCells = 4096;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
}

// Whether `object` is `root` or below it.
bool InSubtree(const SceneObject* object, const SceneObject* root) {
    for (const SceneObject* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

// Sends a contact-begin callback to every component of `self`'s object and then, when the
// collider is a part of a body on another object, to every component of the body's object;
// components or colliders destroyed meanwhile are skipped.
template <class C, class F>
void SendToObject(const Ref<C>& self, const Ref<SceneObject>& body, const Ref<C>& other,
                  const char* step, F call) {
    C* s = self.Get();
    if (!s) return;
    std::vector<Ref<Component>> targets;
    for (Component* c : s->Object().template GetComponents<Component>()) targets.emplace_back(*c);
    if (SceneObject* b = body.Get(); b && b != &s->Object())
        for (Component* c : b->template GetComponents<Component>()) targets.emplace_back(*c);
    for (const Ref<Component>& target : targets) {
        Component* c = target.Get();
        C* o = other.Get();
        if (!c || !o) continue;
        Scene::Guarded(*c, step, [&] { call(*c, *o); });
    }
}

// ---------------------------------------------------------------- argument checks

bool CheckRay(const char* query, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit) {
    const char* problem = nullptr;
    if (!Finite(origin))
        problem = "the origin is not finite";
    else if (!Finite(direction))
        problem = "the direction is not finite";
    else if (direction.SqrLength() < 1e-24f)
        problem = "the direction is zero";
    else if (std::isnan(maxDistance) || maxDistance < 0)
        problem = "the maximum distance is negative or not a number";
    if (problem) {
        Log::Error(std::string(query) + ": " + problem + "; nothing is hit");
        return false;
    }
    unit = direction.Normalized();
    return true;
}

bool CheckRay(const char* query, Vec2 origin, Vec2 direction, float maxDistance, Vec2& unit) {
    Vec3 u;
    if (!CheckRay(query, {origin.x, origin.y, 0}, {direction.x, direction.y, 0}, maxDistance, u))
        return false;
    unit = {u.x, u.y};
    return true;
}

bool CheckSphereArguments(const char* query, Vec3 center, float radius) {
    const char* problem = nullptr;
    if (!Finite(center))
        problem = "the centre is not finite";
    else if (!std::isfinite(radius) || radius < 0)
        problem = "the radius is negative or not finite";
    if (problem) {
        Log::Error(std::string(query) + ": " + problem + "; nothing overlaps");
        return false;
    }
    return true;
}

bool InMask(LayerMask mask, const SceneObject* object) {
    return mask.value == LayerMask::All().value || mask.Contains(object->layer);
}

// ---------------------------------------------------------------- the two worlds

// What tells the 3D world from the 2D one, for the index and the queries that are written
// once for both. The grid always works in three coordinates; a 2D point sits at z = 0.
struct World3 {
    static constexpr int kDims = 3;
    using Vec = Vec3;
    using Box = Bounds;
    using Shape = ColliderShape;
    using Collider = platform::Collider;
    using Hit = RaycastHit;
    static constexpr const char* kTriggerStep = "OnTriggerEnter";
    static constexpr const char* kCollisionStep = "OnCollisionEnter";

    static Vec3 Lift(Vec3 v) { return v; }
    static void Enter(Component& c, Collider& other, bool trigger) {
        if (trigger)
            c.OnTriggerEnter(other);
        else
            c.OnCollisionEnter(other);
    }
};

struct World2 {
    static constexpr int kDims = 2;
    using Vec = Vec2;
    using Box = Bounds2D;
    using Shape = ColliderShape2D;
    using Collider = Collider2D;
    using Hit = RaycastHit2D;
    static constexpr const char* kTriggerStep = "OnTriggerEnter2D";
    static constexpr const char* kCollisionStep = "OnCollisionEnter2D";

    static Vec3 Lift(Vec2 v) { return {v.x, v.y, 0}; }
    static void Enter(Component& c, Collider& other, bool trigger) {
        if (trigger)
            c.OnTriggerEnter2D(other);
        else
            c.OnCollisionEnter2D(other);
    }
};

// A collider as the index keeps it. What a query reads comes first, so that a candidate
// costs as few cache lines as possible.
template <class W>
struct Proxy {
    std::uint32_t stamp = 0;  // last query that looked at it
    std::uint32_t sequence = 0;
    typename W::Box box;
    typename W::Shape shape;
    typename W::Collider* collider = nullptr;  // null for a free slot
    SceneObject* object = nullptr;
    CellRange cells;
    bool big = false;
    bool placed = false;   // listed in the grid or the big list
    bool dirty = false;    // its shape is to be built (again) before the next answer
    bool body = false;     // a character controller (3D only)
    bool aligned = false;  // an unrotated box
};

// A hit before sorting: distance, then creation order.
template <class W>
struct Found {
    float t;
    std::uint32_t sequence;
    std::uint32_t id;
    typename W::Vec normal;
    friend bool operator<(const Found& a, const Found& b) {
        return a.t != b.t ? a.t < b.t : a.sequence < b.sequence;
    }
};

// Two touching colliders, `a` the earlier created, each with the body it is a part of (null
// for none).
template <class W>
struct Pair {
    std::uint64_t key;
    typename W::Collider* a;
    SceneObject* bodyA;
    typename W::Collider* b;
    SceneObject* bodyB;
};

// A pair that began touching, held by handles across the callbacks.
template <class C>
struct Begun {
    Ref<C> a;
    Ref<SceneObject> bodyA;
    Ref<C> b;
    Ref<SceneObject> bodyB;
};

Ref<SceneObject> RefTo(SceneObject* o) {
    return o ? Ref<SceneObject>(*o) : Ref<SceneObject>();
}

// One world's part of the index: the proxies (free slots are reused), the grid and the short
// list of big colliders.
template <class W>
struct Layer {
    using Box = typename W::Box;

    explicit Layer(float cell) : grid(cell, W::kDims, kTouch) {}

    std::uint32_t NextStamp() {
        if (++stamp == 0) {
            for (Proxy<W>& p : proxies) p.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }

    std::uint32_t Allocate() {
        if (!free.empty()) {
            const std::uint32_t id = free.back();
            free.pop_back();
            return id;
        }
        proxies.emplace_back();
        return std::uint32_t(proxies.size() - 1);
    }

    CellRange CellsOf(const Box& b) const {
        return grid.ColliderRange(W::Lift(b.min), W::Lift(b.max));
    }
    static bool IsBig(const Box& b, const CellRange& cells) {
        return !Finite(b.min) || !Finite(b.max) || cells.Count() > kMaxCellsPerCollider;
    }

    void Place(std::uint32_t id) {
        Proxy<W>& p = proxies[id];
        p.cells = CellsOf(p.box);
        p.big = IsBig(p.box, p.cells);
        if (p.big)
            big.push_back(id);
        else
            grid.Insert(id, p.cells);
    }
    void Unplace(std::uint32_t id) {
        Proxy<W>& p = proxies[id];
        if (p.big)
            big.erase(std::find(big.begin(), big.end(), id));
        else
            grid.Remove(id, p.cells);
    }

    // Lists every collider again for a new cell size.
    void Rebuild(float cell) {
        grid.Clear();
        grid.SetCell(cell);
        big.clear();
        for (std::uint32_t id = 0; id < proxies.size(); ++id)
            if (proxies[id].placed) Place(id);
    }

    void MarkDirty(std::uint32_t id) {
        Proxy<W>& p = proxies[id];
        if (p.dirty) return;
        p.dirty = true;
        ++dirtyCount;
        dirty.push_back(id);
    }
    void ClearDirty(Proxy<W>& p) {
        if (!p.dirty) return;
        p.dirty = false;
        --dirtyCount;
    }

    // Calls `test(id)` once for each collider whose cells the box covers (and the big ones);
    // stops when it returns false.
    template <class F>
    bool Candidates(const Box& box, F&& test) {
        const std::uint32_t s = NextStamp();
        auto once = [&](std::uint32_t id) {
            Proxy<W>& p = proxies[id];
            if (p.stamp == s) return true;
            p.stamp = s;
            return test(id);
        };
        for (std::uint32_t id : big)
            if (!once(id)) return false;
        const CellRange r = grid.QueryRange(W::Lift(box.min), W::Lift(box.max));
        if (!Finite(box.min) || !Finite(box.max) || r.Count() > kMaxQueryCells) {
            for (std::uint32_t id = 0; id < proxies.size(); ++id)
                if (proxies[id].placed && !proxies[id].big && !once(id)) return false;
            return true;
        }
        return grid.ForEach(r, once);
    }

    SpatialGrid grid;
    std::vector<Proxy<W>> proxies;
    std::vector<std::uint32_t> free, big;
    std::vector<std::uint32_t> dirty;  // slots whose shape is to be built, in the order marked
    std::size_t dirtyCount = 0;        // slots marked, without the stale entries of `dirty`
    std::size_t live = 0;
    std::uint64_t changes = 0;  // colliders added, removed or rebuilt
    std::uint32_t stamp = 0;
    std::vector<std::uint64_t> touching;  // pairs touching at the last contact step, sorted
    std::vector<Found<W>> found;
};

// Calls `f(id)` for each collider whose bounds touch `query`, whose shape `touches` and whose
// layer is in the mask, until it returns false.
template <class W, class T, class F>
bool EachOverlap(Layer<W>& x, const typename W::Box& query, LayerMask mask, T&& touches, F&& f) {
    return x.Candidates(query, [&](std::uint32_t id) {
        const Proxy<W>& p = x.proxies[id];
        if (!BoundsTouch(p.box, query) || !touches(p) || !InMask(mask, p.object)) return true;
        return f(id);
    });
}

Bounds SphereBounds(Vec3 center, float radius) {
    const Vec3 r{radius, radius, radius};
    return {center - r, center + r};
}

template <class W>
void SendContacts(const std::vector<Begun<typename W::Collider>>& begun) {
    for (const auto& p : begun) {
        const auto* ca = p.a.Get();
        const auto* cb = p.b.Get();
        if (!ca || !cb) continue;
        const bool trigger = ca->isTrigger || cb->isTrigger;
        const char* step = trigger ? W::kTriggerStep : W::kCollisionStep;
        auto call = [trigger](Component& c, typename W::Collider& other) {
            W::Enter(c, other, trigger);
        };
        SendToObject(p.a, p.bodyA, p.b, step, call);
        SendToObject(p.b, p.bodyB, p.a, step, call);
    }
}

}  // namespace

// ---------------------------------------------------------------- the index

struct PhysicsWorld::Index {
    explicit Index(float cell) : d3(cell), d2(cell) {}

    template <class W>
    Layer<W>& Of() {
        if constexpr (W::kDims == 3)
            return d3;
        else
            return d2;
    }

    Layer<World3> d3;
    Layer<World2> d2;
    std::vector<Rigidbody*> bodies3;
    std::vector<Rigidbody2D*> bodies2;
    std::vector<Collider*> controllers;
    std::vector<std::uint32_t> scratch;
    std::vector<SceneObject*> walk;
};

// ---------------------------------------------------------------- bookkeeping

PhysicsWorld::PhysicsWorld(float cellSize) : index_(std::make_unique<Index>(cellSize)) {}

PhysicsWorld::~PhysicsWorld() {
    auto detach = [](auto& layer) {
        for (auto& p : layer.proxies)
            if (p.collider) {
                p.collider->world_ = nullptr;
                p.collider->proxy_ = -1;
            }
    };
    detach(index_->d3);
    detach(index_->d2);
    for (Rigidbody* b : index_->bodies3) b->world_ = nullptr;
    for (Rigidbody2D* b : index_->bodies2) b->world_ = nullptr;
}

std::uint32_t PhysicsWorld::NextSequence() {
    static std::uint32_t next = 0;
    return ++next;
}

PhysicsWorld* PhysicsWorld::Of(const SceneObject& object) {
    Scene* scene = object.GetScene();
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->Physics() : nullptr;
}

float PhysicsWorld::CellSize() const {
    return index_->d3.grid.CellSize();
}

void PhysicsWorld::SetCellSize(float size) {
    if (!(size > 0) || !std::isfinite(size)) {
        Log::Error("PhysicsWorld.SetCellSize: " + std::to_string(size) +
                   " is not a positive size; the cell size stays " + std::to_string(CellSize()));
        return;
    }
    index_->d3.Rebuild(size);
    index_->d2.Rebuild(size);
}

std::size_t PhysicsWorld::ColliderCount() const {
    return index_->d3.live;
}
std::size_t PhysicsWorld::Collider2DCount() const {
    return index_->d2.live;
}

std::uint64_t PhysicsWorld::ShapeChanges() {
    Sync();
    return index_->d3.changes;
}

// A collider's shape is built once per change, when the next query or step needs it: adding
// a collider, setting its size and moving its object before the first query cost one build.
template <class W>
void PhysicsWorld::AddIn(typename W::Collider& c) {
    if (c.world_) return;
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t id = x.Allocate();
    Proxy<W>& p = x.proxies[id];
    p = {};
    p.collider = &c;
    p.object = &c.Object();
    p.sequence = c.sequence_;
    if constexpr (W::kDims == 3) p.body = c.IsBody();
    x.MarkDirty(id);
    ++x.live;
    ++x.changes;
    c.world_ = this;
    c.proxy_ = std::int32_t(id);
    c.Object().AddPlacementWatchers(1);  // its object's moves reach Sync from now on
    if (p.body) {
        if constexpr (W::kDims == 3) index_->controllers.push_back(&c);
    }
}

template <class W>
void PhysicsWorld::RemoveIn(typename W::Collider& c) {
    if (c.world_ != this) return;
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t id = std::uint32_t(c.proxy_);
    Proxy<W>& p = x.proxies[id];
    if (p.placed) x.Unplace(id);
    if (p.body) {
        if constexpr (W::kDims == 3) std::erase(index_->controllers, &c);
    }
    x.ClearDirty(p);  // its entry in the dirty list is skipped
    p.collider = nullptr;
    p.placed = false;
    x.free.push_back(id);
    --x.live;
    ++x.changes;
    c.world_ = nullptr;
    c.proxy_ = -1;
    c.Object().AddPlacementWatchers(-1);
}

template <class W>
void PhysicsWorld::ReindexIn(typename W::Collider& c) {
    if (c.world_ == this) index_->Of<W>().MarkDirty(std::uint32_t(c.proxy_));
}

template <class W>
void PhysicsWorld::BuildDirty() {
    Layer<W>& x = index_->Of<W>();
    if (x.dirty.empty()) return;
    // Most new colliders take about one cell of their own.
    std::size_t added = 0;
    for (std::uint32_t id : x.dirty) added += x.proxies[id].dirty && !x.proxies[id].placed;
    x.grid.Reserve(added);
    // Indexed so that a collider dropped here (a shape-less base class) cannot upset the walk.
    for (std::size_t k = 0; k < x.dirty.size(); ++k) {
        const std::uint32_t id = x.dirty[k];
        Proxy<W>& p = x.proxies[id];
        if (!p.dirty) continue;
        x.ClearDirty(p);
        ++x.changes;
        typename W::Shape shape;
        if (!p.collider->BuildShape(shape)) {
            RemoveIn<W>(*p.collider);
            continue;
        }
        p.shape = shape;
        p.aligned = geometry::IsAxisAligned(shape);
        p.box = shape.GetBounds();
        if (!p.placed) {
            x.Place(id);
            p.placed = true;
            continue;
        }
        const CellRange cells = x.CellsOf(p.box);
        const bool big = Layer<W>::IsBig(p.box, cells);
        if (big == p.big && (big || cells == p.cells)) continue;
        x.Unplace(id);
        x.Place(id);
    }
    x.dirty.clear();
}

void PhysicsWorld::Add(Collider& c) {
    AddIn<World3>(c);
}
void PhysicsWorld::Remove(Collider& c) {
    RemoveIn<World3>(c);
}
void PhysicsWorld::Reindex(Collider& c) {
    ReindexIn<World3>(c);
}
void PhysicsWorld::Add(Collider2D& c) {
    AddIn<World2>(c);
}
void PhysicsWorld::Remove(Collider2D& c) {
    RemoveIn<World2>(c);
}
void PhysicsWorld::Reindex(Collider2D& c) {
    ReindexIn<World2>(c);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.world_) return;
    index_->bodies3.push_back(&b);
    b.world_ = this;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.world_ != this) return;
    std::erase(index_->bodies3, &b);
    b.world_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody2D& b) {
    if (b.world_) return;
    index_->bodies2.push_back(&b);
    b.world_ = this;
}

void PhysicsWorld::RemoveBody(Rigidbody2D& b) {
    if (b.world_ != this) return;
    std::erase(index_->bodies2, &b);
    b.world_ = nullptr;
}

void PhysicsWorld::Sync() {
    const Layer<World3>& d3 = index_->d3;
    const Layer<World2>& d2 = index_->d2;
    if (scene_) {
        const std::vector<SceneObject*>& moved = scene_->TakeMovedObjects();
        // Right after a scene was built every collider is to be built anyway.
        if (d3.dirtyCount < d3.live || d2.dirtyCount < d2.live)
            for (SceneObject* o : moved) RefreshTree(*o);
    }
    BuildDirty<World3>();
    BuildDirty<World2>();
}

void PhysicsWorld::RefreshTree(SceneObject& object) {
    // Colliders below an inactive object are out of the world already, and a subtree without
    // colliders in the world has nothing to refresh.
    if (!object.ActiveInHierarchy() || object.PlacementWatchersBelow() == 0) return;
    for (const auto& owned : object.Components()) {
        Component* c = owned.get();
        // As() answers from the class's table; a dynamic_cast here cost a type-name compare
        // per component of every moved object, every frame.
        if (auto* c3 = c->As<Collider>())
            Reindex(*c3);
        else if (auto* c2 = c->As<Collider2D>())
            Reindex(*c2);
    }
    for (SceneObject* child : object.Children()) RefreshTree(*child);
}

// ---------------------------------------------------------------- ray queries

template <class W>
bool PhysicsWorld::RaycastIn(const char* query, typename W::Vec origin, typename W::Vec direction,
                             typename W::Hit& hit, float maxDistance, LayerMask mask) {
    hit = {};
    typename W::Vec d;
    if (!CheckRay(query, origin, direction, maxDistance, d)) return false;
    Sync();
    const Ray ray(W::Lift(origin), W::Lift(d));
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t s = x.NextStamp();
    float best = maxDistance;
    std::uint32_t bestSequence = 0;
    const Proxy<W>* found = nullptr;
    typename W::Vec bestNormal;
    auto test = [&](std::uint32_t id) {
        Proxy<W>& p = x.proxies[id];
        if (p.stamp == s) return true;
        p.stamp = s;
        float t;
        typename W::Vec n;
        if (!RayShape(p.shape, p.aligned, ray, best, t, n)) return true;
        if (found && t == best && p.sequence > bestSequence) return true;
        if (!InMask(mask, p.object)) return true;
        best = t;
        bestSequence = p.sequence;
        bestNormal = n;
        found = &p;
        return true;
    };
    for (std::uint32_t id : x.big) test(id);
    // A hit inside the cells walked so far is nearer than anything further cells can hold.
    x.grid.Walk(ray.o, ray.d, 0, maxDistance, [&](const SpatialGrid::Cell& cell, float exit) {
        x.grid.Each(cell, test);
        return !(found && best < exit);
    });
    if (!found) return false;
    hit = {found->collider, found->object, origin + d * best, bestNormal, best};
    return true;
}

template <class W>
std::size_t PhysicsWorld::RaycastAllIn(const char* query, typename W::Vec origin,
                                       typename W::Vec direction, std::vector<typename W::Hit>& out,
                                       float maxDistance, LayerMask mask) {
    out.clear();
    typename W::Vec d;
    if (!CheckRay(query, origin, direction, maxDistance, d)) return 0;
    Sync();
    const Ray ray(W::Lift(origin), W::Lift(d));
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t s = x.NextStamp();
    x.found.clear();
    auto test = [&](std::uint32_t id) {
        Proxy<W>& p = x.proxies[id];
        if (p.stamp == s) return true;
        p.stamp = s;
        float t;
        typename W::Vec n;
        if (RayShape(p.shape, p.aligned, ray, maxDistance, t, n) && InMask(mask, p.object))
            x.found.push_back({t, p.sequence, id, n});
        return true;
    };
    for (std::uint32_t id : x.big) test(id);
    x.grid.Walk(ray.o, ray.d, 0, maxDistance,
                [&](const SpatialGrid::Cell& cell, float) { return x.grid.Each(cell, test); });
    // The walk finds hits nearly in order; most of the time there is nothing to sort.
    if (!std::is_sorted(x.found.begin(), x.found.end())) std::sort(x.found.begin(), x.found.end());
    for (const Found<W>& f : x.found) {
        const Proxy<W>& p = x.proxies[f.id];
        out.push_back({p.collider, p.object, origin + d * f.t, f.normal, f.t});
    }
    return out.size();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask) {
    return RaycastIn<World3>("Physics.Raycast", origin, direction, hit, maxDistance, mask);
}

std::size_t PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                                     float maxDistance, LayerMask mask) {
    return RaycastAllIn<World3>("Physics.RaycastAll", origin, direction, out, maxDistance, mask);
}

bool PhysicsWorld::Raycast2D(Vec2 origin, Vec2 direction, RaycastHit2D& hit, float maxDistance,
                             LayerMask mask) {
    return RaycastIn<World2>("Physics2D.Raycast", origin, direction, hit, maxDistance, mask);
}

std::size_t PhysicsWorld::RaycastAll2D(Vec2 origin, Vec2 direction, std::vector<RaycastHit2D>& out,
                                       float maxDistance, LayerMask mask) {
    return RaycastAllIn<World2>("Physics2D.RaycastAll", origin, direction, out, maxDistance, mask);
}

// ---------------------------------------------------------------- overlap queries

std::size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                        LayerMask mask) {
    out.clear();
    if (!CheckSphereArguments("Physics.OverlapSphere", center, radius)) return 0;
    Sync();
    Layer<World3>& x = index_->d3;
    x.found.clear();
    EachOverlap(
        x, SphereBounds(center, radius), mask,
        [&](const Proxy<World3>& p) { return SphereTouches(p.shape, center, radius); },
        [&](std::uint32_t id) {
            x.found.push_back({0, x.proxies[id].sequence, id, {}});
            return true;
        });
    std::sort(x.found.begin(), x.found.end());
    for (const Found<World3>& f : x.found) out.push_back(x.proxies[f.id].collider);
    return out.size();
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask) {
    if (!CheckSphereArguments("Physics.CheckSphere", center, radius)) return false;
    Sync();
    return !EachOverlap(
        index_->d3, SphereBounds(center, radius), mask,
        [&](const Proxy<World3>& p) { return SphereTouches(p.shape, center, radius); },
        [](std::uint32_t) { return false; });
}

Collider2D* PhysicsWorld::OverlapBox2D(Vec2 center, Vec2 size, LayerMask mask) {
    if (!Finite(center) || !Finite(size) || size.x < 0 || size.y < 0) {
        Log::Error(
            "Physics2D.OverlapBox: the centre or size is not finite, or the size is "
            "negative; nothing overlaps");
        return nullptr;
    }
    Sync();
    ColliderShape2D box;
    box.kind = ColliderShape2D::Kind::Box;
    box.center = center;
    box.half = size * 0.5f;
    const Proxy<World2>* first = nullptr;
    EachOverlap(
        index_->d2, Bounds2D{center - box.half, center + box.half}, mask,
        [&](const Proxy<World2>& p) {
            // The query box is unrotated, so an unrotated collider takes the short test.
            return !(first && p.sequence > first->sequence) &&
                   (p.aligned ? geometry::detail::AlignedBoxes2DTouch(box, p.shape)
                              : ShapesTouch(box, p.shape));
        },
        [&](std::uint32_t id) {
            first = &index_->d2.proxies[id];
            return true;
        });
    return first ? first->collider : nullptr;
}

// ---------------------------------------------------------------- contacts

template <class W>
auto PhysicsWorld::BegunContacts(std::vector<SceneObject*> bodies) {
    using C = typename W::Collider;
    Layer<W>& x = index_->Of<W>();
    std::sort(bodies.begin(), bodies.end());
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    auto isBody = [&](const SceneObject* o) {
        return std::binary_search(bodies.begin(), bodies.end(), o);
    };
    // A collider is a part of the nearest body on its object or above it.
    auto bodyOf = [&](SceneObject* o) -> SceneObject* {
        for (; o; o = o->Parent())
            if (isBody(o)) return o;
        return nullptr;
    };

    // Pairs touching now, each once, found from the bodies' parts: the colliders on each
    // body's object and below it, down to the next body.
    std::vector<Pair<W>> now;
    std::vector<SceneObject*>& pending = index_->walk;
    for (SceneObject* body : bodies) {
        pending.assign(1, body);
        while (!pending.empty()) {
            SceneObject* o = pending.back();
            pending.pop_back();
            for (SceneObject* child : o->Children())
                if (child->ActiveSelf() && !isBody(child)) pending.push_back(child);
            for (const auto& owned : o->Components()) {
                auto* c = owned->template As<C>();  // from the class's table, no type-name compare
                if (!c || c->world_ != this) continue;
                const Proxy<W> self = x.proxies[std::size_t(c->proxy_)];
                x.Candidates(self.box, [&](std::uint32_t id) {
                    const Proxy<W>& p = x.proxies[id];
                    if (p.object == o || !BoundsTouch(self.box, p.box) ||
                        !ShapesTouch(self.shape, p.shape))
                        return true;
                    SceneObject* other = bodyOf(p.object);
                    if (other == body) return true;  // two parts of one body
                    if (self.sequence < p.sequence)
                        now.push_back(
                            {PairKey(self.sequence, p.sequence), c, body, p.collider, other});
                    else
                        now.push_back(
                            {PairKey(self.sequence, p.sequence), p.collider, other, c, body});
                    return true;
                });
            }
        }
    }
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    now.erase(std::unique(now.begin(), now.end(),
                          [](const auto& a, const auto& b) { return a.key == b.key; }),
              now.end());

    // The ones that began, in a fixed order.
    std::vector<Begun<C>> begun;
    std::vector<std::uint64_t> keys;
    for (const Pair<W>& p : now) {
        keys.push_back(p.key);
        if (!std::binary_search(x.touching.begin(), x.touching.end(), p.key))
            begun.push_back({Ref<C>(*p.a), RefTo(p.bodyA), Ref<C>(*p.b), RefTo(p.bodyB)});
    }
    x.touching.swap(keys);
    return begun;
}

void PhysicsWorld::StepContacts() {
    Sync();
    Index& x = *index_;
    std::vector<SceneObject*> bodies3, bodies2;
    for (Rigidbody* b : x.bodies3) bodies3.push_back(&b->Object());
    for (Collider* c : x.controllers) bodies3.push_back(&c->Object());
    for (Rigidbody2D* b : x.bodies2) bodies2.push_back(&b->Object());
    // Both worlds' pairs are found before any callback, since callbacks may change anything.
    const auto begun3 = BegunContacts<World3>(std::move(bodies3));
    const auto begun2 = BegunContacts<World2>(std::move(bodies2));
    SendContacts<World3>(begun3);
    SendContacts<World2>(begun2);
}

// ---------------------------------------------------------------- character controller

Vec3 PhysicsWorld::SlideCapsule(CharacterController& controller, Vec3 motion,
                                CollisionFlags& flags) {
    flags = CollisionFlags::None;
    Sync();
    if (controller.world_ != this) return {};
    Layer<World3>& x = index_->d3;
    std::vector<std::uint32_t>& scratch = index_->scratch;
    const ColliderShape self = x.proxies[std::size_t(controller.proxy_)].shape;
    const SceneObject* owner = &controller.Object();
    Vec3 a = self.a, b = self.b;
    const float r = self.radius;
    constexpr float kSkin = 1e-3f;
    auto side = [](Vec3 n) {
        return n.y > 0.5f    ? CollisionFlags::Below
               : n.y < -0.5f ? CollisionFlags::Above
                             : CollisionFlags::Sides;
    };
    // The solid colliders whose bounds come within `reach` of the box from `lo` to `hi`.
    auto solids = [&](Vec3 lo, Vec3 hi, float reach) {
        const Vec3 pad{reach, reach, reach};
        const Bounds box{lo - pad, hi + pad};
        scratch.clear();
        x.Candidates(box, [&](std::uint32_t id) {
            const Proxy<World3>& p = x.proxies[id];
            if (!p.collider->isTrigger && BoundsTouch(box, p.box) && !InSubtree(p.object, owner))
                scratch.push_back(id);
            return true;
        });
    };

    // Sweep to the first contact, then slide along what was met: along its plane, along the
    // crease of two, and stop at a third. A sweep cannot step over a wall, however long the
    // move.
    Vec3 planes[3];
    int planeCount = 0;
    Vec3 rest = motion;
    for (int sweep = 0; sweep < 5 && rest.SqrLength() > 1e-12f; ++sweep) {
        const Vec3 lo = Min(Min(a, b), Min(a + rest, b + rest));
        const Vec3 hi = Max(Max(a, b), Max(a + rest, b + rest));
        solids(lo, hi, r + kSkin);
        float first = 1;
        Vec3 normal;
        bool met = false;
        for (std::uint32_t id : scratch) {
            float t;
            Vec3 n;
            if (geometry::CapsuleSweep(a, b, r, rest, x.proxies[id].shape, t, n) && t < first) {
                first = t;
                normal = n;
                met = true;
            }
        }
        a += rest * first;
        b += rest * first;
        if (!met) break;
        flags = flags | side(normal);
        rest = rest * (1 - first);
        planes[planeCount++] = normal;
        rest -= normal * std::min(Dot(rest, normal), 0.0f);
        if (planeCount == 2 && Dot(rest, planes[0]) < 0) {
            const Vec3 crease = Cross(planes[0], planes[1]);
            if (crease.SqrLength() > 1e-12f) {
                const Vec3 along = crease.Normalized();
                rest = along * Dot(rest, along);
            } else {
                rest -= planes[0] * Dot(rest, planes[0]);
            }
        } else if (planeCount == 3) {
            break;
        }
    }

    // Round-off, or a capsule that began inside something: push it out, and note every side
    // touching where it ends.
    for (int pass = 0; pass < 4; ++pass) {
        solids(Min(a, b), Max(a, b), r + kSkin);
        bool pushed = false;
        for (std::uint32_t id : scratch) {
            Vec3 n;
            float depth;
            if (!CapsulePenetration(a, b, r, x.proxies[id].shape, kSkin, n, depth)) continue;
            flags = flags | side(n);
            if (depth <= 1e-6f) continue;
            a += n * depth;
            b += n * depth;
            pushed = true;
        }
        if (!pushed) break;
    }
    return a - self.a;
}

}  // namespace platform
