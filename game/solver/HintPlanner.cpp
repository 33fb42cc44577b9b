#include "game/solver/HintPlanner.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "game/solver/DistanceTable.h"
#include "game/solver/ModelSteps.h"
#include "game/solver/Search.h"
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

// A search from one position, kept between slices and presses.
struct HintPlanner::Pending {
    Pending(PuzzleModel at, std::string atKey, std::size_t positions)
        : key(std::move(atKey)), model(std::move(at)), solver(model), budget(positions) {
        SearchBudget b;
        b.positions = positions;
        search = std::make_unique<Search>(solver, b, false, /*sliced=*/true);
    }
    std::string key;
    PuzzleModel model;
    Solver solver;  // reads model: declared after it
    std::size_t budget;
    std::unique_ptr<Search> search;
};

HintPlanner::HintPlanner(std::size_t budget, std::size_t tablePositions)
    : budget_(budget), tablePositions_(tablePositions) {}
// Defined here, where Pending is complete, since destroying the search it owns needs the full
// type.
HintPlanner::~HintPlanner() = default;
HintPlanner::HintPlanner(HintPlanner&&) noexcept = default;
HintPlanner& HintPlanner::operator=(HintPlanner&&) noexcept = default;

// Nothing means that neither source knows; an untouched Hint is itself an answer, that no win
// exists.
std::optional<Hint> HintPlanner::FromTables(const PuzzleModel& here, const std::string& key) {
    Hint hint;
    if (const auto known = known_.find(key); known != known_.end()) {
        hint.result = Hint::Result::Found;
        hint.move = known->second.move;
        hint.remaining = known->second.remaining;
        return hint;
    }
    if (!table_ || !table_->Whole()) return std::nullopt;
    const std::optional<int> distance = table_->Distance(here);
    if (!distance) return std::nullopt;
    if (*distance == DistanceTable::kNoWin) return hint;  // unsolvable
    const std::optional<DistanceTable::Step> step = table_->Next(here);
    if (!step) return std::nullopt;
    hint.result = Hint::Result::Found;
    hint.move = step->move;
    hint.remaining = step->remaining;
    return hint;
}

// True for a position without a win as well, since kNoWin is also an answer.
bool HintPlanner::TableAnswers(const PuzzleModel& position) {
    const PuzzleModel here = AfterDispatch(position);
    return table_ && table_->Whole() && table_->Distance(here).has_value();
}

void HintPlanner::Remember(Pending& pending, const Hint& hint, const std::vector<Move>& moves) {
    // Every tail of a fewest-drag solution is one too: remember each position on the way. One
    // replay gives every departure on the way, so no position is played anew from its start
    // (a slice between frames takes this whole).
    const ReplayResult played = pending.solver.Replay(moves);
    PuzzleModel at = pending.model;
    const auto depart = [&at](const std::vector<Departure>& gone) {
        for (const Departure& d : gone) --at.blocks[static_cast<std::size_t>(d.block)].seats;
        at.queue.erase(at.queue.begin(), at.queue.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                gone.size(), at.queue.size())));
    };
    if (!played.departures.empty()) depart(played.departures.front());
    for (std::size_t k = 0; k < moves.size(); ++k) {
        known_[PositionKey(at)] = {moves[k], hint.remaining - static_cast<int>(k)};
        at = AfterMove(at, moves[k]);
        if (k + 1 < played.departures.size()) depart(played.departures[k + 1]);
    }
}

Hint HintPlanner::Conclude(Pending& pending) {
    Hint hint;
    const LevelReport& report = pending.search->Report();
    hint.searched = report.states;
    if (report.limitReached) {
        hint.result = Hint::Result::OverBudget;
        return hint;
    }
    if (!report.solvable || report.moves.empty()) return hint;
    hint.result = Hint::Result::Found;
    hint.move = report.moves.front();
    hint.remaining = report.par;
    Remember(pending, hint, report.moves);
    return hint;
}

// May search up to about `budget` positions before it returns, unless Prepare has done the work.
Hint HintPlanner::Next(const PuzzleModel& position, std::size_t budget) {
    Hint hint;
    PuzzleModel here = AfterDispatch(position);
    if (here.queue.empty()) {
        hint.result = Hint::Result::Won;
        return hint;
    }
    const std::string key = PositionKey(here);
    if (std::optional<Hint> answered = FromTables(here, key)) return *answered;
    // A kept search serves only the same position and at least this budget. `here` is moved from,
    // so it must not be read below.
    if (!pending_ || pending_->key != key || pending_->budget < budget)
        pending_ = std::make_unique<Pending>(std::move(here), key, budget);
    Search& search = *pending_->search;
    // A prepared search with a larger budget is taken only as far as this one.
    while (!search.Done() && search.Positions() < budget) search.Advance(64);
    // A search stopped at this smaller budget stays in pending_, and a later call carries on from
    // there.
    if (search.Done()) return Conclude(*pending_);
    hint.result = Hint::Result::OverBudget;
    hint.searched = search.Positions();
    return hint;
}

// True when Next would answer without searching further, even if that answer is "over budget".
bool HintPlanner::Ready(const PuzzleModel& position, std::size_t budget) {
    const PuzzleModel here = AfterDispatch(position);
    if (here.queue.empty()) return true;
    const std::string key = PositionKey(here);
    if (FromTables(here, key)) return true;
    return pending_ && pending_->key == key && pending_->budget >= budget &&
           pending_->search->Done();
}

namespace {

// Positions per step of a slice measured by the clock: a small part of a millisecond.
constexpr std::size_t kTimedStep = 16;

// `advance(n)` until it is over: once with `work`, or in small steps until `deadline` (none:
// count `work`). A step is taken only when one as long as the longest so far still fits, so the
// slice ends before its time rather than after it.
template <class Advance>
bool Slice(Advance advance, std::size_t work,
           std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return advance(work);
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    for (;;) {
        if (advance(kTimedStep)) return true;
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
        if (now + longest > *deadline) return false;
    }
}

}  // namespace

bool HintPlanner::Prepare(const PuzzleModel& position, std::size_t work, std::size_t budget,
                          bool tableFirst, double seconds) {
    // One deadline for the whole call: a table finished inside it leaves the search only what
    // is left of the slice.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (seconds > 0)
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
    PuzzleModel here = AfterDispatch(position);
    if (here.queue.empty()) return true;
    const std::string key = PositionKey(here);
    if (known_.count(key) != 0) return true;
    if (tableFirst && tablePositions_ > 0 && (!table_ || !table_->Holds(here))) {
        // A level not met before: its table first, which may answer everything.
        SearchBudget b;
        b.positions = tablePositions_;
        table_ = std::make_unique<DistanceTable>(here, b);
    }
    bool built = false;
    if (tableFirst && table_ && !table_->Finished()) {
        DistanceTable& table = *table_;
        if (!Slice([&](std::size_t n) { return table.Advance(n); }, work, deadline)) return false;
        built = true;
    }
    if (FromTables(here, key)) return true;
    if (built && deadline && std::chrono::steady_clock::now() >= *deadline) return false;
    if (!pending_ || pending_->key != key || pending_->budget < budget)
        pending_ = std::make_unique<Pending>(std::move(here), key, budget);
    Search& search = *pending_->search;
    return Slice([&](std::size_t n) { return search.Advance(n); }, work, deadline);
}

}  // namespace dockyard::solver
