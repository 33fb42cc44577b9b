// The level generator's summary on a run that misses its target: the figures it prints are
// those of the level it shows, measured on that level (the same run made in the test gives
// the same level), never the defaults of measures the run did not take.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/solver/LevelGenerator.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/OptimalLines.h"

namespace {

namespace fs = std::filesystem;
using namespace dockyard::solver;

TEST(LevelgenSummaryTest, AMissedTargetStillShowsTheMeasuresOfTheLevelShown) {
    const fs::path binary = fs::path(DOCKYARD_BINARY).parent_path() / "dockyard_levelgen";
    ASSERT_TRUE(fs::exists(binary)) << binary;
    std::string pattern = (fs::temp_directory_path() / "dockyard-levelgen-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    // Net par 40 on 4 x 4 is out of reach: no candidate's chances are ever measured by the run.
    const std::string command = "'" + binary.string() +
                                "' --size 4x4 --boats 4 --colours 2 --rocks 1 --net-par 40 "
                                "--seed 5 --evaluations 40 --samples 300 >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "err");
    std::stringstream err;
    err << in.rdbuf();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << err.str();

    GeneratorSettings s;
    s.sizeX = s.sizeY = 4;
    s.boats = 4;
    s.colours = 2;
    s.rocks = 1;
    s.netPar = 40;
    s.seed = 5;
    s.evaluations = 40;
    s.samples = 300;
    const GeneratedLevel g = GenerateLevel(s);
    ASSERT_FALSE(g.found);
    ASSERT_GE(g.report.par, 1);
    const PlayerChances chances = PlayerWinChances(g.model, g.report.par, s.samples);
    SearchBudget budget;
    budget.positions = s.positions;
    const NetParMeasure net = MeasureNetPar(g.model, budget, 2'000'000, g.report.moves);
    char want[400];
    std::snprintf(want, sizeof want,
                  "NOT FOUND (best shown): net par %s over every fewest-drag line (%d on the "
                  "line the run measured), par %d, %zu positions searched, greedy %.4f, random "
                  "%.4f (300 plays each), 40 candidates, ",
                  NetParText(net).c_str(), g.netPar, g.report.par, g.report.states, chances.greedy,
                  chances.random);
    EXPECT_NE(err.str().find(want), std::string::npos) << err.str() << "\nwanted: " << want;
    // Not the sure wins a run shows for chances it never took.
    EXPECT_LT(chances.greedy + chances.random, 2.0);
}

}  // namespace
