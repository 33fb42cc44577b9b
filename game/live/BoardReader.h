// The current level's board as the game holds it, read into a puzzle model: its size, rocks,
// blocks in the dispatch's order with their tiles on the cells they are linked to, and the
// passenger queue. Shared by the reading of a level at its start and of the position in play,
// which differ only in where a tile with no cell goes and what else they note on the way.
#pragma once

#include <functional>
#include <string>

#include "game/solver/PuzzleModel.h"
#include "platform/core/Ref.h"

namespace dockyard {
class Item;
class ItemMover;
class LevelProperties;
}  // namespace dockyard

namespace dockyard::solver {

// The running game's current level, if any.
LevelProperties* CurrentLevel();

struct BoardHooks {
    // The cell of a tile that no cell holds.
    std::function<platform::Vec2i(const Item&)> unlinked;
    // Told of every block and every tile read, in order.
    std::function<void(const platform::Ref<ItemMover>&)> block;
    std::function<void(const Item&)> tile;
};

// Fills `m` from `level`'s board; the error when the level has no board (nothing read then).
std::string ReadBoard(const LevelProperties& level, PuzzleModel& m, const BoardHooks& hooks);

}  // namespace dockyard::solver
