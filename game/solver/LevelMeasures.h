// What makes a level worth playing, measured on its model with the solver: how many drags of
// a fewest-drag solution are new ground, how likely a greedy and a random player win anyway,
// and whether every boat takes part.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/solver/PuzzleModel.h"
#include "game/solver/Solver.h"

namespace dockyard::solver {

// The drags of `moves` minus those that return a boat to an offset it already stood at (its
// start included): a queue that alternates colours makes a player shuttle one boat, and those
// returns teach nothing new.
int NetPar(std::span<const Move> moves);

// The level without block `block` and without as many passengers of its colour as it has
// seats, taken from the back of the queue, so that the seats still match.
PuzzleModel WithoutBlock(const PuzzleModel& model, int block);

// The blocks whose removal leaves the level solvable in `par` drags or more: they could go
// without making it easier or breaking it. A removal whose search stops at a limit counts as
// mattering.
std::vector<int> IdleBlocks(const PuzzleModel& model, int par, const SearchBudget& budget);

// Chances of winning within twice par, by sampled plays.
struct PlayerChances {
    double greedy = 0, random = 0;
    int samples = 0;  // plays per player
};
PlayerChances PlayerWinChances(const PuzzleModel& model, int par, int samples);

// What the level checker refuses in an authored level beyond what the search finds: a level
// won before any drag, a boat without a gate, a boat nobody can board (no seats, or no
// passenger of its colour), and seats that no passenger fills. One line each.
std::vector<std::string> AuthoringFaults(const PuzzleModel& model, const LevelReport& report);

}  // namespace dockyard::solver
