// A block: a boat of tiles that the player drags along its one axis, one cell at a time, and
// that settles onto the cells beneath it on release. Passengers take its seats; when the last
// one is taken its gates close and its top pops up.
#pragma once

#include <vector>

#include "game/base/ItemColor.h"
#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
struct RaycastHit;
}  // namespace platform

namespace dockyard {

class Grid;
class Item;
class MoveFeedback;

class ItemMover : public platform::Component {
public:
    bool IsBusy = false;
    std::vector<platform::Ref<Item>> Items;
    dockyard::ItemColor ItemColor = dockyard::ItemColor::Default;
    int guestCount = 0;
    std::vector<platform::Ref<platform::SceneObject>> seatPoses;
    platform::Ref<platform::SceneObject> boat;
    platform::Ref<platform::SceneObject> boatTop;
    platform::Ref<platform::SceneObject> boatPos;
    float gridSize = 1;
    bool directionX = true;

    void Init();
    void Select();
    void UnSelect();
    void Check();
    bool IsSnapped() const;
    void SetMover();
    float SnapValue(float currentValue, float targetValue) const;
    void ControlWays();
    bool Contains(dockyard::ItemColor color) const;
    platform::Routine CompleteBoat();

    bool IsSelected() const { return _selected; }
    bool IsDragging() const { return isDragging; }
    // In the player's hand: grabbed and not yet released. A held block keeps its gates shut
    // and is never a passenger's target, so it cannot turn busy under the finger.
    bool IsHeld() const { return isDragging; }
    platform::Vec3 LastPosition() const { return lastPosition; }
    // Released, its settle still to come.
    bool IsSettling() const { return settling; }
    // Where the block stood when its last drag began.
    platform::Vec3 DragFrom() const { return dragFrom; }
    // Raised at the end of every settle, after the board-changed step.
    platform::Action<> OnSettled;
    // Slides the block along its axis to `target`, whole cells away, as a drag there and a
    // release would, and settles it at once. False, and nothing changed, when the block is in
    // hand, busy or settling, or a cell on the way is not free for it.
    bool SlideTo(platform::Vec3 target);
    // The completion has begun and its top is still to show.
    bool IsClosing() const { return closing && closedAt < 0; }
    // The game time at which the completion closed the gates and showed the top; -1 before.
    double ClosedAt() const { return closedAt; }

    static void Describe(platform::ClassBuilder<ItemMover>& c);

protected:
    void Update() override;
    void OnPointerPress() override { Select(); }
    void OnPointerRelease() override { UnSelect(); }

private:
    // The cell under a tile: on the cell layers within 0.25 at initialisation, on any layer
    // within 0.1 for the snap test and the settle.
    static Grid* CellAtInit(const Item& tile);
    static Grid* CellUnder(const Item& tile);
    bool Usable(const Grid& cell) const;
    // The knock and nudge of a push from the last counted position by `push`.
    void Bump(platform::Vec3 push);
    // The camera ray through the pointer, all layers.
    bool PointerHit(platform::RaycastHit& hit) const;

    bool _selected = false;
    platform::Vec3 offset;
    bool isDragging = false;
    platform::Vec3 lastPosition;
    platform::Vec3 oldPos;
    platform::Vec3 newPos;
    // This push has knocked already.
    bool bumped = false;
    platform::Ref<MoveFeedback> feedback;
    bool settling = false;
    platform::Vec3 dragFrom;
    bool closing = false;
    double closedAt = -1;
};

}  // namespace dockyard
