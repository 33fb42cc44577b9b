// The largest board a level may ask for, and the longest countdown: one rule for the game,
// which refuses a level past either, and for the level checker.
//
// The largest board a level may ask for. The game builds every cell and the level checker's
// search walks them, so without a bound a level file could make either spend without end. At
// twelve cells a side a cell stays about 80 pixels wide across the portrait screen, near the
// smallest a finger presses with confidence; the shipped boards run from 4 to 7.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace dockyard {

inline constexpr int kMaxBoardSide = 12;

inline bool BoardSizeAllowed(int columns, int rows) {
    return columns >= 1 && rows >= 1 && columns <= kMaxBoardSide && rows <= kMaxBoardSide;
}

// "GridSize 1000 x 1000 is outside 1 x 1 to 12 x 12"
inline std::string BoardSizeProblem(int columns, int rows) {
    const std::string side = std::to_string(kMaxBoardSide);
    return "GridSize " + std::to_string(columns) + " x " + std::to_string(rows) +
           " is outside 1 x 1 to " + side + " x " + side;
}

// The longest countdown a level may ask for: an hour, far past any level's need (the shipped
// ones ask for minutes) and short enough that the timer's text stays "mm:ss".
inline constexpr float kMaxLevelTime = 3600;

inline bool LevelTimeAllowed(float seconds) {
    return std::isfinite(seconds) && seconds > 0 && seconds <= kMaxLevelTime;
}

// "LevelTime 0 is outside 0 (excluded) to 3600"
inline std::string LevelTimeProblem(float seconds) {
    char text[96];
    std::snprintf(text, sizeof text, "LevelTime %g is outside 0 (excluded) to %g", double(seconds),
                  double(kMaxLevelTime));
    return text;
}

}  // namespace dockyard
