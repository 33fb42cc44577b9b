// A boat held in the player's hand across a gate pass: the gate pass of a settle (its own
// earlier tap, or another boat's) must not open the held boat's gates, no passenger may set
// off towards it until it is released and settled, and after the release it never moves
// again without a touch on it. Played on level 4's board with world-point pointer scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "platform/core/SceneObject.h"

namespace {

using gamerun::BoardRun;
using platform::Vec3;

struct HeldCase {
    const char* name;
    const char* fixture;
    const char* script;
    const char* tapped;  // the boat tapped first, whose settle falls while the other is held
    const char* held;    // the boat held from 1.10 s to 2.00 s
    float heldAtZ;       // where the held boat's last counted position puts it
};
void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

const HeldCase kCases[] = {
    // The issue's own script: the blue boat is tapped, then grabbed again before its settle.
    {"OwnSettle", "Held",
     "0.5 click PlayButton\n"
     "1.00 pointer down world 3 0.7 2\n"
     "1.05 pointer up world 3 0.7 2\n"
     "1.10 pointer down world 3 0.7 2\n"
     "1.12 pointer move world 3 0.7 -0.3\n"
     "2.00 pointer up world 3 0.7 -0.3\n"
     "7.00 pointer down world 0 0.7 4\n"
     "7.10 pointer up world 0 0.7 4\n",
     "Blue Boat", "Blue Boat", 0},
    // The orange boat is tapped and the blue boat grabbed before the orange one settles.
    {"OtherSettle", "HeldOther",
     "0.5 click PlayButton\n"
     "1.00 pointer down world 2 0.7 3\n"
     "1.05 pointer up world 2 0.7 3\n"
     "1.10 pointer down world 3 0.7 2\n"
     "1.12 pointer move world 3 0.7 0.7\n"
     "2.00 pointer up world 3 0.7 0.7\n"
     "7.00 pointer down world 0 0.7 4\n"
     "7.10 pointer up world 0 0.7 4\n",
     "Orange Boat", "Blue Boat", 1},
};

class HeldBoatTest : public ::testing::TestWithParam<HeldCase> {};

bool AnyGateOpen(const dockyard::ItemMover& block) {
    for (const platform::Ref<dockyard::Item>& tile : block.Items)
        if (tile && tile->isDoorOpen) return true;
    return false;
}

// Every tile is linked to the cell it stands on, and no cell is claimed by two tiles.
void ExpectTilesOnTheirCells(BoardRun& board, const std::vector<const char*>& blocks) {
    std::map<std::pair<int, int>, std::string> claimed;
    for (const char* name : blocks) {
        dockyard::ItemMover* block = board.Block(name);
        ASSERT_TRUE(block) << name;
        for (const platform::Ref<dockyard::Item>& tile : block->Items) {
            ASSERT_TRUE(tile);
            const Vec3 p = tile->Object().Position();
            const int x = static_cast<int>(std::lround(p.x)),
                      z = static_cast<int>(std::lround(p.z));
            EXPECT_EQ(tile->MyGrid.Get(), board.Cell(x, z))
                << name << ": a tile at (" << x << ", " << z << ") is linked elsewhere";
            auto [at, fresh] = claimed.emplace(std::make_pair(x, z), name);
            EXPECT_TRUE(fresh) << name << " and " << at->second << " share cell (" << x << ", " << z
                               << ")";
        }
    }
}

TEST_P(HeldBoatTest, AHeldBoatKeepsItsGatesShutAndTakesNoPassengerUntilItSettles) {
    const HeldCase& c = GetParam();
    BoardRun board(c.fixture);
    board.Start(c.script);
    const auto until = [&](double t) { board.Until([&] { return board.Time() >= t - 1e-9; }); };
    dockyard::ItemMover* held = board.Block(c.held);
    ASSERT_TRUE(held);

    // From the tapped boat's settle (1.15 s) to the release, a dispatch has run more than once.
    until(1.2);
    ASSERT_TRUE(held->IsHeld());
    EXPECT_EQ(held->Object().Position().z, c.heldAtZ);
    for (; board.Time() < 2.0 - 1e-9; board.Frames(1)) {
        ASSERT_TRUE(held->IsHeld()) << "at " << board.Time();
        EXPECT_FALSE(AnyGateOpen(*held)) << "at " << board.Time();
        EXPECT_FALSE(held->IsBusy) << "at " << board.Time();
        EXPECT_EQ(held->guestCount, 0) << "at " << board.Time();
    }
    std::vector<double> settles = board.Sounds("ClickRelease");
    ASSERT_EQ(settles.size(), 3u);  // the tap's grab, the grab, the tap's settle at 1.15 s
    EXPECT_NEAR(settles[2], 1.15, 1e-6);

    // The release settles the held boat 0.1 s later; then it takes its passengers.
    until(2.1);
    EXPECT_FALSE(held->IsHeld());
    settles = board.Sounds("ClickRelease");
    ASSERT_EQ(settles.size(), 4u);
    EXPECT_NEAR(settles[3], 2.1, 1e-6);
    ExpectTilesOnTheirCells(board, {"Orange Boat", "Blue Boat"});
    until(6.9);
    EXPECT_GT(held->guestCount, 0);
    const Vec3 before = held->Object().Position();
    const Vec3 boatBefore = held->boat->Position();

    // A tap on open water moves nothing.
    until(7.5);
    EXPECT_EQ(held->Object().Position(), before);
    EXPECT_EQ(held->boat->Position(), boatBefore);
    for (double t : board.Times("haptic")) EXPECT_LT(t, 2.0) << "a step with no touch on it";
    ExpectTilesOnTheirCells(board, {"Orange Boat", "Blue Boat"});
}

INSTANTIATE_TEST_SUITE_P(HeldBoatTest, HeldBoatTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
