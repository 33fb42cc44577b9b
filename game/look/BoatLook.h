// How a boat shows that the player holds it: its outline lights up, only while held. While
// held it also lays a level surface at the height where the finger met the boat, under the
// whole board, and takes the boat's own collider out of the pointer's way, so the drag's ray
// meets one plane: under the tilted view the boat then follows the finger exactly, along
// either axis, whatever lies beneath.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BoxCollider;
class Outline;
}  // namespace platform

namespace dockyard {

class ItemMover;

class BoatLook : public platform::Component {
public:
    platform::Ref<ItemMover> mover;
    platform::Ref<platform::Outline> outline;
    platform::Ref<platform::BoxCollider> surface;  // the drag surface, disabled at rest

    bool Held() const { return held_; }

protected:
    void LateUpdate() override;

private:
    bool held_ = false;
};

}  // namespace dockyard
