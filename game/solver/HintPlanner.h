// The next drag of a fewest-drag solution from a position met in play. Each answer comes from
// the solver, searching from that position within a budget of positions; every position on
// the solution it finds is remembered with its distance to the win, so a player who follows
// the hints is answered from that table without a new search.
//
// The answer can also be prepared ahead of the press, a slice at a time between frames: first
// the whole level's distance table, where the level is small enough for one, which answers
// every position of the level at once; past that size, a search from the position the player
// stands on, whose answer waits for the press.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/solver/PuzzleModel.h"

namespace dockyard::solver {

class DistanceTable;
class Search;
class Solver;

struct Hint {
    enum class Result { Found, Won, Unsolvable, OverBudget };
    Result result = Result::Unsolvable;
    Move move;                 // when Found
    int remaining = -1;        // drags left on a fewest-drag path, this one included, when Found
    std::size_t searched = 0;  // positions the solver met; 0 when a table answered
};

const char* HintResultName(Hint::Result r);

class HintPlanner {
public:
    // About 15 to 30 ms of search for the solver on the machines we measure, well inside a
    // frame budget of 50 ms; past it the deeper search goes on between frames.
    static constexpr std::size_t kDefaultBudget = 20'000;
    // The largest level, in positions, that gets a whole distance table: about 40 MB and half
    // a second of building at most.
    static constexpr std::size_t kTablePositions = 250'000;

    // `tablePositions` 0: no distance table, only searches.
    explicit HintPlanner(std::size_t budget = kDefaultBudget,
                         std::size_t tablePositions = kTablePositions);
    ~HintPlanner();
    HintPlanner(HintPlanner&&) noexcept;
    HintPlanner& operator=(HintPlanner&&) noexcept;

    // `position` as read from the game; departures still to come are played first.
    Hint Next(const PuzzleModel& position) { return Next(position, budget_); }
    // The same with a budget of its own. A search prepared for this position goes on from
    // where it stands, up to that budget.
    Hint Next(const PuzzleModel& position, std::size_t budget);

    // Works toward the answer for `position` before it is asked: about `work` positions of
    // building or search now, a search going to `budget` positions at most. True once Next
    // answers the position without searching further (found, none, or over that budget).
    // `tableFirst` false: straight to the search, for a press that waits on it. With
    // `seconds` above 0 the work is as much as fits in that wall time instead, in small steps
    // (a step once begun is finished): the answer is the same, only the frames it spans
    // differ.
    bool Prepare(const PuzzleModel& position, std::size_t work, std::size_t budget,
                 bool tableFirst = true, double seconds = 0);
    // Next answers `position` within `budget` without searching further.
    bool Ready(const PuzzleModel& position, std::size_t budget);

    std::size_t Budget() const { return budget_; }
    std::size_t Known() const { return known_.size(); }
    // The level's distance table answers (it is whole and holds the position).
    bool TableAnswers(const PuzzleModel& position);

private:
    struct Step {
        Move move;
        int remaining = 0;
    };
    struct Pending;
    void Remember(Pending& pending, const Hint& hint, const std::vector<Move>& moves);
    std::optional<Hint> FromTables(const PuzzleModel& here, const std::string& key);
    Hint Conclude(Pending& pending);

    std::size_t budget_;
    std::size_t tablePositions_;
    std::unordered_map<std::string, Step> known_;
    std::unique_ptr<DistanceTable> table_;
    std::unique_ptr<Pending> pending_;
};

}  // namespace dockyard::solver
