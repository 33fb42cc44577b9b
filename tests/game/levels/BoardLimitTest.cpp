// The game's board limit: a level file asking for a board beyond it is not loaded, with one
// error naming the file; the largest board allowed is built whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/GridManager.h"

namespace {

using gamerun::BoardRun;
using gamerun::SceneJson;

std::vector<std::string> Errors(BoardRun& board) {
    std::vector<std::string> errors;
    for (const gamerun::Json& e : board.run.Events("log"))
        if (e["level"] == "error") errors.push_back(e["text"]);
    return errors;
}

void SetGridSize(SceneJson& root, int columns, int rows) {
    for (SceneJson& comp : root["components"])
        if (comp["type"] == "LevelProperties") comp["fields"]["GridSize"] = {columns, rows};
}

TEST(BoardLimitTest, ABoardBeyondTheLimitIsRefusedNamingTheFile) {
    for (const std::pair<int, int>& size : {std::pair{1000, 1000}, {13, 4}, {4, 13}, {0, 5}}) {
        const int columns = size.first, rows = size.second;
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        BoardRun board("Queue", [&](SceneJson& root) { SetGridSize(root, columns, rows); });
        board.run.Start();
        board.Frames(30);  // the scene stays usable
        EXPECT_EQ(board.Level(), nullptr);
        const dockyard::GridManager* grids = dockyard::GridManager::Instance().Get();
        EXPECT_TRUE(!grids || grids->Grids.empty());
        const std::vector<std::string> errors = Errors(board);
        // The refusal alone: the board service keeps quiet about the level that is not there.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0],
                  "SceneManagement: Level 1 could not be loaded (Resources/LevelData/Level 1.json: "
                  "\"Queue\": GridSize " +
                      std::to_string(columns) + " x " + std::to_string(rows) +
                      " is outside 1 x 1 to 12 x 12)");
    }
}

TEST(BoardLimitTest, TheLargestBoardAllowedIsBuiltWhole) {
    BoardRun board("Queue", [](SceneJson& root) { SetGridSize(root, 12, 12); });
    board.Start();
    EXPECT_EQ(dockyard::GridManager::Instance()->Grids.size(), 144u);
    EXPECT_TRUE(Errors(board).empty());
}

}  // namespace
