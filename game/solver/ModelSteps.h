// Steps on the puzzle model that every reader of a position shares: the model after the
// dispatch, after one drag, and the key that identifies a position.
#pragma once

#include <string>

#include "game/solver/PuzzleModel.h"
#include "game/solver/Solver.h"

namespace dockyard::solver {

// The model after the dispatch has sent everyone it can: what a player waiting a moment sees.
// Positions that differ only in departures still to come compare equal this way.
PuzzleModel AfterDispatch(const PuzzleModel& model);

// The model after one drag (the block's tiles moved, its gates that looked past the edge shut
// for good), before the dispatch.
PuzzleModel AfterMove(const PuzzleModel& model, const Move& move);

// Identifies a position: blocks' cells, seats left, latched gates and the queue.
std::string PositionKey(const PuzzleModel& model);

}  // namespace dockyard::solver
