/*
 * Steps a block of tiles along one axis under the pointer and ties its tiles to the grid cells
 * beneath. Init links the tiles to their starting cells; after that Update moves the block during
 * a drag and keeps in lastPosition the last place where IsSnapped held. A release goes through
 * UnSelect, then Check, then SetMover, which relinks tiles and cells and tells the board. SlideTo
 * makes the same trip from code. The boat model is a separate object that follows by tweens.
 */
#include "game/board/ItemMover.h"

#include <algorithm>
#include <cmath>

#include "game/base/FirstLaunch.h"
#include "game/base/LayerManager.h"
#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/board/MoveFeedback.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/services/AudioManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"
#include "platform/input/Input.h"
#include "platform/media/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {
namespace {

// Positions closer than about 1e-5 count as equal, as the engine's vector comparison has it.
bool Differs(platform::Vec3 a, platform::Vec3 b) {
    return (a - b).SqrLength() >= 1e-10f;
}

Grid* FirstCell(const std::vector<platform::Collider*>& colliders) {
    for (platform::Collider* c : colliders)
        if (Grid* cell = c->Object().GetComponent<Grid>()) return cell;
    return nullptr;
}

void PlayClick() {
    if (AudioManager* audio = AudioManager::Instance().Get())
        audio->PlaySound(audio->ClickReleaseSound, 1, platform::Random::Range(1.2f, 1.3f));
}

}  // namespace

void ItemMover::Describe(platform::ClassBuilder<ItemMover>& c) {
    c.Field("IsBusy", &ItemMover::IsBusy)
        .Field("ItemColor", &ItemMover::ItemColor)
        .Field("guestCount", &ItemMover::guestCount)
        .Field("seatPoses", &ItemMover::seatPoses)
        .Field("boat", &ItemMover::boat)
        .Field("boatTop", &ItemMover::boatTop)
        .Field("boatPos", &ItemMover::boatPos)
        .Field("gridSize", &ItemMover::gridSize)
        .Field("directionX", &ItemMover::directionX);
    c.Operation("Init", &ItemMover::Init)
        .Operation("Check", &ItemMover::Check)
        .Operation("SetMover", &ItemMover::SetMover)
        .Operation("ControlWays", &ItemMover::ControlWays)
        .Operation("Select", &ItemMover::Select)
        .Operation("UnSelect", &ItemMover::UnSelect);
}

Grid* ItemMover::CellAtInit(const Item& tile) {
    platform::LayerMask cells = platform::LayerMask::All();
    if (LayerManager* layers = LayerManager::Instance().Get()) cells = layers->GridLayer;
    return FirstCell(platform::Physics::OverlapSphere(tile.Object().Position(), 0.25f, cells));
}

Grid* ItemMover::CellUnder(const Item& tile) {
    return FirstCell(platform::Physics::OverlapSphere(tile.Object().Position(), 0.1f));
}

// A cell held by one of the block's own tiles counts as free, since links are renewed at the
// settle and not during the drag. A block linked to cells 1 and 2 could not otherwise step to 2
// and 3, because cell 2 still holds its own second tile.
bool ItemMover::Usable(const Grid& cell) const {
    return !cell.IsFull() || std::find(Items.begin(), Items.end(), cell.MyItem) != Items.end();
}

void ItemMover::Init() {
    // Once detached, the model stays put while the block jumps from cell to cell; the tweens
    // towards boatPos are what bring it along.
    if (boat) boat->SetParent(nullptr, true);
    if (ItemManager* items = ItemManager::Instance().Get())
        items->moverList.push_back(platform::Ref<ItemMover>(this));
    std::vector<Item*> tiles = Object().GetComponentsInChildren<Item>();
    Items.assign(tiles.begin(), tiles.end());
    lastPosition = Object().Position();
    feedback = platform::Ref<MoveFeedback>(MoveFeedback::Find());
    for (Item* tile : tiles) {
        tile->ItemMover = platform::Ref<ItemMover>(this);
        tile->UpdateColor();
    }
    for (Item* tile : tiles) {
        Grid* cell = CellAtInit(*tile);
        if (!cell) {
            // Every authored tile lies on a cell; one that does not stays unlinked.
            platform::Log::Error("ItemMover: " + SceneManagement::LevelFilePrefix() + "tile \"" +
                                     tile->Object().name + "\" of block \"" + Object().name +
                                     "\" touches no cell",
                                 &tile->Object());
            continue;
        }
        if (!cell->IsFull()) cell->SetItem(*tile);
    }
    if (GameLoop* loop = GameLoop::Instance().Get()) loop->CheckItems();
    if (boat && boatPos) platform::tween::Move(*boat, boatPos->Position(), 0.1f);
}

void ItemMover::Select() {
    GameManager* game = GameManager::Instance().Get();
    if (game && game->GameStatus == GameStatus::Playing && !IsBusy && !_selected) _selected = true;
}

// Puts the block back on its last accepted place, which undoes a step into an obstacle, and leaves
// the settle to Check 0.1 seconds later. During that gap `settling` makes SlideTo refuse.
void ItemMover::UnSelect() {
    if (IsBusy || !_selected) return;
    _selected = false;
    settling = true;
    Object().SetPosition(lastPosition);
    Invoke("Check", 0.1f);
}

// Advances by at most one gridSize per call, so a fast pointer cannot carry the block over a cell
// in one frame. With gridSize 1 and a value of 2, a target of 4.3 gives 3, then 4 on the next
// call, and then stays at 4 because only 0.3 is left.
float ItemMover::SnapValue(float currentValue, float targetValue) const {
    const float difference = targetValue - currentValue;
    if (std::fabs(difference) >= gridSize)
        return currentValue + (difference > 0 ? 1.0f : -1.0f) * gridSize;
    return currentValue;
}

bool ItemMover::PointerHit(platform::RaycastHit& hit) const {
    platform::Camera* camera = platform::Camera::Main();
    if (!camera) return false;
    const platform::Ray ray = camera->ScreenPointToRay(platform::Input::PointerPosition());
    return platform::Physics::Raycast(ray.origin, ray.direction, hit);
}

void ItemMover::Update() {
    if (IsBusy) return;
    platform::RaycastHit hit;
    if (platform::Input::PointerDown() && PointerHit(hit) && hit.object == &Object()) {
        oldPos = Object().Position();
        dragFrom = lastPosition;
        // Added back to the hit point on each move, so a grab off centre does not pull the block.
        // Grabbed at x = 3.4 with the block at 3, the offset is -0.4, and a pointer at 4.5 aims
        // the block at 4.1.
        offset = Object().Position() - hit.point;
        isDragging = true;
        bumped = false;
        for (const platform::Ref<Item>& tile : Items)
            if (tile) tile->CloseGates();
        PlayClick();
    }
    if (platform::Input::PointerUp()) {
        isDragging = false;
        return;
    }
    if (!isDragging || !PointerHit(hit)) return;
    const platform::Vec3 h = hit.point;
    platform::Vec3 c = Object().Position();
    if (directionX)
        c.x = SnapValue(c.x, h.x + offset.x);
    else
        c.z = SnapValue(c.z, h.z + offset.z);
    // The block itself moves even when the new place turns out to be blocked. The place is
    // accepted only further down, once IsSnapped agrees, and until then the detached model does
    // not follow.
    Object().SetPosition(c);
    newPos = c;
    // One cell of the board's pitch from the last counted position, whatever gridSize is.
    const float along =
        directionX ? std::fabs(newPos.x - oldPos.x) : std::fabs(newPos.z - oldPos.z);
    if (!Differs(newPos, oldPos)) {
        bumped = false;  // back at the last counted place: the next push knocks again
        return;
    }
    if (along != 1.0f) return;
    if (!IsSnapped()) {
        // A push against what stops the block: one knock per push, however long it lasts.
        if (!bumped) Bump(newPos - oldPos);
        bumped = true;
        return;
    }
    bumped = false;
    oldPos = newPos;
    lastPosition = Object().Position();
    if (boat) platform::tween::Kill(*boat);
    platform::Haptics::LightImpact();
    if (feedback) feedback->Step();
    if (boat && boatPos) platform::tween::Move(*boat, boatPos->Position(), 0.2f);
}

// The block already stands on the refused place when this runs, so boatPos is shifted back by the
// refused step. With the block at x = 5, lastPosition at 4 and boatPos at 5.2, the rest is 4.2.
void ItemMover::Bump(platform::Vec3 push) {
    if (!feedback || !boat || !boatPos) return;
    // Where the model rests: boatPos as it stands with the block at its last counted place.
    const platform::Vec3 rest = boatPos->Position() - Object().Position() + lastPosition;
    feedback->Bump(*boat, rest, push.Normalized());
}

// A dead tile, or one with no cell beneath it, is skipped without being counted, so the count
// falls short: three entries with one off the board give 2 against 3, and false. An empty list
// gives true.
bool ItemMover::IsSnapped() const {
    std::size_t count = 0;
    for (const platform::Ref<Item>& tileRef : Items) {
        const Item* tile = tileRef.Get();
        if (!tile) continue;
        Grid* cell = CellUnder(*tile);
        if (!cell) continue;
        if (!Usable(*cell)) return false;
        ++count;
    }
    return count == Items.size();
}

// Clears `settling` even when the block does not fit, so that SlideTo is open again; the links
// then stay as they were and OnSettled is not raised.
void ItemMover::Check() {
    settling = false;
    if (IsSnapped()) SetMover();
}

bool ItemMover::SlideTo(platform::Vec3 target) {
    if (IsBusy || _selected || isDragging || settling) return false;
    const platform::Vec3 from = lastPosition;
    const platform::Vec3 way = target - from;
    const float along = directionX ? way.x : way.z;
    const float across = directionX ? way.z : way.x;
    const float cells = std::round(std::fabs(along));
    // The distance must be a whole number of units along the axis, within 1e-4, with no drift on
    // the other two axes. A way of 3 passes with three cells; 2.5 rounds to 3, is 0.5 off and is
    // refused; 0.4 rounds to 0 and is refused.
    if (cells < 1 || std::fabs(std::fabs(along) - cells) > 1e-4f || std::fabs(across) > 1e-4f ||
        std::fabs(way.y) > 1e-4f)
        return false;
    // Cell by cell, as a drag goes: a slide cannot pass what a drag could not.
    const platform::Vec3 step = way * (1.0f / cells);
    for (int k = 1; k <= static_cast<int>(cells); ++k) {
        Object().SetPosition(from + step * static_cast<float>(k));
        if (!IsSnapped()) {
            Object().SetPosition(from);
            return false;
        }
    }
    // Sets the exact target, since the last multiple of `step` may differ from it by rounding.
    Object().SetPosition(target);
    dragFrom = from;
    lastPosition = target;
    oldPos = target;
    if (boat) platform::tween::Kill(*boat);
    platform::Haptics::LightImpact();
    if (boat && boatPos) platform::tween::Move(*boat, boatPos->Position(), 0.2f);
    SetMover();
    return true;
}

// Works in two passes: first every tile is unlinked and its new cell looked up, then the tiles are
// placed. In a single pass, tiles A and B moving from cells 1 and 2 to 2 and 3 would go wrong: A
// would take cell 2, and B's unlinking would then clear it. A dead tile adds a null cell so that
// both lists keep the same index.
void ItemMover::SetMover() {
    std::vector<Grid*> cells;
    for (const platform::Ref<Item>& tile : Items) {
        if (!tile) {
            cells.push_back(nullptr);
            continue;
        }
        if (Grid* linked = tile->MyGrid.Get()) linked->MyItem.Reset();
        tile->MyGrid.Reset();
        cells.push_back(CellUnder(*tile));
    }
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i] && cells[i]) cells[i]->SetItem(*Items[i]);
    // The lesson's drag stage follows its menu stage: the settle ends the one that shows the drag.
    if (TutorialManager::Instance.Live() && !TutorialManager::Instance->AllTutorialsCompleted())
        TutorialManager::Instance->StageCompleted(first_launch::kTutorial,
                                                  first_launch::kDragStage);
    PlayClick();
    if (ItemManager* items = ItemManager::Instance().Get()) items->ControlWays();
    if (GameLoop* loop = GameLoop::Instance().Get()) loop->CheckItems();
    OnSettled.Invoke();
}

void ItemMover::ControlWays() {
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Item* tile = Items[i].Get()) tile->ControlWay();
}

// A busy or held block answers false whatever its tiles show. The colours compared are those of
// the single tiles, not the block's own ItemColor.
bool ItemMover::Contains(dockyard::ItemColor color) const {
    if (IsBusy || IsHeld()) return false;
    for (const platform::Ref<Item>& tile : Items)
        if (tile && tile->ItemColor == color) return true;
    return false;
}

platform::Routine ItemMover::CompleteBoat() {
    closing = true;
    co_await platform::WaitSeconds(0.4);
    for (const platform::Ref<Item>& tile : Items)
        if (tile) tile->CloseGates();
    // Recorded before the test for a top, so that a boat without one also leaves the closing
    // state.
    closedAt = platform::Engine::Current().GetClock().Time();
    if (!boatTop) co_return;
    // Shrunk before it is switched on, so that it does not show at full size first. It then grows
    // to 1.1 and falls back to 1, in 0.1 seconds each.
    boatTop->SetLocalScale(platform::Vec3::Zero());
    boatTop->SetActive(true);
    platform::Ref<platform::SceneObject> top = boatTop;
    platform::tween::Scale(*boatTop, 1.1f, 0.1f).OnComplete([top] {
        if (top) platform::tween::Scale(*top, 1.0f, 0.1f);
    });
}

}  // namespace dockyard
