// Pools of ready-made inactive objects, one per tag, built a few per frame at scene start and
// handed out in turn.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/base/Manager.h"
#include "game/services/IPoolObject.h"
#include "game/services/Pool.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

class PoolManager : public Manager<PoolManager> {
public:
    std::vector<Pool> Pools;
    // A tag enters the map only once its whole pool is built.
    std::map<std::string, std::deque<platform::Ref<platform::SceneObject>>, std::less<>>
        PoolDictionary;

    // Hands out the next object of `tag`'s pool, switched on and placed when a position or
    // rotation is given, and switches it off after `lifeTime` seconds. Returns its component
    // of type T, or nullptr (also when the pool is not built yet).
    template <class T>
    T* GetObjectFromPool(std::string_view tag, std::optional<platform::Vec3> position,
                         std::optional<platform::Quat> rotation, float lifeTime) {
        platform::SceneObject* o = HandOut(tag, position, rotation, lifeTime);
        return o ? o->GetComponent<T>() : nullptr;
    }

    static void Describe(platform::ClassBuilder<PoolManager>& c);

protected:
    void Start() override;

private:
    platform::SceneObject* HandOut(std::string_view tag, std::optional<platform::Vec3> position,
                                   std::optional<platform::Quat> rotation, float lifeTime);
    platform::Routine CretaePoolEnum();
    platform::Routine DeactiveObject(float lifeTime, platform::Ref<platform::SceneObject> obj);
};

}  // namespace dockyard
