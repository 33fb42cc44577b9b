/*
 * Builders for the look's scene objects: each material is freshly made, each child is created in
 * its parent's scene, and directions snap to one of four yaws.
 */
#include "game/look/LookParts.h"

#include <memory>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace dockyard::look {

platform::AssetRef<platform::Material> MaterialOf(platform::Color color, std::string name) {
    auto m = std::make_shared<platform::Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

platform::SceneObject& Child(platform::SceneObject& parent, std::string name) {
    return parent.GetScene()->CreateObject(std::move(name), &parent);
}

platform::MeshRenderer& Show(platform::SceneObject& o, platform::MeshKind mesh,
                             platform::AssetRef<platform::Material> m) {
    auto* r = o.AddComponent<platform::MeshRenderer>();
    r->mesh = mesh;
    r->material = std::move(m);
    return *r;
}

platform::Quat YawTowards(platform::Vec3 direction) {
    platform::Quat best;
    // Below the dot of two unit vectors, so yaw 0 is taken first. Only a strictly larger dot
    // replaces it, so on a tie, or for a zero direction, the earlier yaw stays.
    float bestDot = -2;
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const platform::Quat q = platform::Quat::Euler({0, yaw, 0});
        const float d = Dot(q * platform::Vec3::Right(), direction);
        if (d > bestDot) bestDot = d, best = q;
    }
    return best;
}

}  // namespace dockyard::look
