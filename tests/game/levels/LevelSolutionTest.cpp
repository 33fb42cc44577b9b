// Each shipped level, played from its stored counter with the hand-found solution in
// tests/game/levels/Level N.input (world-point pointer events), reaches Win in the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "game/ScriptedRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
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

    // Without the moves the queue stalls: every level asks for at least one drag.
    std::string idle;
    EXPECT_EQ(Play(level, "0.5 click PlayButton\n", 40, idle), GameStatus::Playing) << idle;
}

// What the ten levels show between them, read from the files.
TEST(LevelContentTest, LevelsCoverTheAuthoredVariety) {
    std::set<std::string> ways, sizes;
    std::set<std::size_t> seats;
    bool alongX = false, alongZ = false, turned = false, rocks = false;
    std::set<float> times;
    for (int n = 1; n <= 10; ++n) {
        std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Resources/LevelData/Level " +
                         std::to_string(n) + ".json");
        ASSERT_TRUE(in) << n;
        const gamerun::Json level = gamerun::Json::parse(in);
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
                }
                if (c["type"] == "Item" && f.value("isDoorPart", false)) ways.insert(f["myWay"]);
                if (c["type"] == "WaterDrop") colours.insert(f["Color"]);
            }
            for (const gamerun::Json& child : o.value("children", gamerun::Json::array()))
                walk(child);
        };
        walk(level["root"]);
        if (n >= 6) {
            EXPECT_GE(colours.size(), 3u) << "level " << n;
        }
    }
    EXPECT_EQ(ways, (std::set<std::string>{"right", "left", "forward", "backward"}));
    EXPECT_TRUE(seats.count(1) && seats.count(2) && seats.count(3) && seats.count(4));
    EXPECT_TRUE(alongX && alongZ && turned && rocks);
    sizes.erase("[5,5]");
    EXPECT_GE(sizes.size(), 2u);
    EXPECT_GE(times.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSolutionTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
