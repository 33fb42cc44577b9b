// Boats drawn offscreen as a player sees them, on the "Marks" fixture board and on real
// levels: the seat marks counted in the pixels, the one-tile hulls' bows and the chevrons
// read where the camera projects them, and two green boats end to end seen apart. Pixels
// are read along lines and at points of the boats' own geometry, never whole images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/session/RenderSettings.h"
#include "game/BoardRun.h"
#include "game/KeptBoards.h"
#include "game/board/ItemMover.h"
#include "game/look/Palette.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/render/ShapeMeshes.h"

namespace {

using gamerun::BoardRun;
using platform::Vec3;

// The sea and the lines between cells: green and blue well over red.
bool Water(const std::uint8_t* p) {
    return p[1] > p[0] + 40 && p[2] > p[0] + 40;
}
// A seat mark's light ring, lit; no boat's deck is this light in every channel.
bool Ring(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 185;
}

constexpr const char* kPlay = "0.1 click PlayButton\n";

class BoatRenderTest : public rendertest::OffscreenFrame {
protected:
    // Draws the board in play, the boats settled where the level put them and the first
    // passenger not yet on the board.
    void DrawBoard(gamerun::ScriptedRun& run) {
        while (run.Engine().GetClock().Time() < 0.4) run.Frames(1);
        run_ = &run;
        StartFrame(1080, 1920);
        DrawScene(run.Scene(), dockyard::CurrentDrawOptions());
        camera_ = platform::Camera::MainIn(run.Scene());
        ASSERT_TRUE(camera_);
    }

    Vec3 Screen(Vec3 world) const { return camera_->WorldToScreenPoint(world); }
    template <class Test>
    int CountNear(Vec3 world, int radius, Test test) const {
        const Vec3 s = Screen(world);
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                n += test(At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)) ? 1 : 0;
        return n;
    }
    // The lengths of the runs of pixels that pass `test` on the screen line between two
    // world points, in order.
    template <class Test>
    std::vector<int> Runs(Vec3 from, Vec3 to, Test test) const {
        const Vec3 a = Screen(from), b = Screen(to);
        const int steps = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y)));
        std::vector<int> runs;
        int run = 0;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(std::max(steps, 1));
            const bool hit = test(At(static_cast<int>(std::lround(a.x + (b.x - a.x) * t)),
                                     static_cast<int>(std::lround(a.y + (b.y - a.y) * t))));
            if (hit) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        if (run > 0) runs.push_back(run);
        return runs;
    }

    static Vec3 Axis(const dockyard::ItemMover& m) {
        return m.directionX ? Vec3::Right() : Vec3::Forward();
    }
    static Vec3 Middle(const dockyard::ItemMover& m) {
        Vec3 c{};
        for (const auto& tile : m.Items) c = c + tile->Object().Position();
        return c * (1.0f / static_cast<float>(m.Items.size()));
    }

    // The seat marks a player counts on a boat: along its middle line from end to end, each
    // ring is crossed twice.
    int RingsAlong(const dockyard::ItemMover& m) const {
        const Vec3 axis = Axis(m), middle = Middle(m);
        const float half = static_cast<float>(m.Items.size()) * 0.5f - 0.06f;
        const Vec3 lift{0, m.boat->Position().y + platform::kHullDeck + 0.06f, 0};
        const std::vector<int> runs =
            Runs(middle - axis * half + lift, middle + axis * half + lift, Ring);
        int crossings = 0;
        for (int r : runs) crossings += r >= 2 ? 1 : 0;
        EXPECT_EQ(crossings % 2, 0) << "a ring crossed once";
        return crossings / 2;
    }

    gamerun::ScriptedRun* run_ = nullptr;
    const platform::Camera* camera_ = nullptr;
};

// Seats fewer than tiles (three tiles, one seat: the other two read as deck), more than tiles
// (three on one tile, fitting it) and as many: the rings on screen equal the seats.
TEST_F(BoatRenderTest, SeatMarksOnScreenEqualTheSeats) {
    BoardRun board("Marks");
    board.run.AsReturningPlayer();
    board.Start(kPlay);
    DrawBoard(board.run);
    struct Case {
        const char* boat;
        int seats;
    };
    for (Case c : {Case{"Long Deck", 1}, Case{"Crowded", 3}, Case{"Turned", 2}, Case{"Along Z", 1},
                   Case{"Twin", 1}}) {
        SCOPED_TRACE(c.boat);
        dockyard::ItemMover* m = board.Block(c.boat);
        ASSERT_TRUE(m && m->boat && static_cast<int>(m->seatPoses.size()) == c.seats);
        EXPECT_EQ(RingsAlong(*m), c.seats);
    }
}

// The same on real levels: level 6's three-tile blue boat holds one, level 40's one-tile red
// boat three.
TEST_F(BoatRenderTest, SeatMarksOnRealLevels) {
    struct Case {
        int level;
        const char* boat;
        int seats;
    };
    for (Case c : {Case{6, "Blue Boat", 1}, Case{40, "Red Boat 2", 3}, Case{6, "Blue Boat 2", 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.boat);
        gamerun::ScriptedRun run(/*authoredLevels=*/true);
        gamerun::KeepBoardAs(run, c.level);
        {
            platform::PreferenceStore store(run.PrefsFolder());
            store.SetInt("SceneSaved", c.level);
            store.SetInt("vk_tutorialManagerCompleted_", 1);
        }
        run.Start(kPlay);
        DrawBoard(run);
        dockyard::ItemMover* m = run.Find<dockyard::ItemMover>(c.boat);
        ASSERT_TRUE(m && m->boat && static_cast<int>(m->seatPoses.size()) == c.seats);
        EXPECT_EQ(RingsAlong(*m), c.seats);
    }
}

// One-tile boats sliding along X, along Z and along Z turned a quarter: the hull narrows to
// its bow at one end of the slide axis and is square at the other, and a chevron shows on the
// open water past each end, none to the sides.
TEST_F(BoatRenderTest, OneTileBoatsDrawnAlongTheirAxis) {
    BoardRun board("Marks");
    board.run.AsReturningPlayer();
    board.Start(kPlay);
    DrawBoard(board.run);
    auto boat = [](const std::uint8_t* p) { return !Water(p); };
    for (const char* name : {"Crowded", "Along Z", "Turned"}) {
        SCOPED_TRACE(name);
        dockyard::ItemMover* m = board.Block(name);
        ASSERT_TRUE(m && m->boat && m->Items.size() == 1);
        const Vec3 axis = Axis(*m), across{axis.z, 0, axis.x};
        // The hull's width on screen across each end of the tile, read at the deck and where
        // it meets the water, the narrower of the two: the deck's edge of the end nearer the
        // camera shows its flank too, the water at the far end lies behind the deck.
        const Vec3 c = Middle(*m);
        auto width = [&](float along) {
            int narrowest = 1 << 20;
            for (float y : {platform::kHullDeck, -0.07f}) {
                const Vec3 at = c + axis * along + Vec3{0, y, 0};
                const std::vector<int> runs = Runs(at - across * 0.7f, at + across * 0.7f, boat);
                narrowest = std::min(
                    narrowest, runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()));
            }
            return narrowest;
        };
        // Either way round: the bow may lead either way along the axis.
        const int ahead = width(0.4f), behind = width(-0.4f), middle = width(0);
        const int bow = std::min(ahead, behind), stern = std::max(ahead, behind);
        EXPECT_GT(stern, 0.75f * middle) << "square at the stern";
        EXPECT_LT(bow, 0.7f * stern) << "narrow at the bow";
    }
    dockyard::ItemMover* m = board.Block("Along Z");
    ASSERT_TRUE(m);
    const Vec3 axis = Axis(*m), across{axis.z, 0, axis.x};
    const Vec3 water = Middle(*m) + Vec3{0, -0.07f, 0};
    for (float side : {-1.0f, 1.0f}) {
        EXPECT_GT(CountNear(water + axis * (0.64f * side), 4, boat), 20) << "chevron";
        EXPECT_EQ(CountNear(water + across * (0.72f * side), 4, boat), 0) << "to the side";
    }
}

// Two one-tile green boats end to end (level 30's pair): between their decks, on every line
// along them, a dark edge at least as wide as a seat mark's ring separates the two.
TEST_F(BoatRenderTest, SameColourNeighboursReadAsTwoBoats) {
    BoardRun board("Marks");
    board.run.AsReturningPlayer();
    board.Start(kPlay);
    DrawBoard(board.run);
    dockyard::ItemMover* a = board.Block("Twin");
    dockyard::ItemMover* b = board.Block("Twin 2");
    ASSERT_TRUE(a && b);
    const Vec3 from = Middle(*a), to = Middle(*b);
    // The deck's green as drawn, beside its seat mark.
    const Vec3 deckAt = from + Vec3{0.25f, platform::kHullDeck + 0.05f, 0};
    const std::uint8_t* d =
        At(static_cast<int>(Screen(deckAt).x), static_cast<int>(Screen(deckAt).y));
    const platform::Color deck{d[0] / 255.0f, d[1] / 255.0f, d[2] / 255.0f, 1};
    auto dark = [&](const std::uint8_t* p) {
        const float lp = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        const float ld = 255 * (0.2126f * deck.r + 0.7152f * deck.g + 0.0722f * deck.b);
        return lp < 0.6f * ld;
    };
    const Vec3 deck0{0, platform::kHullDeck, 0};
    for (float x : {-0.25f, 0.0f, 0.25f}) {
        SCOPED_TRACE("line at " + std::to_string(x));
        const Vec3 off{x, 0, 0};
        const std::vector<int> runs =
            Runs(from + off + deck0 + Vec3{0, 0, 0.3f}, to + off + deck0 - Vec3{0, 0, 0.3f}, dark);
        const int widest = runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end());
        EXPECT_GE(widest, 8);
    }
}

}  // namespace
