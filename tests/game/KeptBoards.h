// The boards that some look tests were written on: levels 6 and 40 as they shipped before the
// levels were made anew, kept as fixtures (BlueOnEntry: a three-tile boat with one seat and a
// blue boat on the entry cell; LongQueue: 24 passengers, a one-tile boat with three seats and a
// plain tile on the entry cell), so that a new set of levels does not move what they measure.
#pragma once

#include <fstream>
#include <string>

#include "game/ScriptedRun.h"

namespace gamerun {

// Puts the kept board of shipped level `level` (6 or 40) in the run's copy of the levels, in
// place of today's; other levels stay as shipped.
inline void KeepBoardAs(ScriptedRun& run, int level) {
    const char* fixture = level == 6 ? "BlueOnEntry" : level == 40 ? "LongQueue" : nullptr;
    if (!fixture) return;
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/fixtures/" + fixture +
                     ".json");
    std::ofstream(run.Assets() / "Resources" / "LevelData" /
                  ("Level " + std::to_string(level) + ".json"))
        << in.rdbuf();
}

}  // namespace gamerun
