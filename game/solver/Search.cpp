/*
 * Runs a breadth-first search over packed positions. A position's id is its row in the table and
 * ids follow the order of meeting, so the table doubles as the queue and next_ is its head. The
 * constructor enters the start as id 0, Advance expands ids and notes for each new child the
 * position it came from, and Conclude walks those parents back from the goal to write the report.
 * Expansion works from the key alone, so nothing but the tables and counters has to survive
 * between slices.
 */
#include "game/solver/Search.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>

namespace dockyard::solver {

// The table is made ahead for the smallest of the budget, the number of distinct positions the
// level can have, and 65,536. A level with at most 40 positions thus asks for 40. The report
// starts as a copy of the solver's findings, so they stand even if no search is made.
Search::Search(Solver& solver, const SearchBudget& budget, bool countFirstDrags, bool sliced)
    : solver_(solver),
      budget_(budget),
      countFirstDrags_(countFirstDrags),
      report_(solver.findings_),
      // A search sliced between frames starts small and grows gradually instead.
      table_(solver.keyWords_,
             sliced ? 0 : std::min({budget.positions, solver.PositionBound(), kAhead}), sliced) {
    queueSize_ = int(solver_.model_.queue.size());
    // Done until there is something to search: each early return below leaves a finished search
    // whose report can be read at once.
    done_ = true;
    if (!solver_.modelOk_) return;
    report_.searched = true;
    // searched is already true here, so a level short of seats reads as not solvable, not as not
    // searched.
    if (solver_.seatsShort_) return;  // some passenger can never sit
    if (queueSize_ == 0) return;
    done_ = false;

    const std::size_t blocks = solver_.blocks_.size();
    words_ = static_cast<std::size_t>(solver_.keyWords_);
    key_.resize(words_);
    std::vector<std::int8_t> offsets(blocks);
    std::vector<std::uint8_t> guests(blocks);
    // The start: the dispatch runs once the level has settled, before any drag.
    solver_.dragged_.assign(blocks, 0);
    solver_.BuildOccupancy(offsets.data());
    const int front = solver_.Dispatch(offsets.data(), guests.data(), 0, nullptr);
    solver_.Encode(offsets.data(), guests.data(), key_.data());
    table_.Insert(key_.data());
    *parent_.Append() = 0;
    // The first dispatch alone may seat everyone. The start is then the goal and the par is 0.
    goal_ = front == queueSize_ ? 0 : kNone;
    if (countFirstDrags_ && goal_ == kNone) {
        // The start's drags, counted before the search so that every mask has its width.
        std::vector<Solver::Option> options;
        std::vector<std::uint8_t> scratch;
        // Options walks blocks, signs and steps in the same order as Expand, so drag c here is
        // child c when the start is expanded. With 70 drags a mask takes (70 + 63) / 64 = 2 words.
        solver_.Options(offsets.data(), guests.data(), front, options, scratch);
        solver_.BuildOccupancy(offsets.data());
        firstDrags_ = int(options.size());
        maskWords_ = std::max<std::size_t>(1, (options.size() + 63) / 64);
        masks_ = Rows<std::uint64_t>(maskWords_);
        // Row 0 belongs to the start and stays zero. It keeps the rows in step with the position
        // ids.
        masks_.Append();
    }
}

std::size_t Search::BytesUsed() const {
    return table_.Bytes() + parent_.Bytes() + masks_.Bytes();
}

bool Search::Advance(std::size_t positions) {
    if (done_) return true;
    const auto began = std::chrono::steady_clock::now();
    const auto spentNow = [&] {
        return spent_ +
               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    bool over = false;
    for (std::size_t expanded = 0; expanded < positions; ++expanded) {
        // Every position met has been expanded; without a goal this proves that there is no
        // solution.
        if (next_ >= table_.Size()) {
            over = true;
            break;
        }
        const std::uint32_t id = next_;
        // The first id of a new layer comes up only when the layer before it is fully expanded, so
        // the table's end is now the end of the new layer. If the start has 4 distinct children
        // they are ids 1 to 4, and at id 1 the mark moves from 1 to 5. A goal found by then lies
        // in the layer just completed, with its masks complete too.
        if (id == nextLayer_) {
            nextLayer_ = std::uint32_t(table_.Size());
            if (goal_ != kNone) {
                goalLayerDone_ = true;
                over = true;
                break;
            }
        }
        if (goal_ != kNone && !countFirstDrags_) {
            over = true;
            break;
        }
        // Memory and time are looked at once per 1024 positions, first at id 1023, so the clock is
        // not read for each one.
        if ((id & 1023) == 1023) {
            if (BytesUsed() > budget_.bytes) {
                report_.stoppedBy = SearchLimit::Memory;
                over = true;
                break;
            }
            if (spentNow() > budget_.seconds) {
                report_.stoppedBy = SearchLimit::Time;
                over = true;
                break;
            }
        }
        // Moved only after the stops above, so next_ counts the positions really expanded.
        ++next_;
        std::memcpy(key_.data(), table_.At(id), words_ * 8);
        solver_.Expand(key_.data(), children_);
        for (std::size_t c = 0; c < children_.Size(); ++c) {
            if (goal_ != kNone && !countFirstDrags_) break;
            const int front = children_.fronts[c];
            const auto [childId, isNew] = table_.Insert(children_.keys.data() + c * words_);
            // A child met in this layer or an earlier one is reached here by a longer way, and its
            // mask must not take these bits. Only ids from nextLayer_ on are one drag further.
            if (countFirstDrags_ && (isNew || childId >= nextLayer_)) {
                if (isNew) masks_.Append();
                std::uint64_t* to = masks_[childId];
                // From the start, drag c sets its own bit: c = 67 is bit 3 of word 1. Later
                // positions pass on the bits of each parent that reaches them.
                if (id == 0) {
                    to[c / 64] |= std::uint64_t(1) << (c % 64);
                } else {
                    const std::uint64_t* from = masks_[id];
                    for (std::size_t w = 0; w < maskWords_; ++w) to[w] |= from[w];
                }
                if (front == queueSize_ && isNew) goals_.push_back(childId);
            }
            if (!isNew) continue;
            *parent_.Append() = id;
            if (front == queueSize_ && goal_ == kNone) goal_ = std::uint32_t(table_.Size() - 1);
        }
        // Tested after a whole expansion, so the table can end a few positions above the limit.
        // Once a goal is known the limit no longer applies, which lets its layer be finished.
        if (goal_ == kNone && table_.Size() >= budget_.positions) {
            report_.stoppedBy = SearchLimit::Positions;
            over = true;
            break;
        }
    }
    spent_ = spentNow();
    if (over) Conclude();
    return done_;
}

void Search::Conclude() {
    done_ = true;
    LevelReport& report = report_;
    // A limit met while the goal's layer was being finished leaves the count unknown.
    const bool firstDragsKnown = goalLayerDone_ || report.stoppedBy == SearchLimit::None;
    report.limitReached = report.stoppedBy != SearchLimit::None;
    report.states = table_.Size();
    report.bytes = BytesUsed();
    if (goal_ == kNone) {
        report.problems.push_back(
            report.limitReached
                ? std::string("search stopped by its ") + SearchLimitName(report.stoppedBy) +
                      " limit (" + std::to_string(table_.Size()) + " positions) without a solution"
                : "no sequence of drags seats every passenger");
        return;
    }
    // A solution outweighs a limit met while finishing its layer, so the limit is wiped.
    // firstDragsKnown had to be read before this.
    report.stoppedBy = SearchLimit::None;
    report.limitReached = false;
    report.solvable = true;
    // The walk ends at id 0, the start, and gives the last drag first, hence the reversal.
    for (std::uint32_t id = goal_; id != 0; id = *parent_[id])
        report.moves.push_back(solver_.Unpack(DragTo(id)));
    std::reverse(report.moves.begin(), report.moves.end());
    report.par = int(report.moves.size());
    if (countFirstDrags_ && firstDragsKnown) {
        if (report.par == 0) {
            report.optimalFirstDrags = 0;
        } else {
            // A first drag counts once however many goals it leads to: masks 0011 and 0110 join to
            // 0111, which is 3 drags.
            std::vector<std::uint64_t> all(maskWords_, 0);
            for (const std::uint32_t g : goals_)
                for (std::size_t w = 0; w < maskWords_; ++w) all[w] |= masks_[g][w];
            int count = 0;
            for (int d = 0; d < firstDrags_; ++d)
                count += int(all[std::size_t(d / 64)] >> (d % 64) & 1);
            report.optimalFirstDrags = count;
        }
    }
    // The tables answer nothing more: give the memory back.
    table_ = StateTable(solver_.keyWords_);
    parent_.Clear();
    masks_.Clear();
}

// Needs the table and the parents, so Conclude calls it before giving them back. It also
// overwrites key_ and children_.
std::uint32_t Search::DragTo(std::uint32_t id) {
    // The first of the parent's drags that reaches the position is the one that met it.
    std::memcpy(key_.data(), table_.At(*parent_[id]), words_ * 8);
    solver_.Expand(key_.data(), children_);
    const std::uint64_t* want = table_.At(id);
    for (std::size_t c = 0; c < children_.Size(); ++c)
        if (std::equal(want, want + words_, children_.keys.data() + c * words_))
            return children_.drags[c];
    return 0;  // unreachable: the parent's expansion met it
}

// The solver's own searches run here, whole, beside the search they make.
LevelReport Solver::Check(std::size_t stateLimit) {
    SearchBudget budget;
    budget.positions = stateLimit;
    return Check(budget, false);
}

LevelReport Solver::Check(const SearchBudget& budget, bool countFirstDrags) {
    Search search(*this, budget, countFirstDrags);
    // One slice without an end: Advance returns only when the search is over.
    search.Advance(std::numeric_limits<std::size_t>::max());
    return search.Report();
}

LevelReport Solve(const PuzzleModel& model, const SearchBudget& budget) {
    return Solver(model).Check(budget);
}

}  // namespace dockyard::solver
