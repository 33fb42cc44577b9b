// The board on small fixture boards: cells and their links, gates, and dragging a block with
// world-point pointer input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/render/MeshRenderer.h"

namespace {

using dockyard::Grid;
using dockyard::GridManager;
using dockyard::Item;
using dockyard::ItemColor;
using dockyard::ItemMover;
using gamerun::BoardRun;
using gamerun::kFrame;
using gamerun::kTimeTolerance;
using gamerun::SceneJson;
using gamerun::ScriptedRun;

// ---------------------------------------------------------------- cells

struct BoardCase {
    int columns, rows;
    float originX, originZ;
    int entryIndex;  // column-major: column * rows + row
};

class BoardGeometryTest : public ::testing::TestWithParam<BoardCase> {};

// The scene JSON is edited through the callback before Start, so the board is built with the
// case's size and origin. The loop then turns each list index back into a place: with 4 rows,
// index 11 is column 11 / 4 = 2, row 11 % 4 = 3, which from origin (-2, -1) stands at (0, 0, 2).
TEST_P(BoardGeometryTest, CellsStandOneUnitApartColumnMajorWithTheEntryTopMiddle) {
    const BoardCase c = GetParam();
    BoardRun board("Queue", [&](SceneJson& root) {
        for (SceneJson& comp : root["components"])
            if (comp["type"] == "LevelProperties") comp["fields"]["GridSize"] = {c.columns, c.rows};
        (*ScriptedRun::FindObject(root, "GridSpawnPoint"))["transform"] = {
            {"position", {c.originX, 0, c.originZ}}};
    });
    board.Start();
    const auto& cells = GridManager::Instance()->Grids;
    ASSERT_EQ(cells.size(), std::size_t(c.columns * c.rows));
    for (int k = 0; k < c.columns * c.rows; ++k) {
        // Exact equality holds here because every origin and offset in the cases is a small whole
        // number, which a float stores without rounding.
        const platform::Vec3 p = cells[std::size_t(k)]->Object().Position();
        EXPECT_EQ(p, (platform::Vec3{c.originX + k / c.rows, 0, c.originZ + k % c.rows})) << k;
    }
    EXPECT_EQ(board.Level()->EnterGrid.Get(), cells[std::size_t(c.entryIndex)].Get());
}

// The expected entry is (columns / 2) * rows + rows - 1 with integer division. Five columns give
// column 2, and four also give column 2, the right one of the two middle columns. A 5 by 5 board
// gives 2 * 5 + 4 = 14, and the single cell is its own entry at 0.
INSTANTIATE_TEST_SUITE_P(Boards, BoardGeometryTest,
                         ::testing::Values(BoardCase{5, 4, -2, -1,
                                                     2 * 4 + 3},  // entry at (0, 0, 2)
                                           BoardCase{4, 4, 0, 0, 2 * 4 + 3},
                                           BoardCase{1, 1, 3, 3, 0}, BoardCase{5, 5, 0, 0, 14}));

TEST(BoardTest, ObstacleBlocksItsCellAndTheCellRefusesTiles) {
    BoardRun board("Unreachable");
    board.Start();
    // Blocks link their tiles to cells in an Init at 0.1 s, so a few frames must pass before any
    // link can be checked.
    board.Frames(10);
    ASSERT_TRUE(board.Tile("Far Boat"));
    Grid* rock = board.Cell(1, 0);
    ASSERT_TRUE(rock);
    EXPECT_TRUE(rock->isBlocked);
    EXPECT_TRUE(rock->IsFull());
    EXPECT_FALSE(rock->Object().GetComponent<dockyard::Node>()->walkable());
    EXPECT_FALSE(board.Cell(2, 0)->isBlocked);
    // The boat already stands on (0, 0). A refused SetItem must return false and leave that link
    // alone, which the next line checks.
    EXPECT_FALSE(rock->SetItem(*board.Tile("Far Boat")));
    EXPECT_EQ(board.Tile("Far Boat")->MyGrid.Get(), board.Cell(0, 0));
}

// The Runner block is moved to z = 9, beyond the board's rows, so its tile finds no cell. Sixty
// frames pass before the errors are counted, so a report repeated every frame would show up as
// more than one.
TEST(BoardTest, TileOnNoCellIsReportedOnceAndStaysUnlinked) {
    BoardRun board("Drag", [](SceneJson& root) {
        (*ScriptedRun::FindObject(root, "Runner"))["transform"] = {{"position", {2, 0, 9}}};
    });
    board.Start();
    board.Frames(60);
    std::vector<std::string> errors;
    for (const gamerun::Json& e : board.run.Events("log"))
        if (e["level"] == "error") errors.push_back(e["text"]);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Runner\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Gate Tile\""), std::string::npos) << errors[0];
    EXPECT_FALSE(board.Tile("Runner")->MyGrid.Live());
    EXPECT_TRUE(board.Tile("Stuck")->MyGrid.Live());  // the other blocks are linked as usual
}

TEST(BoardTest, SetItemMovesWithinTheOwnBlockAndRefusesAnotherBlocksCell) {
    BoardRun board("Timeline");  // a blue boat on (2, 1) and (3, 1)
    board.Start();
    board.Frames(10);
    Item* first = board.Tile("Blue Boat", 0);
    Item* second = board.Tile("Blue Boat", 1);
    ASSERT_EQ(first->MyGrid.Get(), board.Cell(2, 1));
    ASSERT_EQ(second->MyGrid.Get(), board.Cell(3, 1));
    EXPECT_TRUE(board.Cell(2, 1)->SetItem(*first));  // already there: nothing changes
    EXPECT_EQ(board.Cell(2, 1)->MyItem.Get(), first);
    EXPECT_TRUE(board.Cell(3, 1)->SetItem(*first));  // onto the block's own other tile
    EXPECT_EQ(first->MyGrid.Get(), board.Cell(3, 1));
    // Moving a tile has two ends: the tile now points at the new cell, and the cell it left must
    // drop its reference. Otherwise (2, 1) would still count as taken.
    EXPECT_FALSE(board.Cell(2, 1)->MyItem.Live());

    BoardRun drag("Drag");
    drag.Start();
    drag.Frames(10);
    // Stuck and Wall are different blocks, so the call is refused, and both sides are checked:
    // Wall keeps its cell and Stuck keeps its own.
    EXPECT_FALSE(drag.Cell(3, 2)->SetItem(*drag.Tile("Stuck")));
    EXPECT_EQ(drag.Cell(3, 2)->MyItem.Get(), drag.Tile("Wall"));
    EXPECT_EQ(drag.Tile("Stuck")->MyGrid.Get(), drag.Cell(2, 2));
}

// ---------------------------------------------------------------- gates

platform::Animation* GateClips(Item& tile) {
    // A tile without a gate object gives null. The tests below use the result unchecked, so they
    // may pass only tiles whose gate has an Animation.
    return tile.doorPart ? tile.doorPart->GetComponent<platform::Animation>() : nullptr;
}

TEST(GateTest, EachGateFollowsWhatStandsInFrontOfIt) {
    // The tile is looked up inside its block first, because several blocks have a tile named "Gate
    // Tile" and a search from the root would not say which one is meant.
    BoardRun board("Gates", [](SceneJson& root) {
        SceneJson& tile =
            *ScriptedRun::FindObject(*ScriptedRun::FindObject(root, "Off Board"), "Gate Tile");
        // This gate starts out open, so its evaluation finds nothing to change. That is why its
        // row below expects an open gate with an empty clip, while "Open" starts shut and has to
        // play "Gate".
        ScriptedRun::Fields(tile, "Item")["isDoorOpen"] = true;
    });
    board.Start();
    board.Frames(30);  // past every tile's own evaluation at 0.2 s
    struct Case {
        const char* block;
        bool open;
        const char* clip;
    };
    for (const Case& c :
         {Case{"Open", true, "Gate"}, Case{"Faces Tile", false, ""}, Case{"Faces Rock", false, ""},
          Case{"Off Board", true, ""}, Case{"Full", false, ""}}) {
        Item* gate = board.Tile(c.block);
        ASSERT_TRUE(gate) << c.block;
        EXPECT_EQ(gate->isDoorOpen, c.open) << c.block;
        EXPECT_EQ(GateClips(*gate)->CurrentClip(), c.clip) << c.block;
    }
    EXPECT_EQ(board.run.GameLogs(), std::vector<gamerun::Json>{});

    // A second evaluation with the same neighbour plays nothing.
    Item* open = board.Tile("Open");
    // Stopping the clip first makes the check below meaningful: IsPlaying can be true afterwards
    // only if ControlWay started a clip again.
    GateClips(*open)->Stop();
    open->ControlWay();
    EXPECT_TRUE(open->isDoorOpen);
    EXPECT_FALSE(GateClips(*open)->IsPlaying());
    // Closing an open gate plays the reverse clip; closing a closed one plays nothing.
    open->CloseGates();
    EXPECT_EQ(GateClips(*open)->CurrentClip(), "Gate Reverse");
    board.Tile("Faces Rock")->CloseGates();
    EXPECT_EQ(GateClips(*board.Tile("Faces Rock"))->CurrentClip(), "");
}

TEST(GateTest, GateTilesTakeTheBlockColourAndOtherTilesTheDefault) {
    BoardRun board("Gates");
    board.Start();
    board.Frames(10);
    Item* gate = board.Tile("Open");
    Item* plain = board.Tile("Neighbour");
    EXPECT_EQ(gate->ItemColor, ItemColor::Red);
    EXPECT_EQ(plain->ItemColor, ItemColor::Default);  // its block is green
    EXPECT_EQ(gate->meshRenderers[0]->material->name, "Red");
    EXPECT_EQ(plain->meshRenderers[0]->material->name, "Default");
    // A tile without a gate must stay shut even when its evaluation is called directly.
    plain->ControlWay();
    EXPECT_FALSE(plain->isDoorOpen);
}

// The rock and the open water lie on opposite sides, so the open gate proves the direction. A gate
// that looked along -X would meet the rock and stay shut. The forward vector is compared with a
// tolerance because turning it leaves rounding errors.
TEST(GateTest, TurnedBoatLooksAlongTheTurnedAxes) {
    BoardRun board("Rotated");  // a rock at -X of the turned tile, open water at +X
    board.Start();
    board.Frames(30);
    Item* gate = board.Tile("Turned");
    const platform::Vec3 forward = gate->Object().Forward();
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_TRUE(gate->isDoorOpen);
}

// The clip list is emptied but the gate object stays. The open state must not depend on the
// animation, so isDoorOpen still changes both ways.
TEST(GateTest, GateWithoutItsClipsSaysSoOnceAndStillOpens) {
    BoardRun board("Gates", [](SceneJson& root) {
        SceneJson& gate = *ScriptedRun::FindObject(*ScriptedRun::FindObject(root, "Open"), "Gate");
        ScriptedRun::Fields(gate, "Animation")["clips"] = SceneJson::array();
    });
    board.Start();
    board.Frames(30);
    std::vector<gamerun::Json> errors;
    for (const gamerun::Json& e : board.run.Events("log"))
        if (e["level"] == "error") errors.push_back(e);
    ASSERT_EQ(errors.size(), 1u);
    const std::string text = errors[0]["text"];
    EXPECT_NE(text.find("\"Gate\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Open\""), std::string::npos) << text;
    EXPECT_TRUE(board.Tile("Open")->isDoorOpen);
    // The errors were counted before this call, so the test checks only the state after closing,
    // not what closing may log.
    board.Tile("Open")->CloseGates();
    EXPECT_FALSE(board.Tile("Open")->isDoorOpen);
}

TEST(GateTest, GateTileWithoutItsGateNamesTheTileAndTheBlock) {
    BoardRun board("Gates", [](SceneJson& root) {
        SceneJson& tile =
            *ScriptedRun::FindObject(*ScriptedRun::FindObject(root, "Open"), "Gate Tile");
        ScriptedRun::Fields(tile, "Item").erase("doorPart");
    });
    board.Start();
    board.Frames(30);
    std::vector<std::string> errors;
    for (const gamerun::Json& e : board.run.Events("log"))
        if (e["level"] == "error") errors.push_back(e["text"]);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gate tile \"Gate Tile\" of block \"Open\" has no gate object"),
              std::string::npos)
        << errors[0];
    // An empty quoted name in front of "and" would mean the message had named an object that does
    // not exist.
    EXPECT_EQ(errors[0].find("\"\" and"), std::string::npos) << errors[0];
}

// ---------------------------------------------------------------- dragging

std::string Script(const std::vector<std::string>& lines) {
    // Every line gets its own newline, the last one included, so two scripts can be joined without
    // running two events together.
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(DragTest, FastDragStepsOneCellPerFrameWithATickAndABoatTweenEach) {
    BoardRun board("Drag");  // Runner: one tile at (2, 0) on an empty row
    board.Start(Script({"0.5 click PlayButton", "1.0 pointer down world 2 0.7 0",
                        "1.1 pointer move world 5.3 0.7 0"}));
    ItemMover* runner = board.Block("Runner");
    // The wait ends one frame before the move event, so the first frame of the loop below is the
    // one that takes it. The tolerance covers rounding in the summed clock.
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.1 - kFrame - kTimeTolerance; }));
    // Haptics are recorded in static state, so it is cleared just before the drag to leave only
    // this drag's ticks.
    platform::Haptics::ClearRecorded();
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        board.Frames(1);
        xs.push_back(runner->Object().Position().x);
    }
    // The pointer jumps from 2 to 5.3 in one event, yet the block passes through 3 and 4 on frames
    // of their own. In the fourth frame it already stands at 5, the cell nearest the pointer, so
    // there are four positions but three ticks.
    EXPECT_EQ(xs, (std::vector<float>{3, 4, 5, 5}));
    const auto& ticks = platform::Haptics::Recorded();
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[1].time - ticks[0].time, kFrame, kTimeTolerance);
    EXPECT_NEAR(ticks[2].time - ticks[1].time, kFrame, kTimeTolerance);
    EXPECT_EQ(runner->LastPosition().x, 5);
    // Each step killed the boat's tween and started another towards the new place.
    EXPECT_LT(runner->boat->Position().x, 5);
    board.Frames(12);
    EXPECT_NEAR(runner->boat->Position().x, 5, 1e-5);
}

TEST(DragTest, DragIntoAnotherBoatCountsNothingAndReleaseSnapsBack) {
    BoardRun board("Drag");  // Stuck at (2, 2), Wall's tile at (3, 2)
    board.Start(Script({"0.5 click PlayButton", "1.0 pointer down world 2 0.7 2",
                        "1.1 pointer move world 4.3 0.7 2", "1.5 pointer up world 4.3 0.7 2"}));
    ItemMover* stuck = board.Block("Stuck");
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.1 - kTimeTolerance; }));
    platform::Haptics::ClearRecorded();
    board.Frames(2);
    EXPECT_EQ(stuck->Object().Position().x, 4);  // the block itself follows the pointer
    // Two places are kept apart during a drag: the object's own position, which follows the
    // pointer to 4, and the last counted position, which stays at 2 because Wall is in the way.
    // The release returns the block to the second.
    EXPECT_EQ(stuck->LastPosition().x, 2);
    board.Frames(10);
    EXPECT_NEAR(stuck->boat->Position().x, 2, 1e-5);
    EXPECT_TRUE(platform::Haptics::Recorded().empty());
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.5 - kTimeTolerance; }));
    EXPECT_EQ(stuck->Object().Position().x, 2);  // back at once
    // A settle comes 0.1 s after the release. These frames go past it, so the links are checked
    // after the settle has had its chance to change them.
    board.Frames(10);
    EXPECT_EQ(board.Tile("Stuck")->MyGrid.Get(), board.Cell(2, 2));
    EXPECT_EQ(board.Cell(3, 2)->MyItem.Get(), board.Tile("Wall"));
}

TEST(DragTest, PressAndReleaseWithoutMovingSettlesInPlace) {
    BoardRun board("Drag");
    board.Start(Script({"0.5 click PlayButton", "1.0 pointer down world 2 0.7 0",
                        "1.2 pointer up world 2 0.7 0"}));
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 1.0 - kTimeTolerance; }));
    Item* gate = board.Tile("Runner");
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->isDoorOpen);  // the grab closed it
    EXPECT_EQ(GateClips(*gate)->CurrentClip(), "Gate Reverse");
    // Dispatches before the press have logged too, so the count is taken now and the settle must
    // add exactly one.
    const std::size_t dispatches = board.Logs("wau").size();
    board.Frames(60);
    const std::vector<double> clicks = board.Sounds("ClickRelease");
    ASSERT_EQ(clicks.size(), 2u);  // grab and settle
    EXPECT_NEAR(clicks[0], 1.0, kFrame);
    // The second click belongs to the settle, 0.1 s after the release at 1.2 s, so it is due at
    // about 1.3 s.
    EXPECT_NEAR(clicks[1], 1.2 + 0.1, kFrame);
    for (const gamerun::Json& e : board.run.Events("sound")) {
        // Every sound of the run is checked, not only the clicks, and each pitch must lie between
        // 1.2 and 1.3.
        EXPECT_GE(e["pitch"].get<double>(), 1.2 - 1e-6);
        EXPECT_LE(e["pitch"].get<double>(), 1.3 + 1e-6);
    }
    EXPECT_TRUE(gate->isDoorOpen);  // the settle's gate pass opened it again
    EXPECT_EQ(GateClips(*gate)->CurrentClip(), "Gate");
    const std::vector<double> runs = board.Logs("wau");
    ASSERT_EQ(runs.size(), dispatches + 1);
    // The dispatch is measured from the recorded settle rather than from the script, so the
    // tolerance can be tight: a settle at 1.3 s puts it at 1.5 s.
    EXPECT_NEAR(runs.back(), clicks[1] + 0.2, kTimeTolerance);
    EXPECT_EQ(board.Tile("Runner")->MyGrid.Get(), board.Cell(2, 0));
}

TEST(DragTest, DragBegunWhileNotPlayingMovesButNeverSettles) {
    // Both boards below get the same script without a click on Play. They differ only in whether
    // the menu is there to take the press.
    const std::string drag =
        Script({"1.0 pointer down world 2 0.7 0", "1.1 pointer move world 4.3 0.7 0",
                "1.5 pointer up world 4.3 0.7 0"});
    {
        // The menu covers the board before play and owns the press: nothing moves.
        BoardRun covered("Drag");
        covered.Start(drag);
        covered.Frames(150);
        EXPECT_EQ(covered.Block("Runner")->Object().Position().x, 2);
        EXPECT_TRUE(covered.Sounds("ClickRelease").empty());
    }
    BoardRun board("Drag");  // the start control is never used, and no menu is shown
    // The menu is switched off before Start so that it is never there to take the press.
    board.run.EditScene("Game", [](gamerun::SceneJson& scene) {
        (*gamerun::ScriptedRun::FindObject(scene, "MenuPanel"))["active"] = false;
    });
    board.Start(drag);
    ItemMover* runner = board.Block("Runner");
    board.Frames(150);
    // The block stays where the pointer left it, but its tile is still linked to (2, 0), as the
    // last check shows. Only a settle relinks tiles, and none runs outside play.
    EXPECT_EQ(runner->Object().Position().x, 4);  // no snap-back
    EXPECT_NEAR(runner->boat->Position().x, 4, 1e-5);
    EXPECT_FALSE(runner->IsSelected());
    EXPECT_EQ(board.Sounds("ClickRelease").size(), 1u);               // the grab only
    EXPECT_EQ(board.Cell(2, 0)->MyItem.Get(), board.Tile("Runner"));  // still linked there
}

}  // namespace

namespace {

// A tile authored off the board stays unlinked, said once with the level file and the block, so
// that the author knows where to look.
TEST(BoardTest, ATileOnNoCellIsNamedWithItsLevelFile) {
    BoardRun board("Drag", [](SceneJson& root) {
        // Blocks are direct children of the level root. The default name lets children without one
        // pass through the comparison.
        for (SceneJson& o : root["children"])
            if (o.value("name", "") == "Far Boat") o["transform"]["position"] = {40, 0, 40};
    });
    board.Start();
    board.Frames(12);  // past the blocks' Init at 0.1 s
    std::vector<std::string> said;
    for (const gamerun::Json& e : board.run.GameLogs())
        if (e["level"] == "error") said.push_back(e["text"]);
    ASSERT_EQ(said.size(), 1u) << gamerun::Json(said).dump();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with this text.
    EXPECT_EQ(said[0].rfind("ItemMover: Resources/LevelData/Level 1.json: tile \"", 0), 0u)
        << said[0];
    EXPECT_NE(said[0].find("of block \"Far Boat\" touches no cell"), std::string::npos) << said[0];
}

}  // namespace
