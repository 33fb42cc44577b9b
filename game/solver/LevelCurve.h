// How a run of levels climbs: each level's recipe signature, and the curve's terms over blocks
// of ten levels (breathers, spikes, the hardest level's place, par growth, repeated
// signatures), so that a designer sees the set's shape beside each level's own measures.
#pragma once

#include <string>
#include <vector>

#include "game/solver/PuzzleModel.h"

namespace dockyard::solver {

// The board, boats by length and gate count, colours and rocks: "6x6 b1:2 b2:3 b2g2:1 b3:2 c4
// r2" is two 1-tile boats, three 2-tile ones, one 2-tile boat with two gates, two 3-tile ones,
// four colours and two rocks. A boat with one gate is written without its gate count.
std::string RecipeSignature(const PuzzleModel& model);

struct CurveLevel {
    int level = 0;  // its number, from 1
    int par = 0;
    int netPar = 0;  // exact, or the lower bound
    std::string signature;
};

constexpr int kCurveBlock = 10;
constexpr int kBreatherPercent = 60;  // of the block's hardest par, at most
constexpr int kSpikePercent = 85;     // of the block's hardest par, at least
constexpr int kParGrowthUntil = 40;   // the last level whose par growth is bounded
constexpr int kParGrowthMost = 3;
constexpr int kBreathersPerBlock = 3;
constexpr int kHardestNotBefore = 7;  // the place in its block
constexpr int kLastNetPar = 16;

struct CurveBlockSummary {
    int first = 0, last = 0;  // level numbers
    int hardest = 0;          // level number
    int hardestPar = 0;
    std::vector<int> breathers, spikes;
};

struct CurveSummary {
    std::vector<CurveBlockSummary> blocks;
    std::vector<int> spikesInARow;  // the second level of each pair
    // The largest par growth between consecutive non-breathers up to kParGrowthUntil, and the
    // level where it is reached (0 when there are no two).
    int parGrowth = 0, parGrowthAt = 0;
    std::vector<int> repeats;  // levels whose signature is the one before's
    int lastNetPar = 0;        // the highest net par of the last block
    int lastNetParAt = 0;
    std::vector<std::string> Lines() const;
};

// Levels in order of their numbers.
CurveSummary SummariseCurve(const std::vector<CurveLevel>& levels);

}  // namespace dockyard::solver
