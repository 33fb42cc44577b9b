#include "game/solver/ModelSteps.h"

#include <cstddef>
#include <string>

namespace dockyard::solver {

PuzzleModel AfterDispatch(const PuzzleModel& model) {
    PuzzleModel next = model;
    Solver solver(model);
    const ReplayResult played = solver.Replay({});
    if (played.departures.empty()) return next;
    std::size_t sent = 0;
    for (const Departure& d : played.departures.front()) {
        Block& b = next.blocks[static_cast<std::size_t>(d.block)];
        --b.seats;
        ++sent;
    }
    next.queue.erase(next.queue.begin(), next.queue.begin() + static_cast<std::ptrdiff_t>(sent));
    return next;
}

PuzzleModel AfterMove(const PuzzleModel& model, const Move& move) {
    PuzzleModel next = model;
    if (move.block < 0 || move.block >= static_cast<int>(next.blocks.size())) return next;
    Block& b = next.blocks[static_cast<std::size_t>(move.block)];
    const platform::Vec2i step = StepOf(move.direction);
    for (Tile& t : b.tiles) {
        if (t.cell.x >= 0)
            t.cell = {t.cell.x + step.x * move.steps, t.cell.y + step.y * move.steps};
        // A grab shuts the boat's gates; one that looks past the edge stays shut for good.
        t.open = false;
    }
    return next;
}

std::string PositionKey(const PuzzleModel& model) {
    std::string key;
    const auto put = [&key](int v) {
        key += std::to_string(v);
        key += ',';
    };
    for (const Block& b : model.blocks) {
        put(b.seats);
        for (const Tile& t : b.tiles) {
            put(t.cell.x);
            put(t.cell.y);
            // Only a gate looking past the edge keeps its own state; the others follow the
            // cell in front of them.
            const platform::Vec2i front{t.cell.x + StepOf(t.facing).x,
                                        t.cell.y + StepOf(t.facing).y};
            if (t.gate && !model.OnBoard(front)) put(t.open ? 1 : 0);
        }
        key += '|';
    }
    for (const int c : model.queue) put(c);
    return key;
}

}  // namespace dockyard::solver
