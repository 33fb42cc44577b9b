// What the board tells of the front passenger, checked against the game itself: a gate no
// path from the entry cell reaches reads as blocked, the gate the passenger will take is the
// one the dispatch then sends it to, and the searches run only when the board changes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/ScriptedRun.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/GateLook.h"
#include "game/look/GateState.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"

namespace {

using dockyard::GateState;
using gamerun::BoardRun;
using Show = GateState::Show;

GateState* State() {
    dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
    dockyard::LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    return level ? level->Object().GetComponent<GateState>() : nullptr;
}

const char* Name(Show s) {
    return s == Show::Open ? "open" : s == Show::Blocked ? "blocked" : "shut";
}

struct BoardCase {
    const char* fixture;
    std::vector<std::pair<const char*, Show>> gates;  // each boat's first tile
    const char* target;                               // the boat taken next, or nullptr
};

class GateStateBoardTest : public ::testing::TestWithParam<BoardCase> {};

// Before the first dispatch run (Play comes later), as the gates first open.
TEST_P(GateStateBoardTest, GatesAndTargetAsTheDispatchSeesThem) {
    const BoardCase& c = GetParam();
    BoardRun board(c.fixture);
    board.Start();
    ASSERT_TRUE(board.Until([&] {
        for (const auto& [boat, show] : c.gates)
            if (!board.Tile(boat) || !board.Tile(boat)->isDoorOpen) return false;
        return true;
    })) << "the gates never opened";
    board.Frames(1);
    GateState* state = State();
    ASSERT_TRUE(state);
    for (const auto& [boat, show] : c.gates) {
        SCOPED_TRACE(boat);
        const Show seen = state->StateOf(*board.Tile(boat));
        EXPECT_EQ(seen, show) << Name(seen);
        const dockyard::GateLook* look =
            board.Tile(boat)->Object().GetComponent<dockyard::GateLook>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->ShowsBlocked(), show == Show::Blocked);
        EXPECT_EQ(look->ShowsOpen(), show == Show::Open);
        EXPECT_EQ(look->ShowsTarget(), c.target && std::string(c.target) == boat);
    }
    EXPECT_EQ(state->Target(), c.target ? board.Tile(c.target) : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GateStateBoardTest,
    ::testing::Values(
        // A pocket the entry cell cannot reach.
        BoardCase{"Unreachable", {{"Far Boat", Show::Blocked}}, nullptr},
        // The pocket first in block order, a reachable gate after it: that one is taken.
        BoardCase{"Wau", {{"Far Boat", Show::Blocked}, {"Near Boat", Show::Open}}, "Near Boat"},
        // Two reachable gates: the first in block order, though farther, is taken.
        BoardCase{"TwoGates", {{"Far Boat", Show::Open}, {"Near Boat", Show::Open}}, "Far Boat"},
        // The entry cell holds a red gate tile: no blue passenger sets off, and the red gate
        // on the entry cell itself has no path to it.
        BoardCase{"Entry", {{"Entry Boat", Show::Blocked}, {"Blue Boat", Show::Blocked}}, nullptr}),
    [](const auto& info) { return std::string(info.param.fixture); });

// A red passenger at the front with no red gate waits; the blue one behind it will take the
// first blue gate in block order, and that gate alone is marked.
TEST(GateStateTest, AColourWaitingBehindTheFrontHasItsNextGateMarked) {
    BoardRun board("TwoGates", [](gamerun::SceneJson& root) {
        for (gamerun::SceneJson& child : root["children"]) {
            if (child["name"] != "Passenger Blue") continue;
            std::string behind = child.dump();
            for (std::size_t at = behind.find("p0"); at != std::string::npos;
                 at = behind.find("p0", at))
                behind.replace(at, 2, "p1");
            gamerun::SceneJson copy = gamerun::SceneJson::parse(behind);
            copy["transform"]["position"][0] = 1;  // lesser x: behind the front
            child["name"] = "Passenger Red";
            child["components"][0]["fields"]["Color"] = "Red";
            root["children"].push_back(copy);
            break;
        }
    });
    board.Start("0.5 click PlayButton\n");
    board.Frames(60);
    dockyard::LevelProperties* level = board.Level();
    ASSERT_TRUE(level && level->LevelWaterDrops.size() == 2) << "nobody sets off";
    ASSERT_EQ(level->LevelWaterDrops[0]->Color, dockyard::ItemColor::Red);
    GateState* state = State();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Target(), nullptr) << "no red gate";
    EXPECT_EQ(state->TargetFor(dockyard::ItemColor::Blue), board.Tile("Far Boat"));
    const auto* far = board.Tile("Far Boat")->Object().GetComponent<dockyard::GateLook>();
    const auto* near = board.Tile("Near Boat")->Object().GetComponent<dockyard::GateLook>();
    ASSERT_TRUE(far && near);
    EXPECT_TRUE(far->ShowsTarget());
    EXPECT_FALSE(near->ShowsTarget());
}

// Every departure goes to the gate that was marked in the frame before it, on the fixtures
// and on real levels played with their solutions.
struct Played {
    std::string name;
    std::string fixture;  // empty: a shipped level
    int level;
    std::string script;
    double seconds;
};

std::string Solution(int level) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level " +
                     std::to_string(level) + ".input");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GateStateDispatchTest : public ::testing::TestWithParam<Played> {};

TEST_P(GateStateDispatchTest, EachPassengerGoesToTheMarkedGate) {
    const Played& p = GetParam();
    std::unique_ptr<BoardRun> board;
    std::unique_ptr<gamerun::ScriptedRun> shipped;
    gamerun::ScriptedRun* run = nullptr;
    if (!p.fixture.empty()) {
        board = std::make_unique<BoardRun>(p.fixture);
        run = &board->run;
    } else {
        shipped = std::make_unique<gamerun::ScriptedRun>(/*authoredLevels=*/true);
        platform::PreferenceStore store(shipped->PrefsFolder());
        store.SetInt("SceneSaved", p.level);
        store.SetInt("vk_tutorialManagerCompleted_", 1);
        run = shipped.get();
    }
    run->Start(p.script);
    int departures = 0;
    platform::Ref<dockyard::WaterDrop> front;
    platform::Ref<dockyard::Item> marked;
    std::size_t waiting = 0;
    for (int frame = 0; frame < static_cast<int>(p.seconds * 60); ++frame) {
        run->Frames(1);
        dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
        dockyard::LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
        GateState* state = State();
        if (!level || !state) continue;
        if (level->LevelWaterDrops.size() < waiting && front) {
            ++departures;
            SCOPED_TRACE("departure " + std::to_string(departures));
            ASSERT_TRUE(front->MyTargetItem);
            EXPECT_TRUE(marked) << "no gate was marked";
            EXPECT_EQ(front->MyTargetItem.Get(), marked.Get())
                << "to " << front->MyTargetItem->Object().Parent()->name;
        }
        waiting = level->LevelWaterDrops.size();
        front = waiting ? level->LevelWaterDrops.front() : platform::Ref<dockyard::WaterDrop>();
        marked = platform::Ref<dockyard::Item>(state->Target());
    }
    EXPECT_GT(departures, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, GateStateDispatchTest,
                         ::testing::Values(Played{"TwoGates", "TwoGates", 0,
                                                  "0.5 click PlayButton\n", 4},
                                           Played{"Wau", "Wau", 0, "0.5 click PlayButton\n", 4},
                                           Played{"Level1", "", 1, Solution(1), 12},
                                           Played{"Level2", "", 2, Solution(2), 20},
                                           Played{"Level3", "", 3, Solution(3), 25},
                                           Played{"Level14", "", 14, Solution(14), 16}),
                         [](const auto& info) { return info.param.name; });

// The searches follow the board, not the clock: a second of a standing board works nothing
// out again; a drag that settles does.
TEST(GateStateTest, WorksTheGatesOutOnlyWhenTheBoardChanges) {
    BoardRun board("Stars");
    board.Start(
        "0.5 click PlayButton\n3.0 pointer down world 2 0.7 2\n"
        "3.05 pointer move world 0.7 0.7 2\n3.3 pointer up world 0.7 0.7 2\n");
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 2.0; }));
    GateState* state = State();
    ASSERT_TRUE(state);
    const int before = state->Evaluations();
    EXPECT_GT(before, 0);
    board.Frames(55);
    EXPECT_EQ(state->Evaluations(), before) << "a standing board";
    ASSERT_TRUE(board.Until([&] { return board.Time() >= 4.0; }));
    EXPECT_GT(state->Evaluations(), before) << "after the drag settled";
}

}  // namespace
