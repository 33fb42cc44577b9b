// What a boat shows of itself, read from the look built on the "Marks" fixture board: one
// mark per seat that fits the deck, filled once its passenger sits; a one-tile hull and its
// chevrons along the way the boat slides; the colour-blind symbol clear of every seat mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/ItemMover.h"
#include "game/look/BoatMarks.h"
#include "game/look/LevelLook.h"
#include "game/look/Palette.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShapeMeshes.h"

namespace {

using gamerun::BoardRun;
using platform::SceneObject;
using platform::Vec3;

std::vector<SceneObject*> Named(const SceneObject& boat, const std::string& name) {
    std::vector<SceneObject*> out;
    for (SceneObject* child : boat.Children())
        if (child->name == name) out.push_back(child);
    return out;
}

SceneObject* Hull(const SceneObject& boat) {
    for (SceneObject* child : boat.Children())
        if (auto* r = child->GetComponent<platform::MeshRenderer>();
            r && r->mesh >= platform::MeshKind::Hull1 && r->mesh <= platform::MeshKind::Hull4 &&
            child->name != "Hull Rim")
            return child;
    return nullptr;
}

Vec3 Axis(const dockyard::ItemMover& mover) {
    return mover.directionX ? Vec3::Right() : Vec3::Forward();
}

Vec3 Middle(const dockyard::ItemMover& mover) {
    Vec3 m{};
    for (const auto& tile : mover.Items) m = m + tile->Object().Position();
    return m * (1.0f / static_cast<float>(mover.Items.size()));
}

// The board before Play: every boat at rest where the level put it.
class BoatMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        board_.run.SeedPrefs({{"vk_tutorialManagerCompleted_", 1}, {"colorblind", 1}});
        board_.Start();
        board_.Frames(30);
    }
    BoardRun board_{"Marks"};
};

// Seats fewer than tiles, more than tiles and as many: a mark per seat, each on the deck
// (inside the hull's width and length), none overlapping another.
TEST_F(BoatMarksTest, OneMarkPerSeatOnTheDeck) {
    struct Case {
        const char* boat;
        std::size_t tiles, seats;
    };
    for (Case c : {Case{"Long Deck", 3, 1}, Case{"Crowded", 1, 3}, Case{"Turned", 1, 2},
                   Case{"Along Z", 1, 1}}) {
        SCOPED_TRACE(c.boat);
        dockyard::ItemMover* mover = board_.Block(c.boat);
        ASSERT_TRUE(mover && mover->boat);
        ASSERT_EQ(mover->Items.size(), c.tiles);
        ASSERT_EQ(mover->seatPoses.size(), c.seats);
        auto* marks = mover->Object().GetComponent<dockyard::BoatMarks>();
        ASSERT_TRUE(marks);
        EXPECT_EQ(marks->SeatMarks(), static_cast<int>(c.seats));
        const std::vector<SceneObject*> rings = Named(*mover->boat, "Seat Mark");
        ASSERT_EQ(rings.size(), c.seats);
        const Vec3 axis = Axis(*mover), middle = Middle(*mover);
        const Vec3 across{axis.z, 0, axis.x};
        const float half = static_cast<float>(c.tiles) * 0.5f;
        for (std::size_t k = 0; k < rings.size(); ++k) {
            const Vec3 at = rings[k]->Position() - middle;
            const float size = rings[k]->LossyScale().x;
            EXPECT_GT(size, 0.15f) << "seat " << k << " big enough to see";
            EXPECT_LE(std::fabs(Dot(at, across)) + size / 2, platform::kHullHalfWidth);
            EXPECT_LE(std::fabs(Dot(at, axis)) + size / 2, half - 0.02f) << "seat " << k;
            EXPECT_GT(rings[k]->Position().y, mover->boat->Position().y + platform::kHullDeck);
            for (std::size_t j = 0; j < k; ++j) {
                const Vec3 d = rings[k]->Position() - rings[j]->Position();
                EXPECT_GE(std::hypot(d.x, d.z), size) << "seats " << j << " and " << k;
            }
        }
    }
}

// One-tile boats sliding along X, along Z, and along Z turned a quarter: the hull's bow (its
// local +X) points along the slide axis, and one chevron lies past each end, pointing away.
TEST_F(BoatMarksTest, HullAndChevronsLieAlongTheSlideAxis) {
    for (const char* name : {"Crowded", "Along Z", "Turned", "Twin 2", "Long Deck"}) {
        SCOPED_TRACE(name);
        dockyard::ItemMover* mover = board_.Block(name);
        ASSERT_TRUE(mover && mover->boat);
        const Vec3 axis = Axis(*mover), middle = Middle(*mover);
        SceneObject* hull = Hull(*mover->boat);
        ASSERT_TRUE(hull);
        EXPECT_GT(std::fabs(Dot(hull->Right(), axis)), 0.99f) << "the hull along its axis";
        const std::vector<SceneObject*> chevrons = Named(*mover->boat, "Slide Chevron");
        ASSERT_EQ(chevrons.size(), 2u);
        float sides = 0;
        for (SceneObject* c : chevrons) {
            Vec3 out = c->Position() - middle;
            out.y = 0;
            const float along = Dot(out, axis);
            EXPECT_GT(std::fabs(along), static_cast<float>(mover->Items.size()) * 0.5f)
                << "past the end";
            EXPECT_NEAR((out - axis * along).Length(), 0, 1e-3f) << "on the axis";
            EXPECT_GT(Dot(c->Forward(), axis) * along, 0.99f * std::fabs(along)) << "outwards";
            EXPECT_LT(c->Position().y, 0) << "on the water";
            sides += along > 0 ? 1 : -1;
        }
        EXPECT_EQ(sides, 0) << "one past each end";
    }
}

// The passenger's seat is taken when it sits, not when it sets off: the mark fills in the
// frame the passenger joins the boat, and only its own seat's.
TEST(BoatMarksFill, MarkFillsWhenThePassengerSits) {
    BoardRun board("Marks");
    board.run.AsReturningPlayer();
    board.Start("0.5 click PlayButton\n");
    dockyard::ItemMover* crowded = board.Block("Crowded");
    ASSERT_TRUE(crowded && crowded->boat);
    auto* marks = crowded->Object().GetComponent<dockyard::BoatMarks>();
    ASSERT_TRUE(marks && marks->centres.size() == 3);
    auto colour = [&](int seat) { return marks->centres[seat]->DrawColor(); };
    const platform::Color free = colour(0);
    dockyard::WaterDrop* red = nullptr;
    for (SceneObject* root : board.run.Scene().Roots())
        for (dockyard::WaterDrop* w : root->GetComponentsInChildren<dockyard::WaterDrop>())
            if (w->Color == dockyard::ItemColor::Red) red = w;
    ASSERT_TRUE(red);

    ASSERT_TRUE(board.Until([&] { return crowded->guestCount == 1; }));
    EXPECT_EQ(marks->FilledSeats(), 0) << "reserved, still on its way";
    ASSERT_TRUE(board.Until([&] { return red->Object().Parent() == crowded->boat.Get(); }));
    EXPECT_EQ(red->seatNumber, 0);
    EXPECT_TRUE(marks->Filled(0));
    EXPECT_FALSE(marks->Filled(1));
    EXPECT_FALSE(marks->Filled(2));
    EXPECT_EQ(marks->FilledSeats(), 1);
    EXPECT_FALSE(colour(0) == free);
    EXPECT_TRUE(colour(1) == free);
    EXPECT_TRUE(colour(2) == free);
    // And stays filled.
    board.Frames(60);
    EXPECT_TRUE(marks->Filled(0));
}

// The marks follow the boat's passengers whatever changes them, the frame after: one that
// leaves the boat, comes back, moves to another seat, or is destroyed.
TEST(BoatMarksFill, MarksFollowEveryChangeOfTheBoatsPassengers) {
    BoardRun board("Marks");
    board.run.AsReturningPlayer();
    board.Start("0.5 click PlayButton\n");
    dockyard::ItemMover* crowded = board.Block("Crowded");
    ASSERT_TRUE(crowded && crowded->boat);
    auto* marks = crowded->Object().GetComponent<dockyard::BoatMarks>();
    ASSERT_TRUE(marks && marks->centres.size() == 3);
    dockyard::WaterDrop* red = nullptr;
    for (SceneObject* root : board.run.Scene().Roots())
        for (dockyard::WaterDrop* w : root->GetComponentsInChildren<dockyard::WaterDrop>())
            if (w->Color == dockyard::ItemColor::Red) red = w;
    ASSERT_TRUE(red);
    SceneObject* boat = crowded->boat.Get();
    ASSERT_TRUE(board.Until([&] { return red->Object().Parent() == boat; }));
    board.Frames(1);
    ASSERT_TRUE(marks->Filled(0));

    red->Object().SetParent(nullptr, true);
    board.Frames(1);
    EXPECT_EQ(marks->FilledSeats(), 0) << "left the boat";
    red->Object().SetParent(boat, true);
    board.Frames(1);
    EXPECT_TRUE(marks->Filled(0)) << "back on board";
    red->seatNumber = 2;
    board.Frames(1);
    EXPECT_FALSE(marks->Filled(0)) << "moved seats";
    EXPECT_TRUE(marks->Filled(2)) << "moved seats";
    board.run.Scene().Destroy(red->Object());
    board.Frames(2);
    EXPECT_EQ(marks->FilledSeats(), 0) << "destroyed";
}

// With the colour-blind option on, every boat's symbol is drawn, and none on a seat mark
// (the symbol over a hull's middle would cover a one-seat boat's only seat).
TEST_F(BoatMarksTest, ColourBlindSymbolClearOfTheSeats) {
    const platform::Camera* camera = platform::Camera::MainIn(board_.run.Scene());
    ASSERT_TRUE(camera);
    platform::DrawList list;
    platform::DrawOptions options;
    options.colorBlindSymbols = true;
    options.symbolMinScreenShare = 24.0f / 1920;
    platform::BuildDrawList(board_.run.Scene(), {1080, 1920}, options, list);
    const float perUnit = 1920 / (2 * camera->orthographicSize);
    for (const char* name : {"Long Deck", "Crowded", "Along Z", "Turned", "Twin", "Twin 2"}) {
        SCOPED_TRACE(name);
        dockyard::ItemMover* mover = board_.Block(name);
        ASSERT_TRUE(mover && mover->boat);
        // The boat's rectangle on screen.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& tile : mover->Items)
            for (float dx : {-0.45f, 0.45f})
                for (float dz : {-0.45f, 0.45f}) {
                    const Vec3 s =
                        camera->WorldToScreenPoint(tile->Object().Position() + Vec3{dx, 0, dz});
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
                    y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
                }
        int symbols = 0;
        for (const platform::SymbolItem& s : list.symbols) {
            const Vec3 at = camera->WorldToScreenPoint(s.center);
            if (at.x < x0 || at.x > x1 || at.y < y0 || at.y > y1) continue;
            ++symbols;
            const float half = s.size * perUnit / 2;
            EXPECT_GE(s.size * perUnit, 24) << "legible";
            for (SceneObject* ring : Named(*mover->boat, "Seat Mark")) {
                const float r = ring->LossyScale().x / 2;
                float rx0 = 1e9f, rx1 = -1e9f, ry0 = 1e9f, ry1 = -1e9f;
                for (Vec3 d : {Vec3{r, 0, 0}, Vec3{-r, 0, 0}, Vec3{0, 0, r}, Vec3{0, 0, -r}}) {
                    const Vec3 p = camera->WorldToScreenPoint(ring->Position() + d);
                    rx0 = std::min(rx0, p.x), rx1 = std::max(rx1, p.x);
                    ry0 = std::min(ry0, p.y), ry1 = std::max(ry1, p.y);
                }
                const bool apart = at.x + half <= rx0 || at.x - half >= rx1 || at.y + half <= ry0 ||
                                   at.y - half >= ry1;
                EXPECT_TRUE(apart) << "symbol at " << at.x << ", " << at.y << " over the seat at "
                                   << (rx0 + rx1) / 2 << ", " << (ry0 + ry1) / 2;
            }
        }
        EXPECT_EQ(symbols, 1);
    }
}

platform::Color Material(const std::string& name) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Materials/" + name + ".json");
    const nlohmann::json c = nlohmann::json::parse(in).at("color");
    return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), 1};
}

platform::Color Water() {
    std::ifstream in(DOCKYARD_SOURCE_DIR "/assets/Scenes/Game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& root : scene.at("objects"))
        for (const auto& c : root.value("components", nlohmann::json::array()))
            if (c.at("type") == "Camera") {
                const nlohmann::json& b = c.at("fields").at("backgroundColor");
                return {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), 1};
            }
    ADD_FAILURE() << "no camera background in the game scene";
    return {};
}

// On every boat colour's deck a free seat (ring round the deck's own colour) and a taken one
// (ring round dark) read at a glance, and the chevrons show on the water and stay apart from
// the open gate's arrow, which lies there too.
TEST(BoatMarksPalette, RingsAndFillsStandOutOnEveryDeck) {
    using dockyard::BoatMarks;
    using dockyard::DeltaE2000;
    const dockyard::LevelLook look;
    EXPECT_GE(DeltaE2000(BoatMarks::kRing, BoatMarks::kTaken), 60);
    for (const char* name :
         {"Blue", "Red", "Orange", "Purple", "Green", "Yellow", "DarkBlue", "Brown"}) {
        SCOPED_TRACE(name);
        const platform::Color hull = Material(name);
        const platform::Color deck = dockyard::Lighter(hull, look.seatLighten);
        EXPECT_GE(DeltaE2000(BoatMarks::kRing, deck), 20) << "a free seat's ring";
        EXPECT_GE(DeltaE2000(BoatMarks::kTaken, deck), 25) << "a taken seat";
        const platform::Color chevron = dockyard::Lighter(hull, BoatMarks::kChevronLighten);
        EXPECT_GE(DeltaE2000(chevron, look.openMarker), 15) << "chevron and open gate";
        EXPECT_GE(DeltaE2000(chevron, Water()), 25) << "chevron on the water";
    }
}

TEST(BoatMarksSize, MarksShrinkToFitTheirSeatsAndNoFurther) {
    struct Case {
        int cells, seats;
        float least, most;
    };
    for (Case c : {Case{1, 1, 0.3f, 0.4f}, Case{1, 4, 0.15f, 0.25f}, Case{2, 3, 0.3f, 0.4f},
                   Case{3, 1, 0.3f, 0.4f}, Case{1, 3, 0.2f, 0.3334f}}) {
        const float size = dockyard::BoatMarks::MarkSize(c.cells, c.seats);
        EXPECT_GE(size, c.least) << c.cells << " tiles, " << c.seats << " seats";
        EXPECT_LE(size, c.most) << c.cells << " tiles, " << c.seats << " seats";
        EXPECT_LT(size, static_cast<float>(c.cells) / static_cast<float>(c.seats))
            << "a gap between neighbouring seats";
    }
    EXPECT_EQ(dockyard::BoatMarks::MarkSize(2, 0), 0);
}

}  // namespace
