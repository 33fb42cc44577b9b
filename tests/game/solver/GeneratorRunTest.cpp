// The generator made in slices: whatever the split, the level, its measures and the candidates
// it took are GenerateLevel's own, and no slice expands more positions than it was given.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "game/solver/LevelGenerator.h"

namespace {

using namespace dockyard::solver;

GeneratorSettings Settings(int size, int boats, int colours, int netPar, std::uint64_t seed) {
    GeneratorSettings s;
    s.sizeX = s.sizeY = size;
    s.boats = boats;
    s.colours = colours;
    s.netPar = netPar;
    s.samples = 100;
    s.seed = seed;
    s.evaluations = 2000;
    return s;
}

struct Case {
    GeneratorSettings settings;
    std::size_t slice;
};

class GeneratorRunTest : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratorRunTest, AnySplitGivesTheWholeRunsLevel) {
    const Case c = GetParam();
    const GeneratedLevel whole = GenerateLevel(c.settings);
    GeneratorRun run(c.settings);
    int slices = 0;
    while (!run.Advance(c.slice)) ASSERT_LT(++slices, 10'000'000);
    const GeneratedLevel& sliced = run.Result();
    EXPECT_EQ(sliced.found, whole.found);
    EXPECT_EQ(LevelRecipe(sliced.model, sliced.report.par),
              LevelRecipe(whole.model, whole.report.par));
    EXPECT_EQ(sliced.netPar, whole.netPar);
    EXPECT_EQ(sliced.evaluations, whole.evaluations);
    EXPECT_EQ(sliced.greedy, whole.greedy);
    EXPECT_EQ(sliced.random, whole.random);
    if (c.slice > 1) {
        EXPECT_GT(slices, 0) << "the run should have needed more than one slice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Splits, GeneratorRunTest,
    ::testing::Values(Case{Settings(4, 3, 2, 3, 5), 1}, Case{Settings(4, 3, 2, 3, 5), 37},
                      Case{Settings(5, 6, 3, 8, 2), 500}, Case{Settings(6, 7, 4, 8, 1), 2000},
                      // A target it cannot meet: the best it saw, after every candidate.
                      Case{Settings(4, 2, 2, 9, 3), 300}));

TEST(GeneratorRunBudgetTest, SettingsTheGeneratorRefusesEndAtOnceWithNothingFound) {
    GeneratorSettings s = Settings(4, 1, 2, 3, 1);  // fewer boats than colours
    GeneratorRun run(s);
    EXPECT_TRUE(run.Done());
    EXPECT_FALSE(run.Result().found);
}

TEST(GeneratorRunBudgetTest, ASliceNeverSearchesPastItsPositions) {
    GeneratorRun run(Settings(6, 7, 4, 8, 1));
    std::size_t before = 0;
    while (!run.Advance(1000)) {
        EXPECT_LE(run.PositionsSpent() - before, 1000u);
        before = run.PositionsSpent();
    }
}

}  // namespace
