// The fewest-drag lines of a level taken together, and the fewest returns over them.
//
// Every fewest-drag line walks a layered graph: from the start, each drag goes to a position
// one drag further from the start and one drag nearer a win. A return is a drag that puts a
// boat back at an offset it already stood at on that line (its start included); the net par
// is the par minus the fewest returns of any such line. Which drags are returns depends on
// the line so far, so the walk over the graph carries each boat's offsets seen (a history)
// with the position; histories of one position that are equal keep the fewest returns.
//
// Within its budget of histories the answer is exact. Past it the measure gives two bounds
// instead: at least the net par of the best line found by keeping only the best histories per
// layer (and of any line given), at most par minus the fewest drags back onto a boat's start
// (a return on every line, whatever came before).
//
// The graph is never kept whole: the search keeps its positions and their layers alone, and
// the positions on lines are found backwards, a layer at a time, by playing each position of a
// layer again against the few on lines in the next one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "game/solver/PuzzleModel.h"
#include "game/solver/Solver.h"

namespace dockyard::solver {

struct NetParMeasure {
    bool measured = false;  // the layered graph was built (a solvable level within the budget)
    SearchLimit stoppedBy = SearchLimit::None;  // what kept it from being built, if not
    int par = -1;
    // Net par lies in [atLeast, atMost]; both are equal when the measure is exact.
    int atLeast = -1, atMost = -1;
    std::size_t positions = 0;  // positions met up to the par's depth
    std::size_t onLines = 0;    // of those, positions on some fewest-drag line
    std::size_t histories = 0;  // histories walked, the last layer's included
    bool Exact() const { return measured && atLeast == atMost; }
};

// The positions and memory of the graph's build come from `budget` (its time is only a
// backstop); `histories` caps the walk over it. `known` is a fewest-drag line found before
// (the solver's), counted towards the lower bound.
NetParMeasure MeasureNetPar(const PuzzleModel& model, const SearchBudget& budget,
                            std::size_t histories, std::span<const Move> known = {});

// What the level checker asks of one search: the report of the search for par (its line is
// the one the breadth-first search meets first, its first drags counted), the net par over
// the same positions, and, where that search met at most `reachableCap` positions, the count
// of every position reachable from the start, made by going on with the same search.
struct LevelSurvey {
    LevelReport report;
    NetParMeasure net;
    bool reachableCounted = false;
    bool reachableWhole = false;  // every reachable position counted; else more than `reachable`
    std::size_t reachable = 0;
};
LevelSurvey SurveyLevel(const PuzzleModel& model, const SearchBudget& budget, std::size_t histories,
                        std::size_t reachableCap);

// "15" when exact, ">= 14 (at most 16)" when bounded, "unknown" when not measured.
std::string NetParText(const NetParMeasure& m);

}  // namespace dockyard::solver
