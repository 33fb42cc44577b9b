// What the board tells a player about the passengers, drawn offscreen and read back where the
// main camera shows the pieces: every waiting passenger's colour on screen and clear of the
// HUD (portrait and landscape), the entry cell's pier and frame, and a gate cut off from the
// entry cell that differs from an open and from a shut one by a measured colour difference.
// With DOCKYARD_RENDER_DIR naming a folder, each frame read is also written there as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/RenderSettings.h"
#include "game/BoardRun.h"
#include "game/KeptBoards.h"
#include "game/ScriptedRun.h"
#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/EntryLook.h"
#include "game/look/GateLook.h"
#include "game/look/GateState.h"
#include "game/look/Palette.h"
#include "game/look/QueueStrip.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text3D.h"

namespace {

using platform::Vec3;

class CueRenderTest : public rendertest::OffscreenFrame {
protected:
    // A shipped level from its stored counter, past the first launch.
    void PlayLevel(int level, const std::string& script, int width = 1080, int height = 1920,
                   bool colorBlind = false) {
        shipped_ = std::make_unique<gamerun::ScriptedRun>(/*authoredLevels=*/true);
        gamerun::KeepBoardAs(*shipped_, level);
        {
            platform::PreferenceStore store(shipped_->PrefsFolder());
            store.SetInt("SceneSaved", level);
            store.SetInt("vk_tutorialManagerCompleted_", 1);
            store.SetInt("colorblind", colorBlind ? 1 : 0);
        }
        run_ = shipped_.get();
        Begin(script, width, height);
    }
    // A fixture board played as level 1.
    void PlayFixture(const std::string& fixture, const std::string& script) {
        board_ = std::make_unique<gamerun::BoardRun>(fixture);
        std::ofstream(board_->run.PrefsFolder() / "prefs.json")
            << R"({"vk_tutorialManagerCompleted_": 1})";
        run_ = &board_->run;
        Begin(script, 1080, 1920);
    }

    void Until(double seconds) {
        while (run_->Engine().GetClock().Time() < seconds - 1e-9) run_->Frames(1);
    }

    void Draw(const std::string& name) {
        DrawScene(run_->Scene(), dockyard::CurrentDrawOptions(), name);
    }

    Vec3 Screen(Vec3 world) const {
        return platform::Camera::MainIn(run_->Scene())->WorldToScreenPoint(world);
    }
    // The mean colour within `radius` pixels of a screen point.
    platform::Color MeanAt(Vec3 s, int radius) const {
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const std::uint8_t* p = At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
                r += p[0], g += p[1], b += p[2], ++n;
            }
        return {r / n / 255, g / n / 255, b / n / 255, 1};
    }
    // Pixels within `radius` of a screen point within `within` (CIEDE2000) of `color`.
    int CountLike(Vec3 s, int radius, platform::Color color, float within) const {
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const std::uint8_t* p = At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
                n += dockyard::DeltaE2000({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1},
                                          color) <= within
                         ? 1
                         : 0;
            }
        return n;
    }

    dockyard::LevelProperties* Level() {
        dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
        return loop ? loop->GetCurrentLevel().Get() : nullptr;
    }
    // The screen rectangles of the HUD's labels and buttons while playing.
    std::vector<platform::RectF> HudRects() {
        std::vector<platform::RectF> rects;
        for (const char* holder : {"GamePanel", "SettingsBar"}) {
            platform::SceneObject* o = run_->Scene().FindByName(holder);
            if (!o) continue;
            for (platform::SceneObject* child : o->Children()) {
                const auto* rect = child->GetComponent<platform::RectTransform>();
                // The hint sits at the bottom, below the board: not the band at the top.
                if (rect && child->ActiveInHierarchy() && child->name != "HintButton" &&
                    child->name != "HintMessage")
                    rects.push_back(rect->Rect());
            }
        }
        return rects;
    }

    gamerun::ScriptedRun* run_ = nullptr;

private:
    void Begin(const std::string& script, int width, int height) {
        run_->Start(script);
        run_->Engine().Screen().width = width;
        run_->Engine().Screen().height = height;
        // One renderer for the test's runs of one size.
        StartFrame(width, height);
    }

    std::unique_ptr<gamerun::ScriptedRun> shipped_;

protected:
    std::unique_ptr<gamerun::BoardRun> board_;
};

bool Overlaps(const platform::RectF& a, const platform::RectF& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

struct Window {
    const char* name;
    int width, height;
    bool colorBlind;
};

class WholeQueueTest : public CueRenderTest, public ::testing::WithParamInterface<Window> {};

// Level 40's 24 passengers, 2 s in: the front ones as figures, the rest as balls, each in its
// own colour (and, with the switch on, its symbol) inside the screen and clear of every HUD
// label and button; the drag count beside the timer shows, clear of the queue too.
TEST_P(WholeQueueTest, EveryWaitingPassengersColourOnScreenBelowTheHud) {
    const Window& w = GetParam();
    PlayLevel(40, "0.5 click PlayButton\n", w.width, w.height, w.colorBlind);
    Until(2.0);
    dockyard::LevelProperties* level = Level();
    ASSERT_TRUE(level);
    const auto* strip = level->Object().GetComponent<dockyard::QueueStrip>();
    ASSERT_TRUE(strip);
    Draw(std::string("queue-") + w.name);
    const std::vector<platform::RectF> hud = HudRects();
    ASSERT_GE(hud.size(), 6u);
    const std::size_t waiting = level->LevelWaterDrops.size();
    ASSERT_EQ(waiting, 24u);
    EXPECT_GE(strip->FiguresShown(), 1);
    const float s = static_cast<float>(w.height) / 1920;
    for (std::size_t i = 0; i < waiting; ++i) {
        SCOPED_TRACE("passenger " + std::to_string(i));
        const dockyard::WaterDrop* p = level->LevelWaterDrops[i].Get();
        ASSERT_TRUE(p && p->MeshRenderer);
        const platform::Color color = p->MeshRenderer->DrawColor();
        const bool figure = static_cast<int>(i) < strip->FiguresShown();
        const platform::SceneObject* chip =
            figure ? nullptr : strip->Chip(i - static_cast<std::size_t>(strip->FiguresShown()));
        ASSERT_TRUE(figure || chip) << "neither a figure nor a ball";
        EXPECT_EQ(p->MeshRenderer->visible, figure) << "figures alone stand on the water";
        const Vec3 at = Screen(figure ? p->MeshRenderer->Object().Position() : chip->Position());
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, w.width);
        EXPECT_GT(at.y, 0);
        const float r = figure ? 30 * s : 22 * s;
        const platform::RectF box{{at.x - r, at.y - r}, {2 * r, 2 * r}};
        for (const platform::RectF& h : hud) EXPECT_FALSE(Overlaps(box, h)) << "under the HUD";
        if (w.colorBlind) {
            if (figure) continue;
            // The symbol's ink over the ball: white on dark colours, black on light ones.
            int ink = 0;
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    const std::uint8_t* q =
                        At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                    const bool white = q[0] > 235 && q[1] > 235 && q[2] > 235;
                    const bool black = q[0] < 40 && q[1] < 40 && q[2] < 40;
                    ink += white || black ? 1 : 0;
                }
            EXPECT_GT(ink, 15) << "a symbol on the ball";
        } else {
            EXPECT_GT(CountLike(at, static_cast<int>(8 * s + 1), color, 12), 20 * s * s)
                << "its colour where it shows";
        }
    }
    // The drag count: its letters in its own rectangle, which no passenger covers.
    platform::SceneObject* drags = run_->Scene().FindByName("DragText");
    ASSERT_TRUE(drags);
    const platform::RectF label = drags->GetComponent<platform::RectTransform>()->Rect();
    int letters = 0;
    for (int y = static_cast<int>(label.min.y); y < static_cast<int>(label.Max().y); ++y)
        for (int x = static_cast<int>(label.min.x); x < static_cast<int>(label.Max().x); ++x) {
            const std::uint8_t* q = At(x, y);
            letters += q[0] > 200 && q[1] > 200 && q[2] > 200 ? 1 : 0;
        }
    EXPECT_GT(letters, 150 * s * s) << "the drag count is drawn";
}

INSTANTIATE_TEST_SUITE_P(Windows, WholeQueueTest,
                         ::testing::Values(Window{"portrait", 1080, 1920, false},
                                           Window{"landscape", 1920, 1080, false},
                                           Window{"portrait_symbols", 1080, 1920, true},
                                           Window{"square", 900, 900, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the HUD leaves no room above the queue's front (here a band taken as half the
// reference height, on a landscape window), the strip goes right of the board, below that
// band and above the hint, each ball in its passenger's colour; the front passenger stands.
TEST_F(CueRenderTest, StripBesideTheBoardWhenNothingFitsAbove) {
    PlayLevel(40, "0.5 click PlayButton\n", 1920, 1080);
    Until(1.0);
    dockyard::LevelProperties* level = Level();
    ASSERT_TRUE(level && level->GridSpawnPoint);
    auto* strip = level->Object().GetComponent<dockyard::QueueStrip>();
    ASSERT_TRUE(strip);
    strip->hudTop = 960;
    Until(2.0);
    Draw("queue-beside");
    const float s = 1080.0f / 1920, band = 1080 - 960 * s, bottom = strip->hudBottom * s;
    const Vec3 o = level->GridSpawnPoint->Position();
    const float right = Screen({o.x + level->GridSize.x - 0.5f + 0.35f, 0, o.z}).x;
    EXPECT_GE(strip->FiguresShown(), 1);
    const std::size_t shown = static_cast<std::size_t>(strip->FiguresShown());
    for (std::size_t i = shown; i < level->LevelWaterDrops.size(); ++i) {
        SCOPED_TRACE("passenger " + std::to_string(i));
        const platform::SceneObject* ball = strip->Chip(i - shown);
        ASSERT_TRUE(ball);
        const Vec3 at = Screen(ball->Position());
        EXPECT_GT(at.x, right) << "right of the board";
        EXPECT_LT(at.x, 1920);
        EXPECT_LT(at.y, band) << "below the band";
        EXPECT_GT(at.y, bottom) << "above the hint";
        const platform::Color color = level->LevelWaterDrops[i]->MeshRenderer->DrawColor();
        EXPECT_GT(CountLike(at, 5, color, 12), 20) << "its colour";
    }
}

// The pier runs from the front of the queue over the dock to the entry cell, in its own light
// wood, and a frame rings the entry cell: bright on level 6 (the blue boat on it carries the
// front passenger's colour), red on level 40 (a plain purple tile holds it, so nobody sets off).
TEST_F(CueRenderTest, EntryCellDrawnWithPierAndFrame) {
    struct Case {
        int level;
        bool admits;
    };
    for (Case c : {Case{6, true}, Case{40, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayLevel(c.level, "0.5 click PlayButton\n");
        Until(2.0);
        dockyard::LevelProperties* level = Level();
        ASSERT_TRUE(level && level->EnterGrid && level->SpawnPoint);
        const auto* entry = level->Object().GetComponent<dockyard::EntryLook>();
        ASSERT_TRUE(entry && entry->Built());
        EXPECT_EQ(entry->ShowsOpen(), c.admits);
        Draw("entry-" + std::to_string(c.level));
        const Vec3 cell = level->EnterGrid->Object().Position();
        const Vec3 spawn = level->SpawnPoint->Position();
        // Over the dock, where the pier leaves the cell's far edge, beside the front's arrow.
        const Vec3 onPier{cell.x + 0.2f, 0.07f, cell.z + 0.6f};
        ASSERT_LT(onPier.z, spawn.z - 0.6f);
        EXPECT_GT(CountLike(Screen(onPier), 5, entry->pier, 6), 60) << "the pier's planks";
        EXPECT_GT(dockyard::DeltaE2000(entry->pier, {0.58f, 0.42f, 0.26f, 1}), 10)
            << "not the dock's wood";
        // The frame shows beside whatever boat lies on the cell.
        const platform::Color frame = c.admits ? entry->open : entry->shut;
        int seen = 0;
        for (float side : {-0.47f, 0.47f})
            seen += CountLike(Screen(cell + Vec3{side, -0.085f, 0}), 6, frame, 10);
        EXPECT_GT(seen, 10) << "the entry cell's frame";
    }
}

// On the Wau board a blue gate opens onto a pocket no path reaches, and another onto open
// water the entry cell reaches. Where the cut-off gate's marker lies, its look differs by at
// least 25 (CIEDE2000) from the reachable gate's marker, and from the same place once the
// gate is shut.
TEST_F(CueRenderTest, BlockedGateDiffersFromOpenAndShut) {
    PlayFixture("Wau", "0.1 click PlayButton\n");
    dockyard::Item* far = nullptr;
    dockyard::Item* near = nullptr;
    // Past every gate's own first evaluation (0.2 s), before the first dispatch run.
    Until(0.25);
    far = board_->Tile("Far Boat");
    near = board_->Tile("Near Boat");
    ASSERT_TRUE(far && near && far->isDoorOpen && near->isDoorOpen);
    const auto* farLook = far->Object().GetComponent<dockyard::GateLook>();
    const auto* nearLook = near->Object().GetComponent<dockyard::GateLook>();
    ASSERT_TRUE(farLook && nearLook);
    ASSERT_TRUE(farLook->ShowsBlocked());
    ASSERT_TRUE(nearLook->ShowsOpen());
    ASSERT_TRUE(Level()->LevelWaterDrops.size() == 1) << "sampled before the dispatch";
    auto markerOf = [](dockyard::Item* tile) {
        for (platform::SceneObject* child : tile->Object().Children())
            if (child->name == "Open Marker") return child->Position();
        ADD_FAILURE() << "no marker";
        return Vec3{};
    };
    Draw("gate-blocked");
    const Vec3 farAt = Screen(markerOf(far)), nearAt = Screen(markerOf(near));
    const platform::Color blocked = MeanAt(farAt, 9), open = MeanAt(nearAt, 9);
    far->CloseGates();
    run_->Frames(20);  // longer than the gate's closing clip
    EXPECT_FALSE(farLook->ShowsBlocked());
    Draw("gate-shut");
    const platform::Color shut = MeanAt(farAt, 9);
    EXPECT_GE(dockyard::DeltaE2000(blocked, open), 25) << "blocked against open";
    EXPECT_GE(dockyard::DeltaE2000(blocked, shut), 25) << "blocked against shut";
}

}  // namespace
