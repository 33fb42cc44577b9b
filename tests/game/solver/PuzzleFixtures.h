// Small puzzle models for the solver's tests, and the plain way of walking a model (its tests
// and the hint's benchmark): every legal drag tried through the solver's own replay, one
// position at a time.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/solver/ModelSteps.h"
#include "game/solver/PuzzleModel.h"
#include "game/solver/Solver.h"

namespace fixtures {

using dockyard::solver::Axis;
using dockyard::solver::Block;
using dockyard::solver::Direction;
using dockyard::solver::Move;
using dockyard::solver::PuzzleModel;
using dockyard::solver::Tile;

constexpr int kBlue = 1, kRed = 2, kGreen = 5;

inline Block MakeBlock(Axis axis, int colour, int seats, std::vector<Tile> tiles,
                       std::string name = {}) {
    Block b;
    b.name = std::move(name);
    b.axis = axis;
    b.colour = colour;
    b.seats = seats;
    b.tiles = std::move(tiles);
    return b;
}

// 5 x 5, entry (2, 4). The blue gate at (2, 0) looks at a red boat on (2, 1) and (3, 1); a rock
// on (4, 1) keeps it from going right and a green boat on (0, 1) from going two cells left, so
// the green boat moves first: par 2.
inline PuzzleModel TwoMoves() {
    PuzzleModel m;
    m.name = "two moves";
    m.blocks.push_back(MakeBlock(Axis::Z, kBlue, 2, {{{2, 0}, true, Direction::PlusZ}}));
    m.blocks.push_back(MakeBlock(Axis::X, kRed, 1, {{{2, 1}}, {{3, 1}}}));
    m.blocks.push_back(MakeBlock(Axis::Z, kGreen, 1, {{{0, 1}}}));
    m.obstacles = {{4, 1}};
    m.queue = {kBlue, kBlue};
    return m;
}

// Every drag that can be made from `m`: each block, both ways along its axis, any length.
inline std::vector<Move> Drags(const PuzzleModel& m) {
    std::vector<Move> out;
    for (int b = 0; b < static_cast<int>(m.blocks.size()); ++b) {
        const bool alongX = m.blocks[static_cast<std::size_t>(b)].axis == Axis::X;
        for (const Direction d : alongX ? std::vector{Direction::PlusX, Direction::MinusX}
                                        : std::vector{Direction::PlusZ, Direction::MinusZ})
            for (int steps = 1;; ++steps) {
                const Move move{b, d, steps};
                dockyard::solver::Solver legal(m);
                if (!legal.Replay(std::span(&move, 1)).legal) break;
                out.push_back(move);
            }
    }
    return out;
}

// The positions reachable from `start`, departures played after each drag, won ones not played
// on; nothing when there are more than `cap`.
inline std::vector<PuzzleModel> Reachable(const PuzzleModel& start,
                                          std::size_t cap = std::size_t(-1)) {
    using dockyard::solver::AfterDispatch;
    std::vector<PuzzleModel> all;
    std::unordered_set<std::string> seen;
    std::deque<PuzzleModel> open{AfterDispatch(start)};
    seen.insert(dockyard::solver::PositionKey(open.front()));
    while (!open.empty()) {
        PuzzleModel m = std::move(open.front());
        open.pop_front();
        if (!m.queue.empty())
            for (const Move& d : Drags(m)) {
                PuzzleModel next = AfterDispatch(dockyard::solver::AfterMove(m, d));
                if (seen.insert(dockyard::solver::PositionKey(next)).second)
                    open.push_back(std::move(next));
            }
        all.push_back(std::move(m));
        if (seen.size() > cap) return {};
    }
    return all;
}

}  // namespace fixtures
