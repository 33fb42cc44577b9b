// The level checker and the autoplayer of the main command: both run the real game scene on
// the fixed clock, read each level through the game's own classes and search it with the
// solver.
#pragma once

#include <cstdio>
#include <filesystem>

namespace platform {
class Resources;
}

namespace dockyard {

// Per level: solvable or not, the par, passengers against seats per colour, tiles on no cell,
// gates facing off the board. 0 when every level passes, 1 otherwise (the failing levels are
// named).
int RunCheckLevels(platform::Resources& resources, std::FILE* out);

// Plays every level in order from `prefsFolder` (a fresh one makes level 1 the first) with the
// solver's moves as pointer input on the world, reaching each next level by the win panel's
// NextButton. One line per level; 0 when every level was won.
int RunAutoplay(platform::Resources& resources, const std::filesystem::path& prefsFolder,
                std::FILE* out);

}  // namespace dockyard
