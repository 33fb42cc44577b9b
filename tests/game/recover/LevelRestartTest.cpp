// The restart button on the Stars board: one tap plays the level again from its start at
// once, without the menu and without moving the counter, reported as the retry reports a
// loss; it is refused, changing nothing, while a boat is in hand or the level is not played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/recover/DragUndo.h"
#include "game/recover/LevelRestart.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using gamerun::BoardRun;
using gamerun::Json;
using gamerun::kFrame;

GameStatus Status() {
    return GameManager::Instance()->GameStatus;
}

dockyard::LevelRestart& Restart(BoardRun& board) {
    dockyard::LevelRestart* r = board.run.Scene().FindFirstActive<dockyard::LevelRestart>();
    EXPECT_NE(r, nullptr);
    return *r;
}

std::string Line(BoardRun& board) {
    platform::Text* t = board.run.Find<platform::Text>("RecoverMessage");
    return t && t->Object().ActiveInHierarchy() ? t->text : "";
}

TEST(LevelRestartTest, PlaysTheLevelAgainFromItsStartAtOnce) {
    BoardRun board("Stars");
    board.run.SeedPrefs({{"SceneSaved", 1}, {"vk_tutorialManagerCompleted_", 1}});
    // A step left, then Restart a moment after it has settled.
    board.Start(
        "0.5 click PlayButton\n"
        "1.0 pointer down world 2 0.7 2\n1.05 pointer move world 0.7 0.7 2\n"
        "1.3 pointer up world 0.7 0.7 2\n"
        "3.0 click RestartButton\n");
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.9; }));
    ASSERT_EQ(board.Block("Blue Boat")->LastPosition().x, 1.0f);
    const float timeLeft = dockyard::GameLoop::Instance()->CurrentTime();
    const std::size_t mark = board.run.Mark();

    ASSERT_TRUE(board.Until([&] { return board.Time() >= 3.0 + kFrame / 2; }));
    EXPECT_EQ(board.run.Events("restart", mark),
              (std::vector<Json>{{{"event", "restart"}, {"result", "done"}, {"level", 1}}}));
    board.Frames(1);  // the reload
    // Reported as a retry: the attempt failed, and the level starts again.
    EXPECT_EQ(board.run.Events("level_event", mark),
              (std::vector<Json>{{{"event", "level_event"}, {"kind", "failed"}, {"level", 1}},
                                 {{"event", "level_event"}, {"kind", "started"}, {"level", 1}}}));
    EXPECT_EQ(board.run.Events("scene", mark),
              (std::vector<Json>{{{"event", "scene"}, {"name", "Game"}}}));
    // The same level from its start, played at once: the menu does not show again.
    EXPECT_EQ(Status(), GameStatus::Playing);
    platform::SceneObject* menu = board.run.Scene().FindByName("MenuPanel");
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->ActiveInHierarchy());
    ASSERT_TRUE(board.Level());
    EXPECT_EQ(board.Level()->Object().name, "Stars");
    board.Frames(30);
    EXPECT_EQ(board.Block("Blue Boat")->LastPosition().x, 2.0f);
    EXPECT_GT(dockyard::GameLoop::Instance()->CurrentTime(), timeLeft + 1);  // a new countdown
    EXPECT_FALSE(board.run.Scene().FindFirstActive<dockyard::DragUndo>()->HasDrag());
    // The counter stays.
    EXPECT_EQ(board.run.Prefs().GetInt("SceneSaved", 0), 1);
    for (const Json& pref : board.run.Events("pref", mark)) EXPECT_NE(pref["key"], "SceneSaved");
}

TEST(LevelRestartTest, RefusedWhileABoatIsInHand) {
    BoardRun board("Stars");
    board.Start("0.5 click PlayButton\n1.0 pointer down world 2 0.7 2\n");
    ASSERT_TRUE(board.Until([&] { return board.Block("Blue Boat")->IsHeld(); }));
    const std::size_t mark = board.run.Mark();
    Restart(board).Restart();
    board.Frames(2);
    EXPECT_EQ(
        board.run.Events("restart", mark),
        (std::vector<Json>{{{"event", "restart"}, {"result", "refused"}, {"reason", "held"}}}));
    EXPECT_EQ(Line(board), "Let go of the boat first");
    EXPECT_TRUE(board.run.Events("scene", mark).empty());
    EXPECT_TRUE(board.run.Events("level_event", mark).empty());
    EXPECT_TRUE(board.Block("Blue Boat")->IsHeld());
}

// Before Play and after the win: the level is not being played, so neither button acts.
TEST(LevelRestartTest, NeitherButtonActsWhileTheLevelIsNotPlayed) {
    BoardRun board("Stars");
    board.Start(
        "0.5 click PlayButton\n"
        "1.0 pointer down world 2 0.7 2\n1.05 pointer move world 3.3 0.7 2\n"
        "1.3 pointer up world 3.3 0.7 2\n");
    ASSERT_EQ(Status(), GameStatus::Null);
    Restart(board).Restart();
    board.run.Scene().FindFirstActive<dockyard::DragUndo>()->Undo();
    ASSERT_TRUE(board.Until([] { return Status() == GameStatus::Win; }, 900));
    const std::size_t mark = board.run.Mark();
    Restart(board).Restart();
    board.run.Scene().FindFirstActive<dockyard::DragUndo>()->Undo();
    board.Frames(2);
    const Json restart = {{"event", "restart"}, {"result", "refused"}, {"reason", "not playing"}};
    const Json undo = {{"event", "undo"}, {"result", "refused"}, {"reason", "not playing"}};
    EXPECT_EQ(board.run.Events("restart"), (std::vector<Json>{restart, restart}));
    EXPECT_EQ(board.run.Events("undo"), (std::vector<Json>{undo, undo}));
    EXPECT_TRUE(board.run.Events("scene", mark).empty());
    EXPECT_EQ(board.Block("Blue Boat")->LastPosition().x, 3.0f);
}

}  // namespace
