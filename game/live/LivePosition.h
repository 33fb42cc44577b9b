// The level as it stands while it is played, as a puzzle model: every block on the cells its
// tiles were last settled on, with the seats still free, and the passengers still waiting.
// Passengers on their way keep their reserved seats, so a search from this model sees what is
// left to do from here on.
#pragma once

#include <string>
#include <vector>

#include "game/solver/PuzzleModel.h"
#include "platform/core/Ref.h"

namespace dockyard {
class Grid;
class ItemMover;
}  // namespace dockyard

namespace dockyard::solver {

struct LivePosition {
    PuzzleModel model;
    std::vector<platform::Ref<ItemMover>> blocks;  // the scene block of each model block
    // No block is held, or released and waiting to settle: the links are those of the board.
    bool settled = false;
    std::string error;  // why there is no model
    bool Ok() const { return error.empty(); }
};

LivePosition ReadLivePosition();

// The cell that every block's first tile is linked to, in block order, into `out` (its
// storage reused, so that a per-frame comparison allocates nothing once it has run).
void SettledCells(std::vector<const Grid*>& out);

}  // namespace dockyard::solver
