/*
 * Decides when a level is ready to be read and reads it into a PuzzleModel. ReadLevel does not
 * call LevelInitialised itself, so the caller has to wait for it. ReadBoard does the copying, with
 * a hook from here that places tiles without a cell by their world position.
 */
#include "game/live/LevelModel.h"

#include <algorithm>
#include <cmath>

#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/live/BoardReader.h"
#include "game/passengers/Node.h"
#include "platform/core/SceneObject.h"

namespace dockyard::solver {

// A block counts as initialised once ItemManager's moverList holds it. Null entries are ignored,
// so a level without blocks is ready as soon as it and the ItemManager exist.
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
    if (!level) return {std::nullopt, "the scene has no level"};
    if (!GridManager::Instance().Get() || !level->GridSpawnPoint)
        return {std::nullopt, "level \"" + level->Object().name + "\" has no board"};
    PuzzleModel m;
    // ReadBoard writes the same size later; it is set here so that the model has it when EntryCell
    // is called.
    m.sizeX = level->GridSize.x;
    m.sizeY = level->GridSize.y;
    if (Grid* entry = level->EnterGrid.Get()) {
        const Node* node = entry->Object().GetComponent<Node>();
        if (!node || !(platform::Vec2i{node->gridX, node->gridY} == m.EntryCell()))
            return {std::nullopt, "level \"" + level->Object().name +
                                      "\": the entry cell is not where the model expects it"};
    }
    const platform::Vec3 origin = level->GridSpawnPoint->Position();
    BoardHooks hooks;
    hooks.unlinked = [&](const Item& item) {
        const platform::Vec3 p = item.Object().Position();
        // The cell was taken by another tile or a rock: the solver says so.
        if (const std::optional<platform::Vec2i> under = m.CellUnder(p, origin, 0.25f))
            return *under;
        // Rounds the offset from the origin to whole cells, world z becoming the cell's y: x 3.4
        // with origin 1 gives 2. The result may lie off the board, for example -1.
        return platform::Vec2i{int(std::lround(p.x - origin.x)), int(std::lround(p.z - origin.z))};
    };
    // Read before the gates' first pass, so the gates are still as authored.
    std::string error = ReadBoard(*level, m, hooks);
    if (!error.empty()) return {std::nullopt, std::move(error)};
    return {std::move(m), {}};
}

}  // namespace dockyard::solver
