/*
 * Builds each authored pool as a queue of inactive copies, in a routine spread over frames, and
 * then hands the copies out in turn. A hand-out takes the front object, places it, switches it on,
 * notifies it and queues it again at the back, while a second routine switches it off after its
 * lifetime. Until a tag's queue is stored, asking for that tag gives nullptr.
 */
#include "game/services/PoolManager.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dockyard {
namespace {

// Takes the first component that implements IPoolObject; nullptr means the object simply gets no
// callbacks.
IPoolObject* PoolObjectOf(const platform::SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* p = dynamic_cast<IPoolObject*>(c.get())) return p;
    return nullptr;
}

}  // namespace

void PoolManager::Start() {
    StartRoutine(CretaePoolEnum());
}

platform::Routine PoolManager::CretaePoolEnum() {
    PoolDictionary.clear();
    // A copy: the authored list must not change under the routine, and it outlives no frame.
    const std::vector<Pool> pools = Pools;
    for (const Pool& pool : pools) {
        std::deque<platform::Ref<platform::SceneObject>> queue;
        platform::SceneObject* prototype = pool.ObjectTemplate.Get();
        for (int i = 0; i < pool.ObjectCount; ++i) {
            if (prototype) {
                platform::SceneObject& copy =
                    Object().GetScene()->Instantiate(*prototype, &Object());
                copy.SetActive(false);
                if (IPoolObject* p = PoolObjectOf(copy)) p->OnObjectSpawn();
                queue.emplace_back(copy);
            }
            // Waits a frame after copies 0, 20, 40 and so on, so a pool of 45 spreads over three
            // waits.
            if (i % 20 == 0) co_await platform::NextFrame();
        }
        if (!prototype)
            platform::Log::Error("PoolManager: the pool \"" + pool.Tag + "\" has no template",
                                 &Object());
        // A missing template leaves an empty queue here, and a repeated tag replaces the earlier
        // queue.
        PoolDictionary[pool.Tag] = std::move(queue);
    }
}

platform::SceneObject* PoolManager::HandOut(std::string_view tag,
                                            std::optional<platform::Vec3> position,
                                            std::optional<platform::Quat> rotation,
                                            float lifeTime) {
    auto it = PoolDictionary.find(tag);
    if (it == PoolDictionary.end()) return nullptr;
    auto& queue = it->second;
    // Objects can only vanish with the scene; skip any that did rather than use them.
    while (!queue.empty() && !queue.front()) queue.pop_front();
    if (queue.empty()) return nullptr;
    // Copied before the pop, which destroys the queue's own element.
    platform::Ref<platform::SceneObject> ref = queue.front();
    queue.pop_front();
    platform::SceneObject& o = *ref;
    if (position) o.SetPosition(*position);
    if (rotation) o.SetRotation(*rotation);
    o.SetActive(true);
    if (IPoolObject* p = PoolObjectOf(o)) p->OnObjectGet();
    // Queued again at once, not when switched off: with three objects, the fourth call gets the
    // first one again.
    queue.push_back(ref);
    StartRoutine(DeactiveObject(lifeTime, ref));
    return &o;
}

platform::Routine PoolManager::DeactiveObject(float lifeTime,
                                              platform::Ref<platform::SceneObject> obj) {
    co_await platform::WaitSeconds(lifeTime);
    // The object may have vanished during the wait, so the reference is resolved only now.
    platform::SceneObject* o = obj.Get();
    if (!o) co_return;
    if (IPoolObject* p = PoolObjectOf(*o)) p->OnObjectDeactive();
    o->SetActive(false);
}

void PoolManager::Describe(platform::ClassBuilder<PoolManager>& c) {
    c.Field("Pools", &PoolManager::Pools);
}

}  // namespace dockyard
