// The level generator on a small, fast target: the same settings give the same level, byte
// for byte; another seed another; and what it reports as found meets the target when the
// level is measured afresh.
#include <gtest/gtest.h>

#include <string>

#include "game/solver/LevelGenerator.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/Solver.h"

namespace {

using namespace dockyard::solver;

GeneratorSettings Small(std::uint64_t seed) {
    GeneratorSettings s;
    s.sizeX = s.sizeY = 4;
    s.boats = 3;
    s.colours = 2;
    s.netPar = 3;
    s.rocks = 1;
    s.samples = 200;
    s.seed = seed;
    s.evaluations = 3000;
    return s;
}

TEST(LevelGeneratorTest, TheSameSeedAndSettingsGiveTheSameLevel) {
    const GeneratedLevel a = GenerateLevel(Small(5));
    const GeneratedLevel b = GenerateLevel(Small(5));
    ASSERT_TRUE(a.found);
    EXPECT_EQ(LevelRecipe(a.model, a.report.par), LevelRecipe(b.model, b.report.par));
    EXPECT_EQ(a.evaluations, b.evaluations);
    const GeneratedLevel c = GenerateLevel(Small(6));
    EXPECT_NE(LevelRecipe(a.model, a.report.par), LevelRecipe(c.model, c.report.par));
}

// The shipped levels are made again from their seeds by whatever compiler builds the tool, so
// a run's level is pinned: a draw made in another order (two in one expression) changes it.
TEST(LevelGeneratorTest, ASeedMakesTheSameLevelInEveryBuild) {
    const GeneratedLevel g = GenerateLevel(Small(5));
    ASSERT_TRUE(g.found);
    EXPECT_EQ(LevelRecipe(g.model, g.report.par),
              R"({"size": [4, 4], "par": 3, "blocks": [{"name": "Red Boat", "colour": "Red", )"
              R"("first": [2, 3], "length": 1, "axis": "Z", "gates": {"0": "left"}, "seats": 4}, )"
              R"({"name": "Blue Boat", "colour": "Blue", "first": [3, 2], "length": 1, "axis": )"
              R"("X", "gates": {"0": "left"}, "seats": 3}, {"name": "Blue Boat 2", "colour": )"
              R"("Blue", "first": [1, 3], "length": 1, "axis": "Z", "gates": {"0": "left"}, )"
              R"("seats": 1}], "obstacles": [[2, 1]], "queue": ["Blue", "Blue", "Blue", "Red", )"
              R"("Blue", "Red", "Red", "Red"]})");
}

TEST(LevelGeneratorTest, AFoundLevelMeetsItsTargetWhenMeasuredAgain) {
    const GeneratorSettings s = Small(5);
    const GeneratedLevel g = GenerateLevel(s);
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.model.sizeX, 4);
    EXPECT_EQ(int(g.model.blocks.size()), 3);
    const LevelReport r = Solver(g.model).Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_TRUE(r.Passes());
    EXPECT_EQ(r.par, g.report.par);
    EXPECT_GE(NetPar(r.moves), s.netPar);
    EXPECT_LE(r.par - NetPar(r.moves), 1);  // a third of the net par, at least one
    EXPECT_TRUE(AuthoringFaults(g.model, r).empty()) << AuthoringFaults(g.model, r).front();
    const PlayerChances c = PlayerWinChances(g.model, r.par, s.samples);
    EXPECT_LE(c.greedy, s.greedyMax);
    EXPECT_LE(c.random, s.randomMax);
    // The recipe names every boat, its gate and the queue.
    const std::string recipe = LevelRecipe(g.model, r.par);
    EXPECT_EQ(recipe.rfind("{\"size\": [4, 4], \"par\": " + std::to_string(r.par), 0), 0u)
        << recipe;
    EXPECT_NE(recipe.find("\"gates\": {\""), std::string::npos) << recipe;
}

TEST(LevelGeneratorTest, ATargetOutOfReachEndsWithTheBestCandidateNotFound) {
    GeneratorSettings s = Small(3);
    s.netPar = 40;
    s.evaluations = 200;
    const GeneratedLevel g = GenerateLevel(s);
    EXPECT_FALSE(g.found);
    EXPECT_EQ(g.evaluations, 200);
    EXPECT_GE(g.report.par, 1);
}

}  // namespace
