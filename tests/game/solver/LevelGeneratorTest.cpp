// The level generator on a small, fast target: the same settings give the same level, byte
// for byte; another seed another; and what it reports as found meets the target when the
// level is measured afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The kinds of board the settings ask for, each on a small fast target: what the run reports
// as found has them, measured on the model itself, and its passengers wait for the first drag.
struct Kind {
    const char* name;
    GeneratorSettings settings;
};

std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    const auto add = [&](const char* name, auto change) {
        GeneratorSettings s = Small(7);
        s.sizeX = s.sizeY = 5;
        s.boats = 4;
        s.netPar = 3;
        change(s);
        kinds.push_back({name, s});
    };
    add("wall", [](GeneratorSettings& s) { s.wall = 3, s.rocks = 0; });
    add("long boats",
        [](GeneratorSettings& s) { s.sizeX = s.sizeY = 6, s.maxLength = 4, s.longBoats = 2; });
    add("two gates", [](GeneratorSettings& s) { s.twoGateBoats = 2; });
    add("long queue", [](GeneratorSettings& s) {
        s.sizeX = s.sizeY = 4, s.boats = 3, s.colours = 3, s.minSeats = 4, s.maxSeats = 6;
    });
    add("odd seats", [](GeneratorSettings& s) { s.oddSeats = 4; });
    add("eight by eight, six colours", [](GeneratorSettings& s) {
        s.sizeX = s.sizeY = 8, s.boats = 8, s.colours = 6, s.netPar = 5;
    });
    // Chances left free: many starts here would board at once.
    add("anything goes", [](GeneratorSettings& s) {
        s.sizeX = s.sizeY = 4, s.boats = 3, s.netPar = 1, s.greedyMax = 1, s.randomMax = 1;
    });
    return kinds;
}

TEST(LevelGeneratorTest, EachKindOfBoardIsMadeAsAskedAndWaitsForTheFirstDrag) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const GeneratorSettings& s = k.settings;
        const GeneratedLevel g = GenerateLevel(s);
        ASSERT_TRUE(g.found);
        const PuzzleModel& m = g.model;
        EXPECT_EQ(m.sizeX, s.sizeX);
        EXPECT_EQ(int(m.blocks.size()), s.boats);
        int twoGates = 0, long4 = 0, odd = 0;
        std::vector<int> colours;
        for (const Block& b : m.blocks) {
            int gates = 0;
            for (const Tile& t : b.tiles) gates += t.gate;
            EXPECT_GE(gates, 1);
            EXPECT_LE(gates, 2);
            twoGates += gates == 2;
            long4 += b.tiles.size() == 4;
            EXPECT_LE(int(b.tiles.size()), s.maxLength);
            EXPECT_GE(b.seats, s.minSeats);
            EXPECT_LE(b.seats, s.maxSeats);
            odd += b.seats != int(b.tiles.size());
            if (std::find(colours.begin(), colours.end(), b.colour) == colours.end())
                colours.push_back(b.colour);
        }
        EXPECT_EQ(twoGates, s.twoGateBoats);
        EXPECT_GE(long4, s.longBoats);
        EXPECT_GE(odd, s.oddSeats);
        EXPECT_EQ(int(colours.size()), s.colours);
        std::size_t seats = 0;
        for (const Block& b : m.blocks) seats += std::size_t(b.seats);
        EXPECT_EQ(m.queue.size(), seats);
        if (s.wall > 0) {
            // The wall's rocks stand in one row or one column, side by side.
            ASSERT_GE(int(m.obstacles.size()), s.wall);
            const auto& w = m.obstacles;
            const bool row = w[0].y == w[1].y;
            for (int i = 1; i < s.wall; ++i) {
                const std::size_t at = std::size_t(int(w.size()) - s.wall + i);
                EXPECT_EQ(row ? w[at].y : w[at].x, row ? w[at - 1].y : w[at - 1].x);
                EXPECT_EQ(row ? w[at].x - w[at - 1].x : w[at].y - w[at - 1].y, 1);
            }
        }
        const LevelReport r = Solver(m).Check();
        ASSERT_TRUE(r.solvable);
        EXPECT_GE(NetPar(r.moves), s.netPar);
        EXPECT_TRUE(AuthoringFaults(m, r).empty()) << AuthoringFaults(m, r).front();
        EXPECT_TRUE(Solver(m).Replay({}).departures.front().empty());
        const GeneratedLevel again = GenerateLevel(s);
        EXPECT_EQ(LevelRecipe(again.model, again.report.par), LevelRecipe(m, g.report.par));
    }
}

TEST(LevelGeneratorTest, ThinkingTimeGivesTenSecondsADragAndTwentyMoreRoundedUpToFive) {
    struct Case {
        double play;
        int par, level, seconds;
    };
    for (const Case& c : {Case{3.38, 3, 5, 55},                           // 53.38 up to 55
                          Case{5.0, 3, 5, 55},                            // exactly 55 stays
                          Case{19.95, 21, 40, 250}, Case{1.2, 1, 1, 60},  // 31.2, but level 1
                          Case{1.2, 1, 4, 35}, Case{60.0, 5, 3, 130}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ThinkingLevelTime(c.play, c.par, c.level), c.seconds);
    }
}

}  // namespace
