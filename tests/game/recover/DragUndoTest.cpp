// The undo button on the Stars board (a one-tile blue boat on row 2 whose gate looks at a rock;
// one step right lets both passengers go): an undo slides the boat dragged last back where
// that drag began and settles it there as a release would, once; it counts as a drag for the
// stars. Refused, for each reason, it changes nothing and says why on the game panel.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/recover/DragUndo.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

using gamerun::BoardRun;
using gamerun::Json;
using gamerun::kFrame;

// A drag of the Blue Boat by `cells` from column `x` at `t`, as a finger makes it.
std::string Drag(double t, int x, int cells) {
    std::ostringstream s;
    const double lead = cells + (cells > 0 ? 0.3 : -0.3);
    s << t << " pointer down world " << x << " 0.7 2\n";
    s << t + 0.05 << " pointer move world " << x + lead << " 0.7 2\n";
    s << t + 0.3 << " pointer up world " << x + lead << " 0.7 2\n";
    return s.str();
}

bool Won() {
    dockyard::GameManager* game = dockyard::GameManager::Instance().Get();
    return game && game->GameStatus == dockyard::GameStatus::Win;
}

dockyard::DragUndo& Undo(BoardRun& board) {
    dockyard::DragUndo* undo = board.run.Scene().FindFirstActive<dockyard::DragUndo>();
    EXPECT_NE(undo, nullptr);
    return *undo;
}

// The column the boat stands settled on: where its tile is linked.
float SettledColumn(BoardRun& board) {
    dockyard::Item* tile = board.Tile("Blue Boat");
    return tile && tile->MyGrid ? tile->MyGrid->Object().Position().x : -99.0f;
}

std::string Line(BoardRun& board) {
    platform::Text* t = board.run.Find<platform::Text>("RecoverMessage");
    return t && t->Object().ActiveInHierarchy() ? t->text : "";
}

TEST(DragUndoTest, PutsTheBoatBackWhereItsDragBeganOnceAndCountsAsADrag) {
    BoardRun board("Stars");
    // A step left (the gate then looks at another rock), undo, then the step right that wins.
    board.Start("0.5 click PlayButton\n" + Drag(1.0, 2, -1) + "2.0 click UndoButton\n" +
                "2.5 click UndoButton\n" + Drag(3.0, 2, 1));
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.9; }));
    dockyard::ItemMover* boat = board.Block("Blue Boat");
    ASSERT_EQ(SettledColumn(board), 1.0f);
    EXPECT_TRUE(Undo(board).HasDrag());
    const std::size_t sounds = board.Sounds("ClickRelease").size();

    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.0 + kFrame / 2; }));
    EXPECT_EQ(board.run.Events("undo"),
              (std::vector<Json>{
                  {{"event", "undo"}, {"result", "done"}, {"block", "Blue Boat"}, {"cells", 1}}}));
    // Back at once, linked to its old cell and settled as a release settles: its sound plays,
    // the cells it left are free again.
    EXPECT_EQ(SettledColumn(board), 2.0f);
    EXPECT_EQ(boat->LastPosition().x, 2.0f);
    EXPECT_EQ(boat->Object().Position().x, 2.0f);
    EXPECT_EQ(board.Sounds("ClickRelease").size(), sounds + 1);
    EXPECT_FALSE(board.Cell(1, 2)->IsFull());
    EXPECT_FALSE(Undo(board).HasDrag());
    // The boat model glides back.
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.3; }));
    EXPECT_NEAR(boat->boat->Position().x, boat->boatPos->Position().x, 1e-4);

    // One step only: the second press finds nothing to undo.
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.5 + kFrame / 2; }));
    EXPECT_EQ(board.run.Events("undo").back(),
              (Json{{"event", "undo"}, {"result", "refused"}, {"reason", "nothing"}}));
    EXPECT_EQ(Line(board), "Nothing to undo");

    // The board plays on from there, and the undo was a drag: left, back, right.
    ASSERT_TRUE(board.Until(Won, 900));
    const std::vector<Json> stars = board.run.Events("stars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]["drags"], 3);
    EXPECT_EQ(stars[0]["par"], 1);
    EXPECT_EQ(stars[0]["stars"], 2);
}

struct RefusalCase {
    const char* name;
    std::string script;  // after Play
    double at;           // when the undo is pressed
    std::function<void(BoardRun&)> before;
    const char* reason;
    const char* line;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class UndoRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(UndoRefusalTest, ChangesNothingAndSaysWhy) {
    const RefusalCase& c = GetParam();
    BoardRun board("Stars");
    board.Start("0.5 click PlayButton\n" + c.script);
    ASSERT_TRUE(board.Until([&] { return board.Time() >= c.at - kFrame / 2; }, 900));
    if (c.before) c.before(board);
    dockyard::ItemMover* boat = board.Block("Blue Boat");
    const float column = SettledColumn(board);
    const platform::Vec3 at = boat->Object().Position();
    const std::size_t sounds = board.Sounds("ClickRelease").size();
    const bool had = Undo(board).HasDrag();

    Undo(board).Undo();
    EXPECT_EQ(
        board.run.Events("undo"),
        (std::vector<Json>{{{"event", "undo"}, {"result", "refused"}, {"reason", c.reason}}}));
    EXPECT_EQ(Line(board), c.line);
    EXPECT_EQ(SettledColumn(board), column);
    EXPECT_EQ(boat->Object().Position().x, at.x);
    EXPECT_EQ(board.Sounds("ClickRelease").size(), sounds);
    EXPECT_EQ(Undo(board).HasDrag(), had) << "a refusal keeps the drag it could not undo";
    // The line goes after its time.
    board.Frames(static_cast<int>(Undo(board).MessageSeconds * 60) + 2);
    EXPECT_EQ(Line(board), "");
}

INSTANTIATE_TEST_SUITE_P(
    DragUndoTest, UndoRefusalTest,
    ::testing::Values(
        RefusalCase{"NothingDragged", "", 1.0, {}, "nothing", "Nothing to undo"},
        // The step right opens the gate: a passenger sets off 0.2 s after the settle.
        RefusalCase{
            "APassengerSetOff", Drag(1.0, 2, 1), 2.0, {}, "set off", "A passenger has set off"},
        // Something now stands where the drag began.
        RefusalCase{"TheWayBackIsBlocked", Drag(1.0, 2, -1), 2.0,
                    [](BoardRun& board) { board.Cell(2, 2)->isBlocked = true; }, "blocked",
                    "The way back is blocked"},
        // Pressed on the boat, not let go.
        RefusalCase{"ABoatInHand",
                    Drag(1.0, 2, -1) + "2.0 pointer down world 1 0.7 2\n",
                    2.2,
                    {},
                    "held",
                    "Let go of the boat first"},
        // Let go, its settle 0.1 s away.
        RefusalCase{"ABoatSettling",
                    Drag(1.0, 2, -1) + "2.0 pointer down world 1 0.7 2\n" +
                        "2.05 pointer move world 1.3 0.7 2\n2.2 pointer up world 1.3 0.7 2\n",
                    2.25,
                    {},
                    "settling",
                    "Let the boat settle first"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DragUndoTest, PressInPlaceKeepsTheDragBeforeIt) {
    BoardRun board("Stars");
    board.Start("0.5 click PlayButton\n" + Drag(1.0, 2, -1) +
                "2.0 pointer down world 1 0.7 2\n2.2 pointer up world 1 0.7 2\n" +
                "2.6 click UndoButton\n");
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.7; }));
    ASSERT_EQ(board.run.Events("undo").size(), 1u);
    EXPECT_EQ(board.run.Events("undo")[0]["result"], "done");
    EXPECT_EQ(board.run.Events("undo")[0]["cells"], 1);
    EXPECT_EQ(SettledColumn(board), 2.0f);
}

TEST(DragUndoTest, TheLabelDimsWhileThereIsNothingToPutBack) {
    BoardRun board("Stars");
    board.Start("0.5 click PlayButton\n" + Drag(1.0, 2, -1) + "2.0 click UndoButton\n" +
                Drag(2.6, 2, 1));
    platform::Text* label = nullptr;  // the button's child
    for (platform::SceneObject* o : board.run.Scene().FindByName("UndoButton")->Children())
        if (auto* t = o->GetComponent<platform::Text>()) label = t;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 0.9; }));
    EXPECT_LT(label->color.a, 0.6f);
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.6; }));
    EXPECT_EQ(label->color.a, 1.0f);
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.1; }));
    EXPECT_LT(label->color.a, 0.6f);
    // The step right: bright once it settles, dim again once a passenger sets off for it.
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 3.05; }));
    EXPECT_EQ(label->color.a, 1.0f);
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 3.5; }));
    ASSERT_TRUE(board.Block("Blue Boat")->IsBusy);
    EXPECT_LT(label->color.a, 0.6f);
}

// The hint's refusal line stands in the same place: the newer of the two shows.
TEST(DragUndoTest, ItsLineAndTheHintsTakeTurns) {
    BoardRun board("Stars");
    board.Start(
        "0.5 click PlayButton\n1.0 click HintButton\n1.5 click UndoButton\n"
        "2.0 click HintButton\n");
    const auto shown = [&](const char* name) {
        platform::SceneObject* o = board.run.Scene().FindByName(name);
        return o && o->ActiveInHierarchy();
    };
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.1; }));
    ASSERT_TRUE(shown("HintMessage")) << "no coins: the hint says so";
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.6; }));
    EXPECT_FALSE(shown("HintMessage"));
    EXPECT_EQ(Line(board), "Nothing to undo");
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.1; }));
    EXPECT_TRUE(shown("HintMessage"));
    EXPECT_EQ(Line(board), "");
}

}  // namespace
