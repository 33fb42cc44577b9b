/*
 * Reads the position on the board during play as a PuzzleModel and steps such models forward
 * without touching the scene. ReadLivePosition takes the snapshot and says whether the boats have
 * come to rest; AfterDispatch and AfterMove return changed copies, one for waiting passengers
 * boarding and one for a drag. PositionKey turns a model into text, so that positions can be
 * compared. SettledCells is a cheaper look at where the boats are linked, with no model built.
 */
#include "game/solver/LivePosition.h"

#include <cmath>

#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/WaterDrop.h"
#include "game/solver/Solver.h"
#include "platform/core/SceneObject.h"

namespace dockyard::solver {
namespace {

LevelProperties* CurrentLevel() {
    GameLoop* loop = GameLoop::Instance().Get();
    return loop ? loop->GetCurrentLevel().Get() : nullptr;
}

// Leaves `at` as it was when the cell has no Node, so callers may use it only after true.
bool CellOf(const Grid& cell, platform::Vec2i& at) {
    const Node* node = cell.Object().GetComponent<Node>();
    if (!node) return false;
    at = {node->gridX, node->gridY};
    return true;
}

// A tile stands where its link says once its block has settled there.
bool OnItsCell(const Item& tile) {
    const Grid* cell = tile.MyGrid.Get();
    if (!cell) return true;  // never linked: it does not move with its block anyway
    // Height is ignored: a tile 0.005 off along x still counts as settled, one 0.02 off does not.
    const platform::Vec3 d = tile.Object().Position() - cell->Object().Position();
    return std::fabs(d.x) < 0.01f && std::fabs(d.z) < 0.01f;
}

}  // namespace

// On an error the model is still empty and `settled` has not been worked out, so `error` has to be
// looked at first.
LivePosition ReadLivePosition() {
    LivePosition live;
    LevelProperties* level = CurrentLevel();
    GridManager* grids = GridManager::Instance().Get();
    if (!level) {
        live.error = "the scene has no level";
        return live;
    }
    if (!grids) {
        live.error = "level \"" + level->Object().name + "\" has no board";
        return live;
    }
    PuzzleModel& m = live.model;
    m.name = level->Object().name;
    m.sizeX = level->GridSize.x;
    m.sizeY = level->GridSize.y;
    for (const platform::Ref<Grid>& cell : grids->Grids) {
        platform::Vec2i at;
        if (cell && cell->isBlocked && CellOf(*cell, at)) m.obstacles.push_back(at);
    }
    // Holds until one boat disproves it; the model is filled in either way, from the links and not
    // from where the tiles are drawn.
    live.settled = true;
    for (const platform::Ref<ItemMover>& moverRef : level->LevelBuckets) {
        const ItemMover* mover = moverRef.Get();
        if (!mover) continue;
        // A held boat may stand exactly on its cells, so the tile check further down would not
        // notice it.
        if (mover->IsSelected() || mover->IsDragging()) live.settled = false;
        Block b;
        b.name = mover->Object().name;
        b.axis = mover->directionX ? Axis::X : Axis::Z;
        b.colour = static_cast<int>(mover->ItemColor);
        b.seats = static_cast<int>(mover->seatPoses.size()) - mover->guestCount;
        for (const platform::Ref<Item>& tileRef : mover->Items) {
            const Item* item = tileRef.Get();
            if (!item) continue;
            Tile t;
            const Grid* linked = item->MyGrid.Get();
            platform::Vec2i at;
            if (linked && CellOf(*linked, at)) {
                t.cell = at;
            } else {
                // Never linked: off the board as far as the solver is concerned.
                t.cell = {-1, -1};
            }
            if (!OnItsCell(*item)) live.settled = false;
            t.gate = item->isDoorPart;
            t.facing = DirectionFromWorld(item->WayDirection());
            // Only a gate looking past the edge keeps this state; it is shut for good once its
            // boat has been grabbed, and the game's gate stays so.
            t.open = item->isDoorOpen;
            b.tiles.push_back(t);
        }
        m.blocks.push_back(std::move(b));
        // Pushed together with the model's block, so that `blocks[i]` is the scene object of
        // `model.blocks[i]` even when null entries were skipped.
        live.blocks.push_back(moverRef);
    }
    for (const platform::Ref<WaterDrop>& drop : level->LevelWaterDrops)
        if (drop) m.queue.push_back(static_cast<int>(drop->Color));
    return live;
}

// Gives one entry per element of LevelBuckets, null ones included, so the indices follow that list
// and not LivePosition's blocks. The cell is that of the boat's first existing tile, and is null
// when that tile has no link. The pointers are borrowed from the scene.
void SettledCells(std::vector<const Grid*>& out) {
    out.clear();
    LevelProperties* level = CurrentLevel();
    if (!level) return;
    for (const platform::Ref<ItemMover>& mover : level->LevelBuckets) {
        const Grid* cell = nullptr;
        if (mover)
            for (const platform::Ref<Item>& tile : mover->Items)
                if (tile) {
                    cell = tile->MyGrid.Get();
                    break;
                }
        out.push_back(cell);
    }
}

// Replays no drags at all, so the first group of departures is what leaves from the position as
// given. With no departures the copy comes back unchanged.
PuzzleModel AfterDispatch(const PuzzleModel& model) {
    PuzzleModel next = model;
    Solver solver(model);
    const ReplayResult played = solver.Replay({});
    if (played.departures.empty()) return next;
    std::size_t sent = 0;
    // Each departure takes one seat and one passenger from the front: three departures, two of
    // them to a boat with 4 seats, leave that boat 2 and shorten a queue of 10 to 7.
    for (const Departure& d : played.departures.front()) {
        Block& b = next.blocks[static_cast<std::size_t>(d.block)];
        --b.seats;
        ++sent;
    }
    next.queue.erase(next.queue.begin(), next.queue.begin() + static_cast<std::ptrdiff_t>(sent));
    return next;
}

// Does not check that the way is free; the drag must be a legal one. Seats and queue stay as they
// were until AfterDispatch is applied.
PuzzleModel AfterMove(const PuzzleModel& model, const Move& move) {
    PuzzleModel next = model;
    if (move.block < 0 || move.block >= static_cast<int>(next.blocks.size())) return next;
    Block& b = next.blocks[static_cast<std::size_t>(move.block)];
    const platform::Vec2i step = StepOf(move.direction);
    for (Tile& t : b.tiles) {
        // A negative x marks a tile without a cell. Shifting it could bring it onto the board: 2
        // steps along x would turn (-1, -1) into (1, -1).
        if (t.cell.x >= 0)
            t.cell = {t.cell.x + step.x * move.steps, t.cell.y + step.y * move.steps};
        // A grab shuts the boat's gates; one that looks past the edge stays shut for good.
        t.open = false;
    }
    return next;
}

// Leaves out the board size, obstacles and colours of the boats, so keys compare only within one
// level. A boat with 2 seats and one plain tile at (3, 4), before a queue of 1 and 0, gives
// "2,3,4,|1,0,".
std::string PositionKey(const PuzzleModel& model) {
    std::string key;
    // The comma after each number keeps 1 then 12 apart from 11 then 2.
    const auto put = [&key](int v) {
        key += std::to_string(v);
        key += ',';
    };
    for (const Block& b : model.blocks) {
        put(b.seats);
        for (const Tile& t : b.tiles) {
            put(t.cell.x);
            put(t.cell.y);
            // Only a gate looking past the edge keeps its own state; the others follow the
            // cell in front of them.
            const platform::Vec2i front{t.cell.x + StepOf(t.facing).x,
                                        t.cell.y + StepOf(t.facing).y};
            if (t.gate && !model.OnBoard(front)) put(t.open ? 1 : 0);
        }
        key += '|';
    }
    for (const int c : model.queue) put(c);
    return key;
}

}  // namespace dockyard::solver
