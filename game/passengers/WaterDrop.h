// A passenger: waits in the level's queue, and when the dispatch hands it a path to an open
// gate of its colour it reserves a seat, walks the path one cell per step and jumps into the
// seat. The one that takes a block's last seat completes the block.
#pragma once

#include <cstddef>
#include <vector>

#include "game/base/ItemColor.h"
#include "game/passengers/PathFindManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
}  // namespace platform

namespace dockyard {

class Item;
class Node;

class WaterDrop : public platform::Component {
public:
    static constexpr float speed = 0.22f;
    static constexpr float delay = 0.03f;

    std::vector<platform::Ref<platform::SceneObject>> _rigList;
    std::vector<platform::Ref<Node>> targets;
    platform::Ref<Item> MyTargetItem;
    platform::Ref<platform::MeshRenderer> MeshRenderer;
    ItemColor Color = ItemColor::Default;
    int seatNumber = 0;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::SceneObject> ch;
    platform::Ref<platform::ParticleSystem> bubbleTrail;

    // Sends the passenger along `nodes` to the gate tile `targetItem`. The dispatch hands it a
    // non-empty path ending on the tile's cell and a block with a free seat; anything else
    // leaves the passenger where it is.
    void MoveWaterDrop(const std::vector<platform::Ref<Node>>& nodes, Item& targetItem);
    void UpdateColor();
    // On its way: it has left the queue and not every part of it has landed in the seat.
    bool IsTravelling() const { return departed && landedParts < _rigList.size(); }

    static void Describe(platform::ClassBuilder<WaterDrop>& c);

protected:
    void Start() override;

private:
    platform::Routine MoveSnakePartWithDelay(int idx);
    bool departed = false;
    std::size_t landedParts = 0;
    platform::Routine Check();
    void Arrive(int idx);
};

}  // namespace dockyard
