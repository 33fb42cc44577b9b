#include "game/solver/PuzzleModel.h"

#include <cmath>

namespace dockyard::solver {

platform::Vec2i StepOf(Direction d) {
    switch (d) {
        case Direction::PlusX:
            return {1, 0};
        case Direction::MinusX:
            return {-1, 0};
        case Direction::PlusZ:
            return {0, 1};
        case Direction::MinusZ:
            return {0, -1};
    }
    return {0, 0};
}

Direction DirectionFromWorld(platform::Vec3 v) {
    if (std::abs(v.x) >= std::abs(v.z)) return v.x >= 0 ? Direction::PlusX : Direction::MinusX;
    return v.z >= 0 ? Direction::PlusZ : Direction::MinusZ;
}

const char* DirectionName(Direction d) {
    switch (d) {
        case Direction::PlusX:
            return "+X";
        case Direction::MinusX:
            return "-X";
        case Direction::PlusZ:
            return "+Z";
        case Direction::MinusZ:
            return "-Z";
    }
    return "?";
}

std::string ColourName(int colour) {
    static const char* const names[] = {"Default", "Blue",   "Red",      "Orange", "Purple",
                                        "Green",   "Yellow", "DarkBlue", "Brown"};
    if (colour >= 0 && colour < int(std::size(names))) return names[colour];
    return std::to_string(colour);
}

}  // namespace dockyard::solver
