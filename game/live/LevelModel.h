// Reads a level that the real game has instantiated and initialised (the board built, every
// block's tiles linked to their cells) into the solver's model: board size, obstacles, the
// blocks in the dispatch's order with their tiles, axes, colours, seats and gates' world
// directions, and the passenger queue. The game's own classes decide every fact, so the model
// sees the level exactly as a player's run does.
#pragma once

#include <optional>
#include <string>

#include "game/solver/PuzzleModel.h"

namespace dockyard::solver {

struct LevelReading {
    std::optional<PuzzleModel> model;
    std::string error;  // why there is no model
};

// True once the current level's blocks have all run their initialisation: tiles linked. The
// first frame it holds comes before the gates' first pass and the first dispatch, so a reading
// then sees the gates as authored and the whole queue.
bool LevelInitialised();

// The current level of the running game scene.
LevelReading ReadLevel();

}  // namespace dockyard::solver
