// A level reduced to what decides its outcome: the board's cells, the entry cell, the blocks
// with their tiles, gates, colours and seats, the obstacles and the passenger queue. No scene:
// the level checker fills one from a level's data, the solver and the tests work on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace dockyard::solver {

// A block's drag axis: world X moves a tile along its column index, world Z along its row.
enum class Axis : std::uint8_t { X, Z };

// The four world directions of the board plane: along +X is the next column, along +Z the
// next row.
enum class Direction : std::uint8_t { PlusX, MinusX, PlusZ, MinusZ };

platform::Vec2i StepOf(Direction d);
// The nearest of the four directions to a world vector (its height ignored), for a gate's
// looking direction after the tile's rotation.
Direction DirectionFromWorld(platform::Vec3 v);
const char* DirectionName(Direction d);
// The colour's name as the level data writes it ("Blue"), or its number for an unknown value.
std::string ColourName(int colour);

struct Tile {
    platform::Vec2i cell;  // column, row
    bool gate = false;
    Direction facing = Direction::PlusZ;  // for a gate: where it looks, in world terms
};

struct Block {
    std::string name;
    std::vector<Tile> tiles;  // in the block's tile order
    Axis axis = Axis::X;
    int colour = 0;  // the colour's number; a gate tile carries it, other tiles carry 0
    int seats = 0;
};

struct PuzzleModel {
    std::string name;
    int sizeX = 5;  // columns, along world +X
    int sizeY = 5;  // rows, along world +Z
    std::vector<platform::Vec2i> obstacles;
    std::vector<Block> blocks;  // in the level's block order, which the dispatch scans
    std::vector<int> queue;     // passenger colours, front first

    // The middle column (the higher one for an even count) in the last row.
    platform::Vec2i EntryCell() const { return {sizeX / 2, sizeY - 1}; }
    bool OnBoard(platform::Vec2i c) const {
        return c.x >= 0 && c.x < sizeX && c.y >= 0 && c.y < sizeY;
    }
    // The cell whose one-unit footprint a sphere of `radius` at p touches, for a board whose
    // first cell stands at `origin` (height ignored): the tiles' initialisation looks with 0.25.
    // Nothing when it touches none; where it touches two, the cell under p.
    std::optional<platform::Vec2i> CellUnder(platform::Vec3 p, platform::Vec3 origin,
                                             float radius) const;
};

// One drag: a block pushed `steps` cells one way along its axis and released.
struct Move {
    int block = 0;
    Direction direction = Direction::PlusX;
    int steps = 1;
    friend bool operator==(const Move&, const Move&) = default;
};

}  // namespace dockyard::solver
