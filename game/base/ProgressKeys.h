// The preference store's key for a level's best stars, shared by the stars that write it and
// the level progression, which reads it to tell a returning player from a first launch.
#pragma once

#include <string>

namespace dockyard {

// "stars_N": 0 to 3.
inline std::string StarsKey(int levelNumber) {
    return "stars_" + std::to_string(levelNumber);
}

}  // namespace dockyard
