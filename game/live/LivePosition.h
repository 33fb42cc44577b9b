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

// The model after the dispatch has sent everyone it can: what a player waiting a moment sees.
// Positions that differ only in departures still to come compare equal this way.
PuzzleModel AfterDispatch(const PuzzleModel& model);

// The model after one drag (the block's tiles moved, its gates that looked past the edge shut
// for good), before the dispatch.
PuzzleModel AfterMove(const PuzzleModel& model, const Move& move);

// Identifies a position: blocks' cells, seats left, latched gates and the queue.
std::string PositionKey(const PuzzleModel& model);

}  // namespace dockyard::solver
