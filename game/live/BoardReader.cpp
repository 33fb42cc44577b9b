/*
 * Copies the running board into a PuzzleModel in one pass: size, blocked cells, blocks with their
 * tiles, then the queue's colours. Cells come from GridManager, blocks and drops from the level,
 * and BoardHooks lets each caller watch or place tiles its own way. ReadBoard appends to the
 * model's lists without clearing them, so it needs a fresh model.
 */
#include "game/live/BoardReader.h"

#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"

namespace dockyard::solver {

namespace {

// On false `at` is left untouched, so test the result before using it.
bool CellOf(const Grid& cell, platform::Vec2i& at) {
    const Node* node = cell.Object().GetComponent<Node>();
    if (!node) return false;
    at = {node->gridX, node->gridY};
    return true;
}

}  // namespace

LevelProperties* CurrentLevel() {
    GameLoop* loop = GameLoop::Instance().Get();
    return loop ? loop->GetCurrentLevel().Get() : nullptr;
}

// `hooks.unlinked` must be set, since it is called without a test; the other two hooks may be
// empty.
std::string ReadBoard(const LevelProperties& level, PuzzleModel& m, const BoardHooks& hooks) {
    GridManager* grids = GridManager::Instance().Get();
    if (!grids) return "level \"" + level.Object().name + "\" has no board";
    m.name = level.Object().name;
    m.sizeX = level.GridSize.x;
    m.sizeY = level.GridSize.y;
    for (const platform::Ref<Grid>& cell : grids->Grids) {
        platform::Vec2i at;
        if (cell && cell->isBlocked && CellOf(*cell, at)) m.obstacles.push_back(at);
    }
    for (const platform::Ref<ItemMover>& moverRef : level.LevelBuckets) {
        const ItemMover* mover = moverRef.Get();
        // A null entry reaches neither the hook nor the model, so the n-th call of `hooks.block`
        // belongs to `m.blocks[n]`.
        if (!mover) continue;
        if (hooks.block) hooks.block(moverRef);
        Block b;
        b.name = mover->Object().name;
        b.axis = mover->directionX ? Axis::X : Axis::Z;
        b.colour = static_cast<int>(mover->ItemColor);
        // Seats still free: 4 seat poses with 1 guest give 3. The cast keeps the subtraction
        // signed.
        b.seats = static_cast<int>(mover->seatPoses.size()) - mover->guestCount;
        for (const platform::Ref<Item>& tileRef : mover->Items) {
            const Item* item = tileRef.Get();
            if (!item) continue;
            if (hooks.tile) hooks.tile(*item);
            Tile t;
            const Grid* linked = item->MyGrid.Get();
            platform::Vec2i at;
            // The hook is asked when the tile has no link, and also when the linked cell has no
            // Node.
            t.cell = linked && CellOf(*linked, at) ? at : hooks.unlinked(*item);
            t.gate = item->isDoorPart;
            t.facing = DirectionFromWorld(item->WayDirection());
            // Only a gate looking past the edge keeps this state: as authored until its boat is
            // first grabbed, shut for good from then on, as the game's gate stays.
            t.open = item->isDoorOpen;
            b.tiles.push_back(t);
        }
        m.blocks.push_back(std::move(b));
    }
    for (const platform::Ref<WaterDrop>& drop : level.LevelWaterDrops)
        if (drop) m.queue.push_back(static_cast<int>(drop->Color));
    return {};
}

}  // namespace dockyard::solver
