/*
 * Judges a level through its solution and through changed copies of it. NetPar only walks a list
 * of drags, while the idle-block and player measures run the solver, the former once for each
 * block taken out. The fault list needs a report already made for the same model, since it joins
 * the blocks and queue of the one with the par and colour counts of the other.
 */
#include "game/solver/LevelMeasures.h"

#include <algorithm>
#include <map>
#include <set>

namespace dockyard::solver {

int NetPar(std::span<const Move> moves) {
    std::map<int, std::set<int>> visited;  // per block, the offsets it stood at
    std::map<int, int> offset;
    int net = 0;
    for (const Move& m : moves) {
        std::set<int>& seen = visited[m.block];
        // Offset from the boat's start along its own axis, beginning at 0.
        int& at = offset[m.block];
        seen.insert(at);
        const int sign =
            m.direction == Direction::PlusX || m.direction == Direction::PlusZ ? 1 : -1;
        at += sign * m.steps;
        // Only where a drag ends counts, not the cells it passes. Drags of +2, -2 and +3 end at 2,
        // 0 and 3; 0 was the start, so the net is 2.
        if (seen.insert(at).second) ++net;
    }
    return net;
}

// An index outside the blocks gives back an unchanged copy. Otherwise the blocks after the removed
// one move down by one index.
PuzzleModel WithoutBlock(const PuzzleModel& model, int block) {
    PuzzleModel m = model;
    if (block < 0 || std::size_t(block) >= m.blocks.size()) return m;
    const Block gone = m.blocks[std::size_t(block)];
    m.blocks.erase(m.blocks.begin() + block);
    int drop = gone.seats;
    // Going backward, an erase shifts only passengers already looked at. Removing a boat of colour
    // 1 with 2 seats turns the queue 1, 2, 1, 1 into 1, 2.
    for (std::size_t i = m.queue.size(); i-- > 0 && drop > 0;)
        if (m.queue[i] == gone.colour) {
            m.queue.erase(m.queue.begin() + std::ptrdiff_t(i));
            --drop;
        }
    return m;
}

// Each block is taken out alone, with the others in place, so two blocks listed here may not both
// be removable together. The indices are those of the full model.
std::vector<int> IdleBlocks(const PuzzleModel& model, int par, const SearchBudget& budget) {
    std::vector<int> idle;
    for (int b = 0; b < int(model.blocks.size()); ++b) {
        const PuzzleModel without = WithoutBlock(model, b);
        if (without.queue.empty()) continue;  // nothing left to play: it mattered
        const LevelReport r = Solver(without).Check(budget);
        if (r.solvable && r.par >= par) idle.push_back(b);
    }
    return idle;
}

PlayerChances PlayerWinChances(const PuzzleModel& model, int par, int samples) {
    PlayerChances c;
    c.samples = samples;
    Solver solver(model);
    // Fixed seeds: the same level always gets the same figures.
    c.greedy = solver.WinChance(Player::Greedy, 2 * par, samples, 0x5EED0001u);
    c.random = solver.WinChance(Player::Random, 2 * par, samples, 0x5EED0002u);
    return c;
}

std::vector<std::string> AuthoringFaults(const PuzzleModel& model, const LevelReport& report) {
    std::vector<std::string> faults;
    if (report.solvable && report.par == 0) faults.push_back("won at the start, before any drag");
    std::map<int, int> passengers;
    for (const int c : model.queue) ++passengers[c];
    for (std::size_t b = 0; b < model.blocks.size(); ++b) {
        const Block& block = model.blocks[b];
        const std::string name =
            "block " + std::to_string(b) + (block.name.empty() ? "" : " \"" + block.name + "\"");
        if (std::none_of(block.tiles.begin(), block.tiles.end(),
                         [](const Tile& t) { return t.gate; }))
            faults.push_back(name + " has no gate");
        // Comes before the passenger test, so a boat without seats is reported for that alone.
        if (block.seats <= 0)
            faults.push_back(name + " has no seat: no passenger can board it");
        else if (passengers[block.colour] == 0)
            faults.push_back(name + " is " + ColourName(block.colour) +
                             ", and no passenger is: no passenger can board it");
    }
    for (const ColourCount& c : report.colours)
        if (c.seats > c.passengers && c.passengers > 0)
            faults.push_back(std::to_string(c.seats - c.passengers) + " " + ColourName(c.colour) +
                             " seats more than passengers");
    return faults;
}

}  // namespace dockyard::solver
