/*
 * Turns a level into a short text of its ingredients, and a run of levels into figures for its
 * difficulty curve that can be printed as a report. SummariseCurve makes several passes: the first
 * finds the hardest par of a block, the second needs it to tell breathers and spikes, and the
 * third needs the breathers to measure par growth. The passes rely on ascending level numbers.
 * Lines then words the finished summary and sets it against the limits from the header.
 */
#include "game/solver/LevelCurve.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace dockyard::solver {

// Both containers are sorted or counted, so the order of the model's blocks does not show: two
// levels with the same boats in another order give the same text.
std::string RecipeSignature(const PuzzleModel& model) {
    std::map<std::pair<int, int>, int> boats;  // (length, gates) -> count
    std::set<int> colours;
    for (const Block& b : model.blocks) {
        const auto gates = int(
            std::count_if(b.tiles.begin(), b.tiles.end(), [](const Tile& t) { return t.gate; }));
        ++boats[{int(b.tiles.size()), gates}];
        colours.insert(b.colour);
    }
    std::ostringstream out;
    out << model.sizeX << "x" << model.sizeY;
    for (const auto& [kind, count] : boats) {
        out << " b" << kind.first;
        // A boat with no gate is written with g0, so it stays apart from a one-gate boat of the
        // same length.
        if (kind.second != 1) out << "g" << kind.second;
        out << ":" << count;
    }
    out << " c" << colours.size() << " r" << model.obstacles.size();
    return out.str();
}

namespace {

// In whole numbers, so that a par of exactly 60 % of the hardest is a breather.
bool Breather(int par, int hardest) {
    // With a hardest par of 15, par 9 gives 900 <= 900 and is a breather, while par 10 gives 1000
    // and is not.
    return par * 100 <= kBreatherPercent * hardest;
}
bool Spike(int par, int hardest) {
    // With a hardest par of 20, par 17 gives 1700 >= 1700 and is a spike, while par 16 is not. A
    // block's hardest level passes this test itself.
    return par * 100 >= kSpikePercent * hardest;
}

std::string Levels(const std::vector<int>& levels) {
    if (levels.empty()) return " none";
    std::string out;
    for (const int n : levels) out += " " + std::to_string(n);
    return out;
}

}  // namespace

CurveSummary SummariseCurve(const std::vector<CurveLevel>& levels) {
    CurveSummary s;
    std::map<int, int> hardestOf;  // block index -> hardest par
    for (const CurveLevel& l : levels) {
        // Numbers start at 1, hence the subtraction: level 10 falls in block 0 and level 11 in
        // block 1.
        const int block = (l.level - 1) / kCurveBlock;
        // A block opens when the index differs from that of the last one opened, so levels out of
        // order would open the same block twice. Level 23 opens 21-30, even if the run stops
        // before 30.
        if (s.blocks.empty() || (s.blocks.back().first - 1) / kCurveBlock != block) {
            CurveBlockSummary b;
            b.first = block * kCurveBlock + 1;
            b.last = b.first + kCurveBlock - 1;
            s.blocks.push_back(b);
        }
        CurveBlockSummary& b = s.blocks.back();
        // A hardest of 0 means no level has been taken yet. The strict comparison keeps the
        // earliest level among equal pars.
        if (b.hardest == 0 || l.par > b.hardestPar) {
            b.hardest = l.level;
            b.hardestPar = l.par;
        }
        hardestOf[block] = b.hardestPar;
    }
    std::set<int> breathers, spikes;
    for (const CurveLevel& l : levels) {
        const int block = (l.level - 1) / kCurveBlock;
        const int hardest = hardestOf[block];
        CurveBlockSummary& b = *std::find_if(
            s.blocks.begin(), s.blocks.end(),
            [&](const CurveBlockSummary& x) { return (x.first - 1) / kCurveBlock == block; });
        if (Breather(l.par, hardest)) {
            b.breathers.push_back(l.level);
            breathers.insert(l.level);
        }
        if (Spike(l.par, hardest)) {
            b.spikes.push_back(l.level);
            // Ascending order means the level before is already in the set. The set spans blocks,
            // so spikes at levels 10 and 11 count as a pair.
            if (spikes.count(l.level - 1)) s.spikesInARow.push_back(l.level);
            spikes.insert(l.level);
        }
    }
    const CurveLevel* before = nullptr;
    const CurveLevel* previous = nullptr;
    for (const CurveLevel& l : levels) {
        // Repeats are looked for before the skip below, so breathers and levels past the growth
        // limit take part. A gap in the numbers breaks the pair.
        if (previous && previous->level + 1 == l.level && previous->signature == l.signature)
            s.repeats.push_back(l.level);
        previous = &l;
        if (l.level > kParGrowthUntil || breathers.count(l.level)) continue;
        // The first pair is taken even when par falls, so the growth can be negative. Pars 8, 4,
        // 11 with the 4 a breather compare 11 with 8 and give 3.
        if (before && (s.parGrowthAt == 0 || l.par - before->par > s.parGrowth)) {
            s.parGrowth = l.par - before->par;
            s.parGrowthAt = l.level;
        }
        before = &l;
    }
    if (!levels.empty()) {
        const int lastBlock = (levels.back().level - 1) / kCurveBlock;
        for (const CurveLevel& l : levels)
            if ((l.level - 1) / kCurveBlock == lastBlock &&
                (s.lastNetParAt == 0 || l.netPar > s.lastNetPar)) {
                s.lastNetPar = l.netPar;
                s.lastNetParAt = l.level;
            }
    }
    return s;
}

std::vector<std::string> CurveSummary::Lines() const {
    std::vector<std::string> lines;
    const auto yes = [](bool b) { return b ? "yes" : "no"; };
    lines.push_back("curve, in blocks of ten levels:");
    for (const CurveBlockSummary& b : blocks) {
        // The place counts from 1: hardest level 27 in block 21-30 is at place 7.
        const int place = b.hardest - b.first + 1;
        std::ostringstream o;
        o << "  block " << b.first << "-" << b.last << ": hardest Level " << b.hardest << " (par "
          << b.hardestPar << ", place " << place << ", not before the " << kHardestNotBefore
          << "th: " << yes(place >= kHardestNotBefore) << "); breathers" << Levels(b.breathers)
          << " (" << kBreathersPerBlock
          << " or more: " << yes(int(b.breathers.size()) >= kBreathersPerBlock) << "); spikes"
          << Levels(b.spikes);
        lines.push_back(o.str());
    }
    lines.push_back("  spikes in a row (the second of each pair):" + Levels(spikesInARow));
    {
        std::ostringstream o;
        o << "  par growth between non-breathers to level " << kParGrowthUntil << ": ";
        if (parGrowthAt == 0)
            o << "none to compare";
        else
            o << "at most " << parGrowth << " (to Level " << parGrowthAt << "; " << kParGrowthMost
              << " or less: " << yes(parGrowth <= kParGrowthMost) << ")";
        lines.push_back(o.str());
    }
    lines.push_back("  signature repeats on consecutive levels (the second of each pair):" +
                    Levels(repeats));
    if (lastNetParAt != 0) {
        std::ostringstream o;
        o << "  highest net par of the last block: " << lastNetPar << " (Level " << lastNetParAt
          << "; " << kLastNetPar << " or more: " << yes(lastNetPar >= kLastNetPar) << ")";
        lines.push_back(o.str());
    }
    return lines;
}

}  // namespace dockyard::solver
