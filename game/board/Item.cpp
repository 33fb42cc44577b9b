/*
 * Runs one tile of a block: its colour and, on a gate tile, the gate. Start finds the owning
 * block, takes over its colour for a gate, checks the gate's clips and schedules a first gate
 * check. ControlWay casts a short ray from the tile and opens or closes the gate by what it hits,
 * and CloseGates can also be called directly. The two flags split the work: isDoorOpen is the
 * public state, while isOpened remembers which clip was played last so that none is repeated.
 */
#include "game/board/Item.h"

#include <string>

#include "game/board/Grid.h"
#include "game/board/ItemMover.h"
#include "game/board/VisualManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"
#include "platform/media/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace dockyard {

void Item::Describe(platform::ClassBuilder<Item>& c) {
    c.Field("ItemMover", &Item::ItemMover)
        .Field("MyGrid", &Item::MyGrid)
        .Field("ItemColor", &Item::ItemColor)
        .Field("meshRenderers", &Item::meshRenderers)
        .Field("doorPart", &Item::doorPart)
        .Field("myWay", &Item::myWay)
        .Field("isDoorPart", &Item::isDoorPart)
        .Field("isDoorOpen", &Item::isDoorOpen);
    // These names are what delayed calls use: Start invokes "ControlWay" by its string, so the two
    // must stay the same.
    c.Operation("UpdateColor", &Item::UpdateColor)
        .Operation("ControlWay", &Item::ControlWay)
        .Operation("CloseGates", &Item::CloseGates);
}

void Item::Start() {
    // The first check waits 0.2 seconds, which gives the cells and the other tiles time to settle
    // into place. On a plain tile the call returns without effect.
    Invoke("ControlWay", 0.2f);
    ItemMover =
        platform::Ref<dockyard::ItemMover>(Object().GetComponentInParent<dockyard::ItemMover>());
    // Only a gate tile takes its block's colour; other tiles are reset to Default, whatever the
    // scene data held.
    ItemColor = isDoorPart && ItemMover ? ItemMover->ItemColor : dockyard::ItemColor::Default;
    if (!isDoorPart) return;
    // A gate without its clips still opens and closes, so the level stays winnable; say so
    // once, for the author.
    const std::string block = ItemMover ? ItemMover->Object().name : std::string("?");
    if (!doorPart) {
        platform::Log::Error("Item: " + SceneManagement::LevelFilePrefix() + "the gate tile \"" +
                                 Object().name + "\" of block \"" + block +
                                 "\" has no gate object (doorPart is not set); it opens and "
                                 "closes without one",
                             &Object());
        return;
    }
    const platform::Animation* animation = doorPart->GetComponent<platform::Animation>();
    const std::string name = doorPart->name;
    // Clips are found by the gate object's name: an object called "Gate" needs "Gate" for opening
    // and "Gate Reverse" for closing. PlayGateClip builds the same names, so change both together.
    if (!animation || !animation->HasClip(name) || !animation->HasClip(name + " Reverse"))
        platform::Log::Error("Item: " + SceneManagement::LevelFilePrefix() + "the gate \"" + name +
                                 "\" of block \"" + block + "\" lacks its clips \"" + name +
                                 "\" and \"" + name +
                                 " Reverse\"; it opens and closes without them",
                             &Object());
}

// Applies the current ItemColor to the renderers but does not run by itself when the colour
// changes. Without a VisualManager the old look stays, and empty renderer entries are skipped.
void Item::UpdateColor() {
    VisualManager* visuals = VisualManager::Instance().Get();
    if (!visuals) return;
    platform::AssetRef<platform::Material> material = visuals->GetMaterialByColor(ItemColor);
    for (const platform::Ref<platform::MeshRenderer>& renderer : meshRenderers)
        if (renderer) {
            renderer->material = material;
            // The symbol is set along with the material so the two cannot disagree: Red (2) gives
            // symbol 1, Default gives -1 for none.
            renderer->symbol = SymbolOf(ItemColor);
        }
}

void Item::PlayGateClip(bool opening) {
    if (!doorPart) return;
    if (platform::Animation* animation = doorPart->GetComponent<platform::Animation>())
        animation->Play(opening ? doorPart->name : doorPart->name + " Reverse");
}

platform::Vec3 Item::WayDirection() const {
    const platform::SceneObject& self = Object();
    switch (myWay) {
        case ItemManager::ItemWay::right:
            return self.Right();
        case ItemManager::ItemWay::left:
            return -self.Right();
        case ItemManager::ItemWay::forward:
            return self.Forward();
        case ItemManager::ItemWay::backward:
            return -self.Forward();
    }
    // Reached only if myWay holds a number outside the enum; it then counts as right.
    return self.Right();
}

void Item::ControlWay() {
    platform::SceneObject& self = Object();
    const platform::Vec3 direction = WayDirection();
    if (!isDoorPart) return;
    dockyard::ItemMover* block = ItemMover.Get();
    // A full block leaves its gate as it is: with 4 seats, the check goes on for 3 guests and
    // stops at 4. The cast keeps the comparison signed.
    if (!block || !(block->guestCount < static_cast<int>(block->seatPoses.size()))) return;
    // The grab shut the gates of the block in hand; another block's settle or a landing must
    // not open them while it is held, or passengers would board a boat in the player's hand.
    if (block->IsHeld()) return;

    // Cells lie one unit apart, so a ray of length 1 reaches the neighbour in front and not the
    // one behind it.
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(self.Position(), direction, 1.0f)) {
        if (!hit.collider) continue;
        // Anything hit that is not a cell, such as an obstacle, shuts the gate.
        if (!hit.collider->Object().CompareTag("Grid")) {
            CloseGates();
            continue;
        }
        Grid* cell = hit.collider->Object().GetComponent<Grid>();
        // The ray starts over the tile's own cell, which must not count as the cell in front.
        if (!cell || cell == MyGrid.Get()) continue;
        // Stops a running tween on the gate object so that it does not work against the clip about
        // to play.
        if (doorPart) platform::tween::Kill(*doorPart);
        if (cell->MyItem) {
            CloseGates();
        } else if (!cell->IsFull() && !isOpened) {
            isDoorOpen = true;
            isOpened = true;
            PlayGateClip(true);
        }
    }
}

// Can be called repeatedly: the closing clip plays only if the gate was opened before, while
// isDoorOpen is cleared each time.
void Item::CloseGates() {
    isDoorOpen = false;
    if (isOpened) {
        isOpened = false;
        PlayGateClip(false);
    }
}

}  // namespace dockyard
