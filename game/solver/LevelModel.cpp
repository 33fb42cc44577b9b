/*
 * Turns the level loaded in the scene into a PuzzleModel for the solver. LevelInitialised tells
 * whether the level's boats have all reached the ItemManager's list. ReadLevel copies the board
 * size, blocked cells, boats and waiting passengers out of the scene objects, and hands back
 * either the whole model or a message saying why there is none. Both only read the scene, through
 * the GameLoop, GridManager and ItemManager singletons, which may be absent.
 */
#include "game/solver/LevelModel.h"

#include <algorithm>
#include <cmath>

#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"

namespace dockyard::solver {

namespace {

LevelProperties* CurrentLevel() {
    GameLoop* loop = GameLoop::Instance().Get();
    return loop ? loop->GetCurrentLevel().Get() : nullptr;
}

}  // namespace

// Null entries are passed over and a level without boats counts as initialised; with no level or
// no ItemManager the answer is false.
bool LevelInitialised() {
    LevelProperties* level = CurrentLevel();
    ItemManager* items = ItemManager::Instance().Get();
    if (!level || !items) return false;
    for (const platform::Ref<ItemMover>& block : level->LevelBuckets)
        if (block && std::find(items->moverList.begin(), items->moverList.end(), block) ==
                         items->moverList.end())
            return false;
    return true;
}

LevelReading ReadLevel() {
    LevelProperties* level = CurrentLevel();
    GridManager* grids = GridManager::Instance().Get();
    if (!level) return {std::nullopt, "the scene has no level"};
    if (!grids || !level->GridSpawnPoint)
        return {std::nullopt, "level \"" + level->Object().name + "\" has no board"};
    PuzzleModel m;
    m.name = level->Object().name;
    m.sizeX = level->GridSize.x;
    m.sizeY = level->GridSize.y;
    const platform::Vec3 origin = level->GridSpawnPoint->Position();

    const auto cellOf = [](const Grid& cell) -> std::optional<platform::Vec2i> {
        const Node* node = cell.Object().GetComponent<Node>();
        if (!node) return std::nullopt;
        return platform::Vec2i{node->gridX, node->gridY};
    };
    // The model's size must be set before this, as the model itself is asked for its entry cell. A
    // level with no entry cell linked goes unchecked, while an entry cell without a Node is
    // refused.
    if (Grid* entry = level->EnterGrid.Get()) {
        const std::optional<platform::Vec2i> at = cellOf(*entry);
        if (!at || !(*at == m.EntryCell()))
            return {std::nullopt, "level \"" + m.name + "\": the entry cell is not where the " +
                                      "model expects it"};
    }
    for (const platform::Ref<Grid>& cell : grids->Grids)
        if (cell && cell->isBlocked)
            if (const std::optional<platform::Vec2i> at = cellOf(*cell)) m.obstacles.push_back(*at);

    for (const platform::Ref<ItemMover>& moverRef : level->LevelBuckets) {
        const ItemMover* mover = moverRef.Get();
        // A null entry adds no block, so a block's index in the model can be lower than its place
        // in LevelBuckets.
        if (!mover) continue;
        Block b;
        b.name = mover->Object().name;
        b.axis = mover->directionX ? Axis::X : Axis::Z;
        b.colour = static_cast<int>(mover->ItemColor);
        // Seats still free: 6 seat poses with 2 guests already aboard give 4.
        b.seats = static_cast<int>(mover->seatPoses.size()) - mover->guestCount;
        for (const platform::Ref<Item>& tileRef : mover->Items) {
            const Item* item = tileRef.Get();
            if (!item) continue;
            Tile t;
            const Grid* linked = item->MyGrid.Get();
            const std::optional<platform::Vec2i> at = linked ? cellOf(*linked) : std::nullopt;
            const platform::Vec3 p = item->Object().Position();
            if (at) {
                t.cell = *at;
            } else if (const std::optional<platform::Vec2i> under = m.CellUnder(p, origin, 0.25f)) {
                t.cell = *under;  // unlinked: the cell was taken; the solver says so
            } else {
                // Last resort, the nearest cell by rounding, with one world unit to a cell and
                // world z as the board's y: 2.6 from the origin gives 3. The result may lie off
                // the board.
                t.cell = {int(std::lround(p.x - origin.x)), int(std::lround(p.z - origin.z))};
            }
            t.gate = item->isDoorPart;
            t.facing = DirectionFromWorld(item->WayDirection());
            // Read before the gates' first pass, so still as authored.
            t.open = item->isDoorOpen;
            b.tiles.push_back(t);
        }
        m.blocks.push_back(std::move(b));
    }
    // The list's order becomes the queue's, front first, with colours as the same plain numbers
    // the blocks carry.
    for (const platform::Ref<WaterDrop>& drop : level->LevelWaterDrops)
        if (drop) m.queue.push_back(static_cast<int>(drop->Color));
    return {std::move(m), {}};
}

}  // namespace dockyard::solver
