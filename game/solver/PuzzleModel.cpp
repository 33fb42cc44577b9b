/*
 * Maps world vectors to board directions and cells, and turns directions and colour numbers into
 * text, from the arguments and the model's size alone.
 */
#include "game/solver/PuzzleModel.h"

#include <algorithm>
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

std::optional<platform::Vec2i> PuzzleModel::CellUnder(platform::Vec3 p, platform::Vec3 origin,
                                                      float radius) const {
    // An empty board has no cell to clamp to, and std::clamp needs a lower bound that is not above
    // its upper one.
    if (sizeX < 1 || sizeY < 1) return std::nullopt;
    const float u = p.x - origin.x, v = p.z - origin.z;
    const int i = std::clamp(int(std::lround(u)), 0, sizeX - 1);
    const int j = std::clamp(int(std::lround(v)), 0, sizeY - 1);
    // The distance from p to the cell's square along each axis, zero inside it. On five columns u
    // = 4.7 rounds to 5, clamps to column 4 and leaves 0.7 - 0.5 = 0.2, so a radius of 0.25 still
    // touches.
    const float dx = std::max(std::abs(u - float(i)) - 0.5f, 0.0f);
    const float dz = std::max(std::abs(v - float(j)) - 0.5f, 0.0f);
    if (dx * dx + dz * dz > radius * radius) return std::nullopt;
    return platform::Vec2i{i, j};
}

Direction DirectionFromWorld(platform::Vec3 v) {
    // A tie between the axes goes to X, so a zero vector gives PlusX.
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
