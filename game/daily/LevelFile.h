// A level resource written from a puzzle model: the same scene object tree the level writer
// tool makes from a recipe (board, boats with their tiles, gates and seats, rocks, the queue,
// camera and countdown), as JSON text the scene loader reads. Only integers decide its bytes,
// so the same model gives the same text on every platform.
#pragma once

#include <string>

#include "game/solver/PuzzleModel.h"

namespace dockyard {

class LevelFile {
public:
    // The level's root is named `name`; `par` is stored for the stars, `levelTime` is the
    // countdown in whole seconds.
    static std::string Write(const solver::PuzzleModel& model, int par, int levelTime,
                             const std::string& name);
};

}  // namespace dockyard
