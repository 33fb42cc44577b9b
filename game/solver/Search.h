// The solver's breadth-first search over block positions and seats taken, made in slices: a
// caller with a frame to keep runs a number of positions at a time, and the same slices in any
// split give the same report. The first solution met is one of the fewest drags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/solver/Rows.h"
#include "game/solver/Solver.h"
#include "game/solver/StateTable.h"

namespace dockyard::solver {

class Search {
public:
    // Searches from the solver's model, which the solver reads where it stands: keep both alive
    // while searching. With `countFirstDrags` the search finishes the layer of the first
    // solution and counts the distinct first drags that reach one. `sliced`: made in slices
    // between frames, so no single position stops to regrow its tables whole.
    Search(Solver& solver, const SearchBudget& budget, bool countFirstDrags = false,
           bool sliced = false);
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Expands up to `positions` more positions; true once the search is over (Report holds).
    bool Advance(std::size_t positions);
    bool Done() const { return done_; }
    // Positions met so far.
    std::size_t Positions() const { return done_ ? report_.states : table_.Size(); }
    const LevelReport& Report() const { return report_; }
    // Positions expanded so far: what a slice's budget counts.
    std::size_t Expanded() const { return next_; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Positions the table is made for at once: most searches stop well short of their budget,
    // and the rest grow it.
    static constexpr std::size_t kAhead = std::size_t(1) << 16;
    std::size_t BytesUsed() const;
    void Conclude();
    std::uint32_t DragTo(std::uint32_t id);

    Solver& solver_;
    SearchBudget budget_;
    bool countFirstDrags_;
    LevelReport report_;
    bool done_ = false;
    double spent_ = 0;  // seconds inside Advance
    int queueSize_ = 0;
    std::size_t words_ = 1;
    StateTable table_;
    // Per position the one it was first met from; the drag between them is found again for
    // the solution's positions only, which spares a word per position.
    Rows<std::uint32_t> parent_;
    std::vector<std::uint64_t> key_;
    Solver::Children children_;
    // With countFirstDrags: per position, a bit per first drag that reaches it in the fewest
    // drags. The start's drags are numbered as they are met.
    std::size_t maskWords_ = 0;
    Rows<std::uint64_t> masks_;
    std::vector<std::uint32_t> goals_;
    int firstDrags_ = 0;
    std::uint32_t goal_ = kNone;
    std::uint32_t next_ = 0;       // the next position to expand
    std::uint32_t nextLayer_ = 1;  // ids from here on are one drag further from the start
    bool goalLayerDone_ = false;
};

}  // namespace dockyard::solver
