// The largest board a level may ask for. The game builds every cell and the level checker's
// search walks them, so without a bound a level file could make either spend without end. At
// twelve cells a side a cell stays about 80 pixels wide across the portrait screen, near the
// smallest a finger presses with confidence; the shipped boards run from 4 to 7.
#pragma once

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

}  // namespace dockyard
