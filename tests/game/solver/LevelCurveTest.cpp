// A level's recipe signature, and the curve's terms over blocks of ten levels on small made-up
// runs of pars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/solver/LevelCurve.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using namespace dockyard::solver;
using fixtures::MakeBlock;

TEST(LevelCurveTest, SignatureCountsBoatsByLengthAndGatesWithColoursAndRocks) {
    PuzzleModel m;
    m.sizeX = 6;
    m.sizeY = 7;
    // Only the counts matter to the signature: these boats all start at (0, 0) and overlap, which
    // no playable level could do. The first `gates` tiles carry the gates.
    const auto boat = [&](int length, int gates, int colour) {
        Block b = MakeBlock(Axis::X, colour, length, {});
        for (int i = 0; i < length; ++i) b.tiles.push_back({{i, 0}, i < gates, Direction::PlusZ});
        m.blocks.push_back(b);
    };
    boat(2, 1, 1);
    boat(1, 1, 2);
    boat(2, 2, 1);
    boat(2, 1, 3);
    boat(4, 0, 2);
    boat(1, 1, 1);
    m.obstacles = {{5, 5}, {4, 4}};
    // Boats are grouped by length and then by gates, whatever order they were added in. One gate
    // is the unmarked case, so b2:2 is the two boats of length 2 with one gate, while none or two
    // are spelt out as g0 and g2.
    EXPECT_EQ(RecipeSignature(m), "6x7 b1:2 b2:2 b2g2:1 b4g0:1 c3 r2");
    // A default model is 5 x 5, and with no boats the b terms drop out while c0 and r0 stay.
    PuzzleModel empty;
    EXPECT_EQ(RecipeSignature(empty), "5x5 c0 r0");
}

// One number serves as both par and net par and also makes the signature, so levels of equal par
// count as alike unless a test overwrites the signature.
std::vector<CurveLevel> Levels(const std::vector<int>& pars, int from = 1) {
    std::vector<CurveLevel> out;
    for (std::size_t i = 0; i < pars.size(); ++i)
        out.push_back({from + int(i), pars[i], pars[i], "s" + std::to_string(pars[i])});
    return out;
}

TEST(LevelCurveTest, BreathersSpikesAndTheHardestAreTakenPerBlock) {
    // Block 1: hardest 10 at place 9; breathers at most 6, spikes at least 8.5.
    // Block 2: hardest 20 at place 3, tied at place 5 (the first counts).
    const std::vector<int> pars = {6,  7,  2,  9,  3,  5,  6,  8,  10, 9,
                                   12, 13, 20, 11, 20, 12, 17, 16, 12};
    const CurveSummary s = SummariseCurve(Levels(pars));
    // The second block has only nine levels and is still summarised.
    ASSERT_EQ(s.blocks.size(), 2u);
    EXPECT_EQ(s.blocks[0].hardest, 9);
    EXPECT_EQ(s.blocks[0].hardestPar, 10);
    EXPECT_EQ(s.blocks[0].breathers, (std::vector<int>{1, 3, 5, 6, 7}));
    EXPECT_EQ(s.blocks[0].spikes, (std::vector<int>{4, 9, 10}));
    EXPECT_EQ(s.blocks[1].first, 11);
    EXPECT_EQ(s.blocks[1].hardest, 13);
    // With a hardest par of 20 the limits are 12 and 17, both inclusive: 11, 16 and 19 (par 12)
    // are breathers, and 17 (par 17) is a spike.
    EXPECT_EQ(s.blocks[1].breathers, (std::vector<int>{11, 14, 16, 19}));
    EXPECT_EQ(s.blocks[1].spikes, (std::vector<int>{13, 15, 17}));
    // 9 and 10 are spikes in a row; 13 and 15 are not.
    EXPECT_EQ(s.spikesInARow, std::vector<int>{10});
    // Non-breathers in order: 2 (7), 4 (9), 8 (8), 9 (10), 10 (9), 12 (13), 13 (20), 15 (20),
    // 17 (17), 18 (16): the most is 13 to 20.
    EXPECT_EQ(s.parGrowth, 7);
    EXPECT_EQ(s.parGrowthAt, 13);
    // Taken from Level 13, not from the final level, 19, whose net par is 12.
    EXPECT_EQ(s.lastNetPar, 20);
    EXPECT_EQ(s.lastNetParAt, 13);
    const std::vector<std::string> lines = s.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "  block 1-10: hardest Level 9 (par 10, place 9, not before the 7th: yes); "
              "breathers 1 3 5 6 7 (3 or more: yes); spikes 4 9 10");
    // The heading gives the block's full range although the levels end at 19. Place 3 is counted
    // within the block, 13 - 10.
    EXPECT_EQ(lines[2],
              "  block 11-20: hardest Level 13 (par 20, place 3, not before the 7th: no); "
              "breathers 11 14 16 19 (3 or more: yes); spikes 13 15 17");
}

TEST(LevelCurveTest, ParGrowthStopsAtLevelFortyAndRepeatsAreConsecutiveOnly) {
    struct Case {
        const char* name;
        std::vector<CurveLevel> levels;
        int growth, growthAt;
        std::vector<int> repeats;
    };
    std::vector<CurveLevel> late = Levels({10, 11, 12, 20}, 38);  // 41 grows by 8, past 40
    // Level 1 (par 4) is a breather, at most 0.6 x 7 = 4.2, so growth is first measured from 2 to
    // 3, hence the 3 expected below.
    std::vector<CurveLevel> signatures = Levels({4, 5, 6, 7});
    signatures[1].signature = signatures[0].signature;  // 1 and 2 alike
    signatures[3].signature = signatures[1].signature;  // 4 like 2, not like 3
    std::vector<CurveLevel> gap = Levels({4, 5});
    // Growth still spans the gap, from 4 to 5 at Level 5; only the repeat needs neighbouring
    // numbers.
    gap[1].level = 5;  // 2 to 4 missing: not consecutive
    gap[1].signature = gap[0].signature;
    const std::vector<Case> cases = {
        {"late growth", late, 1, 39, {}},
        {"repeats", signatures, 1, 3, {2}},
        {"a gap", gap, 1, 5, {}},
        {"one level", Levels({3}), 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CurveSummary s = SummariseCurve(c.levels);
        EXPECT_EQ(s.parGrowth, c.growth);
        EXPECT_EQ(s.parGrowthAt, c.growthAt);
        EXPECT_EQ(s.repeats, c.repeats);
    }
}

}  // namespace
