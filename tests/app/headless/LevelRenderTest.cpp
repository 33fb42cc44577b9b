// Real levels played with their solution scripts on the fixed clock and drawn offscreen at
// known moments; pixels are read where the main camera projects the scene's own objects, or
// inside the canvas rectangles of the HUD and the win panel. Never whole images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RenderSettings.h"
#include "game/ScriptedRun.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/EglContext.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/RectTransform.h"

namespace {

using gamerun::ScriptedRun;
using platform::Vec3;

struct Rgb {
    float r, g, b;  // 0..1
};

// Colours as the levels' material files give them (tools/make_levels.py).
constexpr Rgb kCell{0.30f, 0.62f, 0.85f};
constexpr Rgb kBlue{0.20f, 0.45f, 0.95f};
constexpr Rgb kGate{0.35f, 0.25f, 0.15f};

std::string ReadSolution(int level) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level " +
                     std::to_string(level) + ".input");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!platform::EglContext::Create(error)) GTEST_SKIP() << "no offscreen GL: " << error;
    }

    // Level `level` from its stored counter, with its solution script.
    void Play(int level, bool colorBlind = false) {
        {
            platform::PreferenceStore store(run_.PrefsFolder());
            store.SetInt("SceneSaved", level);
            store.SetInt("colorblind", colorBlind ? 1 : 0);
        }
        run_.Start(ReadSolution(level));
        const platform::ScreenSize size = run_.Engine().Screen();
        std::string error;
        ASSERT_TRUE(renderer_.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", size.width,
                                    size.height, error))
            << error;
    }

    void Until(double seconds) {
        while (run_.Engine().GetClock().Time() < seconds - 1e-9) run_.Frames(1);
    }

    // Draws the scene as it stands with the player's drawing switches.
    void Draw() { Draw(dockyard::CurrentDrawOptions()); }
    void Draw(const platform::DrawOptions& options) {
        platform::DrawList list;
        platform::BuildDrawList(
            run_.Scene(),
            {static_cast<float>(renderer_.Width()), static_cast<float>(renderer_.Height())},
            options, list);
        renderer_.Draw(list);
        pixels_ = renderer_.ReadPixels();
    }

    // The pixel at screen point (x, y) from the bottom-left corner.
    const std::uint8_t* At(int x, int y) const {
        x = std::clamp(x, 0, renderer_.Width() - 1);
        y = std::clamp(y, 0, renderer_.Height() - 1);
        return pixels_.data() +
               (static_cast<std::size_t>(renderer_.Height() - 1 - y) * renderer_.Width() + x) * 4;
    }
    // Where the main camera shows a world point.
    const std::uint8_t* AtWorld(Vec3 world) {
        const platform::Camera* camera = platform::Camera::MainIn(run_.Engine().GetScene());
        EXPECT_TRUE(camera);
        if (!camera) return At(0, 0);
        const Vec3 s = camera->WorldToScreenPoint(world);
        return At(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    }
    // Pixels within `radius` of where a world point shows that pass `test`.
    template <class Test>
    int CountNear(Vec3 world, int radius, Test test) {
        const platform::Camera* camera = platform::Camera::MainIn(run_.Engine().GetScene());
        const Vec3 s = camera->WorldToScreenPoint(world);
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                n += test(At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)) ? 1 : 0;
        return n;
    }

    platform::SceneObject* Find(const std::string& name) { return run_.Scene().FindByName(name); }
    dockyard::GameStatus Status() {
        dockyard::GameManager* game = dockyard::GameManager::Instance().Get();
        return game ? game->GameStatus : dockyard::GameStatus::Null;
    }

    ScriptedRun run_{/*authoredLevels=*/true};
    platform::OffscreenRenderer renderer_;
    std::vector<std::uint8_t> pixels_;
};

// A surface of `colour` under some light: the pixel is the colour scaled by one brightness
// (the renderer's light stays between half and full), channel by channel.
bool Shows(const std::uint8_t* p, Rgb colour) {
    const float c[3] = {colour.r * 255, colour.g * 255, colour.b * 255};
    const float dot = p[0] * c[0] + p[1] * c[1] + p[2] * c[2];
    const float k = dot / (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (k < 0.5f || k > 1.05f) return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i] - k * c[i]) > 10) return false;
    return true;
}

std::string Describe(const std::uint8_t* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ")";
}

bool Whitish(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// A symbol's white ink; the plain tiles' light sand stays below it.
bool SymbolInk(const std::uint8_t* p) {
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

// Level 1: the blue boat's gate looks at a rock; one step left and it opens onto water.
TEST_F(LevelRenderTest, CellBoatAndGateClosedThenOpenOnLevelOne) {
    Play(1);
    Until(0.9);  // Play pressed, the boat not yet moved
    ASSERT_EQ(Status(), dockyard::GameStatus::Playing);
    Draw();
    // An empty cell's plate (cell 0, 0; the board's origin is world 0).
    const std::uint8_t* cell = AtWorld({0, 0, 0});
    EXPECT_TRUE(Shows(cell, kCell)) << Describe(cell);
    // The boat's gate tile takes the boat's colour.
    dockyard::ItemMover* boat = run_.Find<dockyard::ItemMover>("Blue Boat");
    ASSERT_TRUE(boat && !boat->Items.empty() && boat->Items[0]);
    dockyard::Item* gateTile = boat->Items[0].Get();
    ASSERT_TRUE(gateTile->isDoorPart);
    const std::uint8_t* tile = AtWorld(gateTile->Object().Position());
    EXPECT_TRUE(Shows(tile, kBlue)) << Describe(tile);
    // The gate stands closed: its leaf shows at the tile's edge.
    platform::SceneObject* gate = gateTile->doorPart.Get();
    ASSERT_TRUE(gate);
    auto gateInk = [](const std::uint8_t* p) { return Shows(p, kGate); };
    EXPECT_FALSE(gateTile->IsOpened());
    EXPECT_GT(CountNear(gate->Position(), 4, gateInk), 4);

    // After the drag the gate looks at open water, opens, and its clip sinks the leaf.
    for (int frame = 0; frame < 600 && !gateTile->IsOpened(); ++frame) run_.Frames(1);
    ASSERT_TRUE(gateTile->IsOpened());
    run_.Frames(20);  // longer than the gate clip
    Draw();
    EXPECT_EQ(CountNear(gate->Position(), 4, gateInk), 0);
    EXPECT_TRUE(Shows(AtWorld(gateTile->Object().Position()), kBlue));
}

TEST_F(LevelRenderTest, HudTimerShowsAndTheWinPanelAfterTheSolution) {
    Play(1);
    Until(1.0);
    Draw();
    platform::SceneObject* timer = Find("TimeText");
    ASSERT_TRUE(timer);
    const platform::RectF box = timer->GetComponent<platform::RectTransform>()->Rect();
    int ink = 0;
    for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.Max().y); ++y)
        for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.Max().x); ++x)
            ink += Whitish(At(x, y)) ? 1 : 0;
    EXPECT_GT(ink, 200) << "the timer's digits";
    // Open water in the middle of the screen while playing: blue over green.
    const std::uint8_t* water = At(540, 300);
    const std::uint8_t playing[3] = {water[0], water[1], water[2]};
    EXPECT_GT(playing[2], playing[1] + 40) << Describe(playing);

    for (int frame = 0; frame < 60 * 40 && Status() != dockyard::GameStatus::Win; ++frame)
        run_.Frames(1);
    ASSERT_EQ(Status(), dockyard::GameStatus::Win);
    run_.Frames(30);
    platform::SceneObject* panel = Find("WinPanel");
    ASSERT_TRUE(panel && panel->ActiveInHierarchy());
    Draw();
    // The dark green panel lies over the water (which shows through a little), and its title
    // is written on it.
    const std::uint8_t* won = At(540, 300);
    EXPECT_LT(won[2] + 60, playing[2]) << Describe(won);
    EXPECT_GT(won[1] * playing[2], 1.1f * won[2] * playing[1]) << Describe(won) << " greener";
    platform::SceneObject* title = nullptr;
    for (platform::SceneObject* child : panel->Children())
        if (child->name == "Title") title = child;
    ASSERT_TRUE(title);
    const platform::RectF words = title->GetComponent<platform::RectTransform>()->Rect();
    int letters = 0;
    for (int y = static_cast<int>(words.min.y); y < static_cast<int>(words.Max().y); ++y)
        for (int x = static_cast<int>(words.min.x); x < static_cast<int>(words.Max().x); ++x)
            letters += Whitish(At(x, y)) ? 1 : 0;
    EXPECT_GT(letters, 300);
}

// The option stored as "colorblind" draws the blue symbol (a disc, light on the dark blue) on
// the boat's gate tile; the same frame without it shows the plain colour there.
TEST_F(LevelRenderTest, ColourBlindSymbolOnARealBoatOnlyWithTheOption) {
    Play(1, /*colorBlind=*/true);
    Until(0.9);
    dockyard::ItemMover* boat = run_.Find<dockyard::ItemMover>("Blue Boat");
    ASSERT_TRUE(boat && !boat->Items.empty() && boat->Items[0]);
    const Vec3 tile = boat->Items[0]->Object().Position();
    ASSERT_TRUE(dockyard::CurrentDrawOptions().colorBlindSymbols);
    Draw();
    EXPECT_GT(CountNear(tile, 5, SymbolInk), 60) << Describe(AtWorld(tile));
    // A plain tile of the same boat has no colour and so no symbol.
    const Vec3 plain = boat->Items[1]->Object().Position();
    EXPECT_EQ(CountNear(plain, 5, SymbolInk), 0);

    Draw(platform::DrawOptions{.colorBlindSymbols = false});
    EXPECT_EQ(CountNear(tile, 5, SymbolInk), 0);
    EXPECT_TRUE(Shows(AtWorld(tile), kBlue)) << Describe(AtWorld(tile));
}

}  // namespace
