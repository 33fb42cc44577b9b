#include "game/live/LivePosition.h"

#include <cmath>

#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/live/BoardReader.h"
#include "game/solver/Solver.h"
#include "platform/core/SceneObject.h"

namespace dockyard::solver {
namespace {

// A tile stands where its link says once its block has settled there.
bool OnItsCell(const Item& tile) {
    const Grid* cell = tile.MyGrid.Get();
    if (!cell) return true;  // never linked: it does not move with its block anyway
    const platform::Vec3 d = tile.Object().Position() - cell->Object().Position();
    return std::fabs(d.x) < 0.01f && std::fabs(d.z) < 0.01f;
}

}  // namespace

LivePosition ReadLivePosition() {
    LivePosition live;
    LevelProperties* level = CurrentLevel();
    if (!level) {
        live.error = "the scene has no level";
        return live;
    }
    live.settled = true;
    BoardHooks hooks;
    // Never linked: off the board as far as the solver is concerned.
    hooks.unlinked = [](const Item&) { return platform::Vec2i{-1, -1}; };
    hooks.block = [&](const platform::Ref<ItemMover>& mover) {
        if (mover->IsSelected() || mover->IsDragging()) live.settled = false;
        live.blocks.push_back(mover);
    };
    hooks.tile = [&](const Item& tile) {
        if (!OnItsCell(tile)) live.settled = false;
    };
    live.error = ReadBoard(*level, live.model, hooks);
    if (!live.error.empty()) {
        live.model = {};
        live.blocks.clear();
        live.settled = false;
    }
    return live;
}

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

PuzzleModel AfterDispatch(const PuzzleModel& model) {
    PuzzleModel next = model;
    Solver solver(model);
    const ReplayResult played = solver.Replay({});
    if (played.departures.empty()) return next;
    std::size_t sent = 0;
    for (const Departure& d : played.departures.front()) {
        Block& b = next.blocks[static_cast<std::size_t>(d.block)];
        --b.seats;
        ++sent;
    }
    next.queue.erase(next.queue.begin(), next.queue.begin() + static_cast<std::ptrdiff_t>(sent));
    return next;
}

PuzzleModel AfterMove(const PuzzleModel& model, const Move& move) {
    PuzzleModel next = model;
    if (move.block < 0 || move.block >= static_cast<int>(next.blocks.size())) return next;
    Block& b = next.blocks[static_cast<std::size_t>(move.block)];
    const platform::Vec2i step = StepOf(move.direction);
    for (Tile& t : b.tiles) {
        if (t.cell.x >= 0)
            t.cell = {t.cell.x + step.x * move.steps, t.cell.y + step.y * move.steps};
        // A grab shuts the boat's gates; one that looks past the edge stays shut for good.
        t.open = false;
    }
    return next;
}

std::string PositionKey(const PuzzleModel& model) {
    std::string key;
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
