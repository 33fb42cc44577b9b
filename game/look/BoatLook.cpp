#include "game/look/BoatLook.h"

#include "game/board/ItemMover.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"

namespace dockyard {

void BoatLook::LateUpdate() {
    ItemMover* block = mover.Get();
    if (!block) return;
    // Grabbed (dragging) or selected: in play both hold from the press to the release.
    const bool held = block->IsSelected() || block->IsDragging();
    if (held == held_) return;
    held_ = held;
    if (platform::Outline* line = outline.Get()) line->SetEnabled(held);
    platform::BoxCollider* plane = surface.Get();
    if (!plane) return;
    platform::Collider* own = block->Object().GetComponent<platform::Collider>();
    if (!held) {
        plane->SetEnabled(false);
        if (own) own->SetEnabled(true);
        return;
    }
    // The grab took its offset from where the pointer's ray met the boat: the drag must
    // meet the same height.
    float height = block->Object().Position().y;
    if (const platform::Camera* camera = platform::Camera::Main()) {
        const platform::Ray ray = camera->ScreenPointToRay(platform::Input::PointerPosition());
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(ray.origin, ray.direction, hit) &&
            hit.object == &block->Object())
            height = hit.point.y;
    }
    platform::SceneObject& surfaceObject = plane->Object();
    platform::Vec3 at = surfaceObject.Position();
    surfaceObject.SetPosition({at.x, height, at.z});
    plane->SetEnabled(true);
    if (own) own->SetEnabled(false);
}

}  // namespace dockyard
