// What a level file must hold before it is played: a LevelProperties on its root with the
// board's origin set, a countdown and a board within their bounds (game/solver/BoardLimit.h),
// and positions, scales, colliders and camera values that are finite and within what a board
// of that size could use. The game refuses a level that breaks one, and the level checker
// reports it, by this one rule.
#pragma once

#include <string>
#include <vector>

namespace platform {
class SceneObject;
}

namespace dockyard {

// The largest coordinate, scale, collider extent or camera size a level may hold.
inline constexpr float kMaxCoordinate = 1000;

// Each problem of the level tree under `root`, naming the object by its path of names
// ("\"Level 5\" > \"Boat\": position nan 0 0 is outside -1000 to 1000"); empty when it may
// be played.
std::vector<std::string> AuthoredLevelProblems(const platform::SceneObject& root);

}  // namespace dockyard
