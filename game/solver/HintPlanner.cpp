#include "game/solver/HintPlanner.h"

#include "game/solver/LivePosition.h"
#include "game/solver/Solver.h"

namespace dockyard::solver {

const char* HintResultName(Hint::Result r) {
    switch (r) {
        case Hint::Result::Found:
            return "found";
        case Hint::Result::Won:
            return "won";
        case Hint::Result::Unsolvable:
            return "unsolvable";
        case Hint::Result::OverBudget:
            return "over budget";
    }
    return "?";
}

Hint HintPlanner::Next(const PuzzleModel& position, std::size_t budget) {
    Hint hint;
    PuzzleModel here = AfterDispatch(position);
    if (here.queue.empty()) {
        hint.result = Hint::Result::Won;
        return hint;
    }
    const std::string key = PositionKey(here);
    if (const auto known = known_.find(key); known != known_.end()) {
        hint.result = Hint::Result::Found;
        hint.move = known->second.move;
        hint.remaining = known->second.remaining;
        return hint;
    }
    Solver solver(here);
    const LevelReport report = solver.Check(budget);
    hint.searched = report.states;
    if (report.limitReached) {
        hint.result = Hint::Result::OverBudget;
        return hint;
    }
    if (!report.solvable || report.moves.empty()) return hint;
    hint.result = Hint::Result::Found;
    hint.move = report.moves.front();
    hint.remaining = report.par;
    // Every tail of a fewest-drag solution is one too: remember each position on the way.
    PuzzleModel at = std::move(here);
    for (std::size_t k = 0; k < report.moves.size(); ++k) {
        known_[PositionKey(at)] = {report.moves[k], report.par - static_cast<int>(k)};
        at = AfterDispatch(AfterMove(at, report.moves[k]));
    }
    return hint;
}

}  // namespace dockyard::solver
