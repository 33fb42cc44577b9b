// Each shipped level, played from its stored counter with the hand-found solution in
// tests/game/levels/Level N.input (world-point pointer events), reaches Win in the real game.
#include <gtest/gtest.h>

#include <fstream>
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

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSolutionTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
