// Every position reachable from a level's position, each with its fewest drags to a win, so
// that a hint from anywhere in the level is a lookup. Built in slices (a number of positions at
// a time) so that a level can build it between frames while it is played; the same slices give
// the same table on every run.
//
// The build explores forward from the root, keeping each position's successors, then walks
// those links backwards from the won positions. A won position is not played on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/solver/PuzzleModel.h"
#include "game/solver/Rows.h"
#include "game/solver/Solver.h"
#include "game/solver/StateTable.h"

namespace dockyard::solver {

class DistanceTable {
public:
    // No win from there.
    static constexpr int kNoWin = 0xFFFF;

    // The root is read as a model and copied; nothing is searched until Advance.
    explicit DistanceTable(const PuzzleModel& root, const SearchBudget& budget = {});
    DistanceTable(const DistanceTable&) = delete;
    DistanceTable& operator=(const DistanceTable&) = delete;

    // Does about `work` positions' worth of the build; true once it is over, whole or stopped
    // by a limit of its budget.
    bool Advance(std::size_t work);
    void Finish();

    bool Finished() const { return phase_ == Phase::Done; }
    // Finished, and every position reachable from the root is in it.
    bool Whole() const { return Finished() && stoppedBy_ == SearchLimit::None && searchable_; }
    SearchLimit StoppedBy() const { return stoppedBy_; }
    std::size_t Positions() const { return table_.Size(); }
    // Drags between the positions, counted once the exploration is over.
    std::size_t Links() const { return linkCount_; }
    // The build's tables at their largest, in bytes.
    std::size_t Bytes() const { return peakBytes_; }

    // `position` is one of the root's model played on: the same board, rocks, blocks and the
    // rest of its queue (reachable from the root or not).
    bool Holds(const PuzzleModel& position);

    // For a position met in play after the root, its departures made: the fewest drags that
    // win from it (0 when won, kNoWin when none does), or nothing when the table does not
    // hold it (not whole, or not a position of this level after the root).
    std::optional<int> Distance(const PuzzleModel& position);
    struct Step {
        Move move;
        int remaining = 0;  // drags to the win, this one included
    };
    // The first drag, in the solver's order, to a position one drag nearer the win; nothing
    // when the position is won, has no win, or is not in the table.
    std::optional<Step> Next(const PuzzleModel& position);

private:
    enum class Phase { Explore, Invert, Backward, Done };
    void Stop(SearchLimit limit);
    void NoteBytes();
    std::optional<std::uint32_t> Find(const PuzzleModel& position);

    PuzzleModel root_;
    Solver solver_;  // reads root_: declared after it
    SearchBudget budget_;
    bool searchable_ = true;
    int queueSize_ = 0;
    Phase phase_ = Phase::Explore;
    SearchLimit stoppedBy_ = SearchLimit::None;
    double spent_ = 0;  // seconds inside Advance
    std::size_t peakBytes_ = 0;
    std::size_t linkCount_ = 0;

    StateTable table_;
    std::vector<std::uint32_t>
        firstLink_;              // per position, into links_; one past the last at the end
    Rows<std::uint32_t> links_;  // successors' ids
    std::vector<std::uint16_t> distance_;  // kNoWin until the backward walk reaches it
    // Per position, into back_, and one past the last; made a row per position explored.
    Rows<std::uint32_t> firstBack_;
    Rows<std::uint32_t> back_;          // predecessors' ids
    Rows<std::uint32_t> fill_;          // the inversion's next free place per target
    std::size_t summed_ = 0;            // firstBack_ summed below this
    std::vector<std::uint32_t> order_;  // the backward walk's queue
    std::size_t cursor_ = 0;
    Solver::Children children_;
    std::vector<std::uint64_t> key_;
};

}  // namespace dockyard::solver
