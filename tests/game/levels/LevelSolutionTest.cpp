// Each hand-made level (the twelve lessons), played from its stored counter with its
// solution in tests/game/levels/Level N.input (world-point pointer events), reaches Win in the
// real game; so does the solver's solution, found on the level as the game initialises it and
// replayed as a fixed input script. The generated levels are played by the autoplay test.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/levels/ShippedLevels.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/live/LevelModel.h"
#include "game/solver/Solver.h"
#include "platform/data/PreferenceStore.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using gamerun::ScriptedRun;

std::string ReadSolution(int level) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level " +
                     std::to_string(level) + ".input");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelSolutionTest : public ::testing::TestWithParam<int> {};

// Plays level `level` with `script` for up to `seconds`; the status it ends in.
GameStatus Play(int level, const std::string& script, int seconds, std::string& logs) {
    ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", level);
    }
    run.Start(script);
    GameStatus status = GameStatus::Null;
    for (int second = 0; second < seconds; ++second) {
        run.Frames(60);
        if (GameManager* game = GameManager::Instance().Get()) status = game->GameStatus;
        if (status == GameStatus::Win || status == GameStatus::GameOver) break;
    }
    dockyard::SceneManagement* scenes = dockyard::SceneManagement::Instance().Get();
    EXPECT_TRUE(scenes && scenes->Level() &&
                scenes->Level()->name == "Level " + std::to_string(level));
    for (const gamerun::Json& e : run.Events("log")) logs += e.dump() + "\n";
    return status;
}

TEST_P(LevelSolutionTest, SolutionReplayedReachesWinAndIsNeeded) {
    const int level = GetParam();
    const std::string script = ReadSolution(level);
    ASSERT_FALSE(script.empty()) << "no solution for level " << level;
    std::string logs;
    EXPECT_EQ(Play(level, script, 40, logs), GameStatus::Win) << logs;
    EXPECT_EQ(logs.find("\"error\""), std::string::npos) << logs;

    // Without the moves the queue stalls: every level asks for at least one drag (watched for
    // 20 s, within the lessons' LevelTime of at least 60 s).
    std::string idle;
    EXPECT_EQ(Play(level, "0.5 click PlayButton\n", 20, idle), GameStatus::Playing) << idle;
}

struct Found {
    dockyard::solver::LevelReport report;
    std::string script;
};

// Level `level` read as the game initialises it and searched; its drags written as a script
// that leaves every boat time to take its passengers first: a boat is busy for about
// 0.22 s per cell of a passenger's path plus 2.5 s after each departure.
Found SolveInGame(int level) {
    namespace solver = dockyard::solver;
    ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", level);
    }
    run.Start();
    for (int frame = 0; frame < 120 && !solver::LevelInitialised(); ++frame) run.Frames(1);
    Found found;
    const solver::LevelReading reading = solver::ReadLevel();
    if (!reading.model) {
        ADD_FAILURE() << reading.error;
        return found;
    }
    solver::Solver search(*reading.model);
    found.report = search.Check();
    dockyard::LevelProperties* props = dockyard::GameLoop::Instance()->GetCurrentLevel().Get();
    std::vector<platform::Vec3> press;
    for (const platform::Ref<dockyard::ItemMover>& block : props->LevelBuckets)
        press.push_back(block->Items.at(0)->Object().Position() + platform::Vec3{0, 0.7f, 0});
    std::ostringstream script;
    script << "0.5 click PlayButton\n";
    double t = 5.0;
    const auto world = [](platform::Vec3 p) {
        std::ostringstream out;
        out << "world " << p.x << " " << p.y << " " << p.z;
        return out.str();
    };
    for (const solver::Move& m : found.report.moves) {
        const platform::Vec2i step = solver::StepOf(m.direction);
        const platform::Vec3 dir{float(step.x), 0, float(step.y)};
        platform::Vec3& at = press[std::size_t(m.block)];
        // Held past the last cell, the boat steps once per frame until it gets there.
        const platform::Vec3 to = at + dir * (float(m.steps) + 0.3f);
        script << t << " pointer down " << world(at) << "\n"
               << t + 0.05 << " pointer move " << world(to) << "\n"
               << t + 0.4 << " pointer up " << world(to) << "\n";
        at = at + dir * float(m.steps);
        t += 7;
    }
    found.script = script.str();
    return found;
}

TEST_P(LevelSolutionTest, SolversSolutionReplayedReachesWinInNoMoreMovesThanTheHandFoundOne) {
    const int level = GetParam();
    const Found found = SolveInGame(level);
    ASSERT_TRUE(found.report.solvable) << "level " << level;
    const std::string hand = ReadSolution(level);
    std::size_t handMoves = 0;
    for (std::size_t at = hand.find("pointer down"); at != std::string::npos;
         at = hand.find("pointer down", at + 1))
        ++handMoves;
    EXPECT_LE(std::size_t(found.report.par), handMoves);
    EXPECT_GE(found.report.par, 1);
    std::string logs;
    EXPECT_EQ(Play(level, found.script, 60, logs), GameStatus::Win) << found.script << logs;
    EXPECT_EQ(logs.find("\"error\""), std::string::npos) << logs;
}

// A gate looking past the board's edge keeps its authored state, since its ray meets no cell:
// open, it takes the passengers without a drag; closed, nothing ever opens it. The game and the
// solver's reading of the same level agree on both.
TEST(OffBoardGateTest, TheAuthoredStateDecidesInTheGameAndInTheSolverAlike) {
    namespace solver = dockyard::solver;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "authored open" : "authored closed");
        ScriptedRun run(/*authoredLevels=*/true);
        // Level 1 with its boat moved to the first row, its gate looking down past the edge.
        const std::string file =
            (run.Assets() / "Resources" / "LevelData" / "Level 1.json").string();
        gamerun::SceneJson level;
        {
            std::ifstream in(file);
            level = gamerun::SceneJson::parse(in);
        }
        gamerun::SceneJson* boat = ScriptedRun::FindObject(level["root"], "Blue Boat");
        ASSERT_TRUE(boat);
        (*boat)["transform"]["position"] = {3, 0, 0};
        gamerun::SceneJson* gate = ScriptedRun::FindObject(*boat, "Gate Tile");
        ASSERT_TRUE(gate);
        ScriptedRun::Fields(*gate, "Item")["isDoorOpen"] = open;
        std::ofstream(file) << level.dump(2);

        run.Start("0.5 click PlayButton\n");
        for (int frame = 0; frame < 120 && !solver::LevelInitialised(); ++frame) run.Frames(1);
        const solver::LevelReading reading = solver::ReadLevel();
        ASSERT_TRUE(reading.model) << reading.error;
        solver::Solver search(*reading.model);
        const solver::LevelReport report = search.Check();
        EXPECT_EQ(report.gatesOffBoard, (std::vector<solver::TileRef>{{0, 0}}));
        EXPECT_EQ(report.solvable, open);
        if (open) {
            EXPECT_EQ(report.par, 0);
        }

        run.Frames(60 * 10);
        EXPECT_EQ(GameManager::Instance()->GameStatus,
                  open ? GameStatus::Win : GameStatus::Playing);
    }
}

// What the shipped levels show between them, read from the files.
TEST(LevelContentTest, LevelsCoverTheAuthoredVariety) {
    std::set<std::string> ways, sizes;
    std::set<std::size_t> seats;
    bool alongX = false, alongZ = false, turned = false, rocks = false;
    std::set<float> times;
    std::set<std::size_t> colourCounts;
    // Boats of four tiles, with gates on two tiles, with seats other than their tiles.
    bool long4 = false, twoGates = false, oddSeats = false;
    const int count = shipped::LevelFiles();
    ASSERT_GE(count, 40);
    for (int n = 1; n <= count; ++n) {
        const gamerun::Json level = shipped::Level(n);
        std::set<std::string> colours;
        std::function<void(const gamerun::Json&)> walk = [&](const gamerun::Json& o) {
            if (o.value("tag", "") == "Block") rocks = true;
            if (o.contains("transform") && o["transform"].contains("rotation") &&
                o["transform"]["rotation"][1] == 90)
                turned = true;
            for (const gamerun::Json& c : o.value("components", gamerun::Json::array())) {
                const gamerun::Json& f = c.value("fields", gamerun::Json::object());
                if (c["type"] == "LevelProperties") {
                    sizes.insert(f["GridSize"].dump());
                    times.insert(f["LevelTime"].get<float>());
                }
                if (c["type"] == "ItemMover") {
                    seats.insert(f["seatPoses"].size());
                    (f["directionX"].get<bool>() ? alongX : alongZ) = true;
                    std::size_t tiles = 0, gates = 0;
                    for (const gamerun::Json& t : o["children"])
                        for (const gamerun::Json& tc :
                             t.value("components", gamerun::Json::array()))
                            if (tc["type"] == "Item") {
                                ++tiles;
                                gates += tc["fields"].value("isDoorPart", false);
                            }
                    long4 = long4 || tiles == 4;
                    twoGates = twoGates || gates == 2;
                    oddSeats = oddSeats || tiles != f["seatPoses"].size();
                }
                if (c["type"] == "Item" && f.value("isDoorPart", false)) ways.insert(f["myWay"]);
                if (c["type"] == "WaterDrop") colours.insert(f["Color"]);
            }
            for (const gamerun::Json& child : o.value("children", gamerun::Json::array()))
                walk(child);
        };
        walk(level["root"]);
        colourCounts.insert(colours.size());
    }
    EXPECT_GE(count, 40);
    EXPECT_EQ(ways, (std::set<std::string>{"right", "left", "forward", "backward"}));
    EXPECT_TRUE(seats.count(1) && seats.count(2) && seats.count(3) && seats.count(4));
    EXPECT_TRUE(alongX && alongZ && turned && rocks);
    sizes.erase("[5,5]");
    EXPECT_GE(sizes.size(), 2u);
    EXPECT_GE(times.size(), 3u);
    EXPECT_TRUE(long4 && twoGates && oddSeats);
    // From one colour in the first lesson to six.
    EXPECT_EQ(*colourCounts.begin(), 1u);
    EXPECT_EQ(*colourCounts.rbegin(), 6u);
    EXPECT_TRUE(colourCounts.count(2) && colourCounts.count(3) && colourCounts.count(4) &&
                colourCounts.count(5));
}

// The README's animation is drawn from this script (tools/make_animation.sh 14): a change
// to the level or to the game's timing that stops it short of the win shows here.
TEST(AnimationScriptTest, Level14ScriptWins) {
    const std::string script = ReadSolution(14);
    ASSERT_FALSE(script.empty());
    std::string logs;
    EXPECT_EQ(Play(14, script, 20, logs), GameStatus::Win) << logs;
    EXPECT_EQ(logs.find("\"error\""), std::string::npos) << logs;
}

INSTANTIATE_TEST_SUITE_P(HandMadeLevels, LevelSolutionTest, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
