// The next drag of a fewest-drag solution from a position met in play. Each answer comes from
// the solver, searching from that position within a budget of positions; every position on
// the solution it finds is remembered with its distance to the win, so a player who follows
// the hints is answered from that table without a new search.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "game/solver/PuzzleModel.h"

namespace dockyard::solver {

struct Hint {
    enum class Result { Found, Won, Unsolvable, OverBudget };
    Result result = Result::Unsolvable;
    Move move;                 // when Found
    int remaining = -1;        // drags left on a fewest-drag path, this one included, when Found
    std::size_t searched = 0;  // positions the solver met; 0 when the table answered
};

const char* HintResultName(Hint::Result r);

class HintPlanner {
public:
    // About 25 to 40 ms of search for the solver on the machines we measure.
    static constexpr std::size_t kDefaultBudget = 30'000;

    explicit HintPlanner(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // `position` as read from the game; departures still to come are played first.
    Hint Next(const PuzzleModel& position) { return Next(position, budget_); }
    // The same with a budget of its own, for a search made ahead of time.
    Hint Next(const PuzzleModel& position, std::size_t budget);

    std::size_t Budget() const { return budget_; }
    std::size_t Known() const { return known_.size(); }

private:
    struct Step {
        Move move;
        int remaining = 0;
    };
    std::size_t budget_;
    std::unordered_map<std::string, Step> known_;
};

}  // namespace dockyard::solver
