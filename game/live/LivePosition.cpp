#include "game/live/LivePosition.h"

#include <cmath>

#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/live/BoardReader.h"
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

}  // namespace dockyard::solver
