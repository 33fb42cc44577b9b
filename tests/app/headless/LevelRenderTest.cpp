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
#include <utility>
#include <vector>

#include "app/session/RenderSettings.h"
#include "game/ScriptedRun.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/BoardView.h"
#include "game/look/Palette.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/render/ShapeMeshes.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using gamerun::ScriptedRun;
using platform::Vec3;

struct Rgb {
    float r, g, b;  // 0..1
};

// Colours as the levels' material files give them (tools/make_levels.py).
constexpr Rgb kBlue{0.15f, 0.40f, 1.00f};

std::string ReadSolution(int level) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level " +
                     std::to_string(level) + ".input");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelRenderTest : public rendertest::OffscreenFrame {
protected:
    // Level `level` from its stored counter, with its solution script.
    void Play(int level, bool colorBlind = false) {
        {
            platform::PreferenceStore store(run_.PrefsFolder());
            store.SetInt("SceneSaved", level);
            store.SetInt("vk_tutorialManagerCompleted_", 1);  // past the first launch
            store.SetInt("colorblind", colorBlind ? 1 : 0);
        }
        run_.Start(ReadSolution(level));
        const platform::ScreenSize size = run_.Engine().Screen();
        StartFrame(size.width, size.height);
    }

    void Until(double seconds) {
        while (run_.Engine().GetClock().Time() < seconds - 1e-9) run_.Frames(1);
    }

    // Draws the scene as it stands with the player's drawing switches.
    void Draw() { Draw(dockyard::CurrentDrawOptions()); }
    void Draw(const platform::DrawOptions& options) { DrawScene(run_.Scene(), options); }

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
};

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
    // Open water at the bottom of the screen while playing: the sea's teal, no red in it.
    const std::uint8_t* water = At(540, 40);
    const std::uint8_t playing[3] = {water[0], water[1], water[2]};
    EXPECT_GT(playing[2], playing[0] + 60) << Describe(playing);
    EXPECT_GT(playing[1], playing[0] + 60) << Describe(playing);

    for (int frame = 0; frame < 60 * 40 && Status() != dockyard::GameStatus::Win; ++frame)
        run_.Frames(1);
    ASSERT_EQ(Status(), dockyard::GameStatus::Win);
    // The panel follows once the last boat has stood full a moment.
    platform::SceneObject* panel = Find("WinPanel");
    ASSERT_TRUE(panel);
    for (int frame = 0; frame < 60 * 5 && !panel->ActiveInHierarchy(); ++frame) run_.Frames(1);
    run_.Frames(30);
    ASSERT_TRUE(panel->ActiveInHierarchy());
    Draw();
    // The dark green panel lies over the water (which shows through a little), and its title
    // is written on it.
    const std::uint8_t* won = At(540, 40);
    EXPECT_LT(won[2] + 40, playing[2]) << Describe(won);
    EXPECT_GE(won[1] + 2, won[2]) << Describe(won) << " no bluer than green";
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
// the boat; the same frame without it shows the boat's plain colour there.
TEST_F(LevelRenderTest, ColourBlindSymbolOnARealBoatOnlyWithTheOption) {
    Play(1, /*colorBlind=*/true);
    Until(0.9);
    dockyard::ItemMover* boat = run_.Find<dockyard::ItemMover>("Blue Boat");
    ASSERT_TRUE(boat && boat->boat);
    ASSERT_TRUE(dockyard::CurrentDrawOptions().colorBlindSymbols);
    // The symbol stands over the hull's middle, lifted towards the camera.
    Vec3 middle{};
    for (const auto& tile : boat->Items) middle = middle + tile->Object().Position();
    middle = middle * (1.0f / static_cast<float>(boat->Items.size()));
    Draw();
    EXPECT_GT(CountNear(middle, 12, SymbolInk), 60) << Describe(AtWorld(middle));

    Draw(platform::DrawOptions{.colorBlindSymbols = false});
    EXPECT_EQ(CountNear(middle, 12, SymbolInk), 0);
}

void Marks(const platform::SceneObject& o, std::vector<const platform::SceneObject*>& out) {
    if (o.name == "Mark" && o.ActiveInHierarchy()) out.push_back(&o);
    for (const platform::SceneObject* child : o.Children()) Marks(*child, out);
}
std::vector<const platform::SceneObject*> Marks(const platform::Scene& scene) {
    std::vector<const platform::SceneObject*> out;
    for (const platform::SceneObject* root : scene.Roots()) Marks(*root, out);
    return out;
}

platform::Color ColorOf(const std::uint8_t* p) {
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// The mean colour of the pixels within `radius` of where a world point shows.
platform::Color MeanNear(const std::vector<std::uint8_t>& pixels, int width, int height,
                         platform::Vec3 screen, int radius) {
    float r = 0, g = 0, b = 0;
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            int x = std::clamp(static_cast<int>(screen.x) + dx, 0, width - 1);
            int y = std::clamp(static_cast<int>(screen.y) + dy, 0, height - 1);
            const std::uint8_t* p =
                pixels.data() + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
            r += p[0], g += p[1], b += p[2], ++n;
        }
    return {r / n / 255, g / n / 255, b / n / 255, 1};
}

float HueDegrees(dockyard::Lab c) {
    float h = std::atan2(c.b, c.a) * 180 / platform::kPi;
    return h < 0 ? h + 360 : h;
}

// Level 1's blue boat: both seat tiles, the gate's and the plain one, show the boat's hue,
// lighter than its hull.
TEST_F(LevelRenderTest, SeatTilesTakeTheBoatsHueLighter) {
    Play(1);
    Until(0.9);
    Draw();
    dockyard::ItemMover* boat = run_.Find<dockyard::ItemMover>("Blue Boat");
    ASSERT_TRUE(boat && boat->Items.size() == 2);
    const dockyard::Lab hull = dockyard::ToLab({kBlue.r, kBlue.g, kBlue.b, 1});
    for (const auto& tile : boat->Items) {
        const Vec3 deck = tile->Object().Position() + Vec3{0, platform::kHullDeck + 0.05f, 0};
        const dockyard::Lab seat = dockyard::ToLab(ColorOf(AtWorld(deck)));
        EXPECT_GT(std::hypot(seat.a, seat.b), 25) << Describe(AtWorld(deck)) << " has colour";
        EXPECT_NEAR(HueDegrees(seat), HueDegrees(hull), 15) << Describe(AtWorld(deck));
        EXPECT_GT(seat.L, hull.L - 5) << "lighter than the hull as lit";
    }
    // Between the two tiles the hull's own deck shows, darker than the seats.
    const Vec3 a = boat->Items[0]->Object().Position(), b = boat->Items[1]->Object().Position();
    const dockyard::Lab seam =
        dockyard::ToLab(ColorOf(AtWorld((a + b) * 0.5f + Vec3{0, platform::kHullDeck, 0})));
    const dockyard::Lab seat =
        dockyard::ToLab(ColorOf(AtWorld(a + Vec3{0, platform::kHullDeck + 0.05f, 0})));
    EXPECT_GT(seat.L, seam.L + 5);
}

// Level 1: the blue gate looks at a rock and stays shut until the boat moves; then it opens.
// At the gate, the two states differ by a colour difference of at least 25 (CIEDE2000), and
// the open marker shows on the water in front of it only while open.
TEST_F(LevelRenderTest, OpenAndShutGateOfOneBoatDifferClearly) {
    Play(1);
    Until(0.9);
    dockyard::ItemMover* boat = run_.Find<dockyard::ItemMover>("Blue Boat");
    ASSERT_TRUE(boat && !boat->Items.empty());
    dockyard::Item* gateTile = boat->Items[0].Get();
    ASSERT_TRUE(gateTile->isDoorPart && !gateTile->IsOpened());
    platform::SceneObject* gate = gateTile->doorPart.Get();
    ASSERT_TRUE(gate);
    const platform::Camera* camera = platform::Camera::MainIn(run_.Scene());
    auto marker = [](const std::uint8_t* p) { return p[1] > 215 && p[0] > 170 && p[2] < 190; };
    Vec3 out = gate->Position() - gateTile->Object().Position();
    out.y = 0;
    const Vec3 front = gateTile->Object().Position() + out.Normalized() * 0.95f;
    Draw();
    // Where the shut leaf stands, seen now: the same screen point is read after opening,
    // when the boat has moved; the gate moves with it, so read it afresh.
    const Vec3 leafAt = gate->Position() + Vec3{0, 0.25f, 0};
    const platform::Color shut =
        MeanNear(pixels_, FrameWidth(), FrameHeight(), camera->WorldToScreenPoint(leafAt), 3);
    EXPECT_EQ(CountNear(front, 6, marker), 0);

    for (int frame = 0; frame < 600 && !gateTile->IsOpened(); ++frame) run_.Frames(1);
    ASSERT_TRUE(gateTile->IsOpened());
    run_.Frames(20);  // longer than the gate clip
    Draw();
    const Vec3 leafNow = gate->Position() + Vec3{0, 0.25f, 0};
    const platform::Color open =
        MeanNear(pixels_, FrameWidth(), FrameHeight(), camera->WorldToScreenPoint(leafNow), 3);
    const float difference = dockyard::DeltaE2000(shut, open);
    EXPECT_GE(difference, 25) << "shut and open at the gate";
    Vec3 outNow = gate->Position() - gateTile->Object().Position();
    outNow.y = 0;
    EXPECT_GT(CountNear(gateTile->Object().Position() + outNow.Normalized() * 0.95f, 6, marker),
              30);
}

// Pressing on level 1's boat outlines it for as long as the press lasts, and no longer.
TEST_F(LevelRenderTest, HeldBoatOutlinedOnlyWhileHeld) {
    {
        platform::PreferenceStore store(run_.PrefsFolder());
        store.SetInt("SceneSaved", 1);
        store.SetInt("vk_tutorialManagerCompleted_", 1);  // past the first launch
    }
    run_.Start(
        "0.5 click PlayButton\n1.0 pointer down world 3 0.7 2\n1.5 pointer up world 3 0.7 2\n");
    StartFrame(run_.Engine().Screen().width, run_.Engine().Screen().height);
    ASSERT_TRUE(FrameStarted());
    dockyard::ItemMover* boat = nullptr;
    // The outline's pale yellow, unlit, round the hull's bow and stern.
    auto rim = [](const std::uint8_t* p) {
        return p[0] > 240 && p[1] > 230 && p[2] > 160 && p[2] < 215;
    };
    auto outlined = [&] {
        Draw();
        int n = 0;
        for (const auto& tile : boat->Items) n += CountNear(tile->Object().Position(), 40, rim);
        return n;
    };
    Until(0.9);
    boat = run_.Find<dockyard::ItemMover>("Blue Boat");
    ASSERT_TRUE(boat);
    EXPECT_EQ(outlined(), 0) << "before the press";
    Until(1.2);
    ASSERT_TRUE(boat->IsSelected());
    EXPECT_GT(outlined(), 100) << "while held";
    Until(1.7);
    ASSERT_FALSE(boat->IsSelected());
    EXPECT_EQ(outlined(), 0) << "after the release";
}

// Every tick mark, from the frame it appears, is no wider than a seat tile, and the green of
// all of them together covers no more of the frame than that many seat tiles would.
TEST_F(LevelRenderTest, TickMarkCoversAtMostASeat) {
    Play(1);
    const float seat = 0.76f;  // a seat tile's side on a boat of two
    int seen = 0;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        run_.Frames(1);
        for (const platform::SceneObject* o : Marks(run_.Scene())) {
            ++seen;
            ASSERT_LE(o->LossyScale().x, seat) << "at " << run_.Engine().GetClock().Time();
            ASSERT_LE(o->LossyScale().z, seat) << "at " << run_.Engine().GetClock().Time();
        }
    }
    ASSERT_GT(seen, 0) << "no tick appeared";
    Draw();
    const int ticks = static_cast<int>(Marks(run_.Scene()).size());
    const platform::Camera* camera = platform::Camera::MainIn(run_.Scene());
    const float pixelsPerUnit = FrameHeight() / (2 * camera->orthographicSize);
    int green = 0;
    for (int y = 0; y < FrameHeight(); ++y)
        for (int x = 0; x < FrameWidth(); ++x) {
            const std::uint8_t* p = At(x, y);
            green += p[1] > 150 && p[0] < 90 && p[2] < 110 ? 1 : 0;
        }
    EXPECT_GT(green, 0);
    EXPECT_LE(green, ticks * seat * seat * pixelsPerUnit * pixelsPerUnit);
}

// The board and its dock fill the view with a margin, below the HUD's band, on a portrait
// and on a square screen; the dock's corners are drawn where the camera projects them.
TEST_F(LevelRenderTest, BoardFillsTheViewPortraitAndLandscape) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{1080, 1920}, Case{720, 720}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ScriptedRun run(/*authoredLevels=*/true);
        {
            platform::PreferenceStore store(run.PrefsFolder());
            store.SetInt("SceneSaved", 10);
            store.SetInt("vk_tutorialManagerCompleted_", 1);  // past the first launch
        }
        run.Start("0.5 click PlayButton\n");
        run.Engine().Screen().width = c.width;
        run.Engine().Screen().height = c.height;
        run.Frames(60);
        const platform::Camera* camera = platform::Camera::MainIn(run.Scene());
        ASSERT_TRUE(camera);
        // The level's board, the dock 0.35 outside its cells.
        dockyard::LevelProperties* level = nullptr;
        for (platform::SceneObject* root : run.Scene().Roots())
            if (!level) level = root->GetComponentInChildren<dockyard::LevelProperties>();
        ASSERT_TRUE(level && level->GridSpawnPoint);
        const Vec3 o = level->GridSpawnPoint->Position();
        const float left = o.x - 0.85f, right = o.x + level->GridSize.x - 1 + 0.85f;
        const float nearZ = o.z - 0.85f, farZ = o.z + level->GridSize.y - 1 + 0.85f;
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (float x : {left, right})
            for (float z : {nearZ, farZ}) {
                const Vec3 s = camera->WorldToScreenPoint({x, 0, z});
                x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
                y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
            }
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        const dockyard::BoardView* view = camera->Object().GetComponent<dockyard::BoardView>();
        ASSERT_TRUE(view);
        const float hudTop = view->hudTop / 1920 * h;
        const float hudBottom = view->hudBottom / 1920 * h;
        EXPECT_GT(x0, 0);
        EXPECT_LT(x1, w);
        EXPECT_GT(y0, hudBottom * 0.5f) << "over the bottom band (the hint button)";
        EXPECT_LT(y1, h - hudTop) << "under the HUD";
        // Filled: the board spans most of the width, or most of the band's height.
        const float share = std::max((x1 - x0) / w, (y1 - y0) / (h - hudTop - hudBottom));
        // (On a wide screen the front of the queue shares the band's height.)
        EXPECT_GT(share, 0.5f);
        // And a board that reads tilted: its far edge narrower than its near one would be
        // in perspective; here, orthographic, its rows are foreshortened.
        const Vec3 near0 = camera->WorldToScreenPoint({0, 0, 0});
        const Vec3 near1 = camera->WorldToScreenPoint({0, 0, 1});
        const Vec3 across = camera->WorldToScreenPoint({1, 0, 0});
        EXPECT_LT(near1.y - near0.y, 0.95f * (across.x - near0.x)) << "tilted";
        EXPECT_GT(near1.y - near0.y, 0.5f * (across.x - near0.x));

        platform::OffscreenRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", c.width,
                                   c.height, error))
            << error;
        platform::DrawList list;
        platform::BuildDrawList(run.Scene(), {w, h}, dockyard::CurrentDrawOptions(), list);
        renderer.Draw(list);
        const std::vector<std::uint8_t>& pixels = renderer.ReadPixels();
        auto wood = [&](Vec3 world) {
            const Vec3 s = camera->WorldToScreenPoint(world);
            const int x = std::clamp(static_cast<int>(s.x), 0, c.width - 1);
            const int y = std::clamp(static_cast<int>(s.y), 0, c.height - 1);
            const std::uint8_t* p =
                pixels.data() + (static_cast<std::size_t>(c.height - 1 - y) * c.width + x) * 4;
            return p[0] > p[2] + 30 && p[0] > 80;
        };
        const float midZ = (nearZ + farZ) * 0.5f;
        EXPECT_TRUE(wood({left + 0.18f, 0.01f, midZ})) << "the dock's left side";
        EXPECT_TRUE(wood({right - 0.18f, 0.01f, midZ})) << "the dock's right side";
        // The near side where no button of the HUD lies over it (the hint button stands on
        // its middle).
        const platform::SceneObject* hint = run.Scene().FindByName("HintButton");
        ASSERT_TRUE(hint && hint->GetComponent<platform::RectTransform>());
        const platform::RectF button = hint->GetComponent<platform::RectTransform>()->Rect();
        int probed = 0;
        for (float t = 0.1f; t < 0.95f; t += 0.1f) {
            const Vec3 at{left + 0.18f + t * (right - left - 0.36f), 0.01f, nearZ + 0.18f};
            const Vec3 s = camera->WorldToScreenPoint(at);
            if (s.x > button.min.x - 4 && s.x < button.Max().x + 4 && s.y > button.min.y - 4 &&
                s.y < button.Max().y + 4)
                continue;
            ++probed;
            EXPECT_TRUE(wood(at)) << "the dock's near side at " << t;
        }
        EXPECT_GE(probed, 2) << "the near side shows either side of the button";
    }
}

// The dock's rectangle on the screen, from the corners of the level's board 0.85 outside its
// outer cells' centres, on the water.
platform::RectF DockOnScreen(ScriptedRun& run) {
    const platform::Camera* camera = platform::Camera::MainIn(run.Scene());
    dockyard::LevelProperties* level = nullptr;
    for (platform::SceneObject* root : run.Scene().Roots())
        if (!level) level = root->GetComponentInChildren<dockyard::LevelProperties>();
    EXPECT_TRUE(camera && level && level->GridSpawnPoint);
    if (!camera || !level || !level->GridSpawnPoint) return {};
    const Vec3 o = level->GridSpawnPoint->Position();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float x : {o.x - 0.85f, o.x + level->GridSize.x - 1 + 0.85f})
        for (float z : {o.z - 0.85f, o.z + level->GridSize.y - 1 + 0.85f}) {
            const Vec3 s = camera->WorldToScreenPoint({x, 0, z});
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// Every element of the HUD that shows during play: the game panel's texts and images and the
// switches, by name with their screen rectangles.
std::vector<std::pair<std::string, platform::RectF>> HudRects(ScriptedRun& run) {
    std::vector<std::pair<std::string, platform::RectF>> rects;
    for (const char* root : {"GamePanel", "SettingsBar"}) {
        platform::SceneObject* panel = run.Scene().FindByName(root);
        EXPECT_TRUE(panel && panel->ActiveInHierarchy()) << root;
        if (!panel) continue;
        for (platform::RectTransform* rt :
             panel->GetComponentsInChildren<platform::RectTransform>(false)) {
            const platform::SceneObject& o = rt->Object();
            if (&o == panel) continue;
            const bool drawn =
                o.GetComponent<platform::Text>() || o.GetComponent<platform::Image>();
            if (drawn) rects.emplace_back(o.name, rt->Rect());
        }
    }
    return rects;
}

bool Overlap(const platform::RectF& a, const platform::RectF& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

// On a wide screen the HUD stands in columns at the sides and the board takes at least 70 %
// of the screen's height between them, with no HUD element over it and its front passenger in
// view; the dock is drawn all round. Back on a portrait screen the HUD is where it was.
TEST_F(LevelRenderTest, OnAWideScreenTheBoardTakesTheHeightAndTheHudTheSides) {
    struct Case {
        int level, width, height;
    };
    for (Case c : {Case{10, 1920, 1080}, Case{10, 2560, 1080}, Case{4, 1920, 1080},
                   Case{23, 1920, 1080}, Case{40, 2560, 1080}, Case{33, 1728, 1080}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        ScriptedRun run(/*authoredLevels=*/true);
        {
            platform::PreferenceStore store(run.PrefsFolder());
            store.SetInt("SceneSaved", c.level);
            store.SetInt("vk_tutorialManagerCompleted_", 1);
        }
        run.Start("0.5 click PlayButton\n");
        run.Frames(40);
        std::vector<std::pair<std::string, platform::RectF>> portrait = HudRects(run);
        run.Engine().Screen().width = c.width;
        run.Engine().Screen().height = c.height;
        run.Frames(20);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);

        const platform::RectF dock = DockOnScreen(run);
        EXPECT_GE(dock.size.y / h, 0.70f) << "the board's share of the height";
        EXPECT_GT(dock.min.x, 0);
        EXPECT_LT(dock.Max().x, w);
        EXPECT_GT(dock.min.y, 0);
        EXPECT_LT(dock.Max().y, h);
        const std::vector<std::pair<std::string, platform::RectF>> hud = HudRects(run);
        EXPECT_GE(hud.size(), 8u);
        for (const auto& [name, rect] : hud) {
            EXPECT_FALSE(Overlap(rect, dock)) << name << " over the board";
            const bool atASide = rect.Max().x <= dock.min.x || rect.min.x >= dock.Max().x;
            EXPECT_TRUE(atASide) << name << " stands in the board's column";
        }
        // The front passenger beyond the board's far side, in view and clear of the HUD.
        dockyard::LevelProperties* level = nullptr;
        for (platform::SceneObject* root : run.Scene().Roots())
            if (!level) level = root->GetComponentInChildren<dockyard::LevelProperties>();
        ASSERT_TRUE(level && !level->LevelWaterDrops.empty());
        const platform::Camera* camera = platform::Camera::MainIn(run.Scene());
        const Vec3 front =
            camera->WorldToScreenPoint(level->LevelWaterDrops[0]->Object().Position());
        EXPECT_GT(front.y, dock.Max().y - 4);
        EXPECT_LT(front.y, h - 10) << "the front passenger shows";
        for (const auto& [name, rect] : hud)
            EXPECT_FALSE(rect.Contains({front.x, front.y})) << name << " over the front passenger";

        platform::OffscreenRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", c.width,
                                   c.height, error))
            << error;
        platform::DrawList list;
        platform::BuildDrawList(run.Scene(), {w, h}, dockyard::CurrentDrawOptions(), list);
        renderer.Draw(list);
        const std::vector<std::uint8_t>& pixels = renderer.ReadPixels();
        auto wood = [&](float fx, float fy) {
            const int x = std::clamp(static_cast<int>(fx), 0, c.width - 1);
            const int y = std::clamp(static_cast<int>(fy), 0, c.height - 1);
            const std::uint8_t* p =
                pixels.data() + (static_cast<std::size_t>(c.height - 1 - y) * c.width + x) * 4;
            return p[0] > p[2] + 30 && p[0] > 80;
        };
        // The dock's four sides, a little inside its outline, at the middle of each.
        const float inX = dock.size.x * 0.02f, inY = dock.size.y * 0.015f;
        const platform::Vec2 mid = dock.Center();
        EXPECT_TRUE(wood(dock.min.x + inX, mid.y)) << "left side";
        EXPECT_TRUE(wood(dock.Max().x - inX, mid.y)) << "right side";
        EXPECT_TRUE(wood(mid.x, dock.min.y + inY)) << "near side";
        EXPECT_TRUE(wood(mid.x, dock.Max().y - inY)) << "far side";

        // Narrow again: every element back on its authored rectangle.
        run.Engine().Screen().width = 1080;
        run.Engine().Screen().height = 1920;
        run.Frames(2);
        const std::vector<std::pair<std::string, platform::RectF>> back = HudRects(run);
        ASSERT_EQ(back.size(), portrait.size());
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i].second, portrait[i].second) << back[i].first;
    }
}

// With the colour-blind option, a passenger's symbol measures at least 24 pixels of the
// 1080 x 1920 reference, on level 10's board.
TEST_F(LevelRenderTest, PassengerSymbolsAtLeast24ReferencePixels) {
    Play(10, /*colorBlind=*/true);
    Until(0.9);
    platform::DrawList list;
    platform::BuildDrawList(run_.Scene(), {1080, 1920}, dockyard::CurrentDrawOptions(), list);
    const platform::Camera* camera = platform::Camera::MainIn(run_.Scene());
    const float pixelsPerUnit = 1920 / (2 * camera->orthographicSize);
    // The symbols drawn over the queue's passengers, standing or in the queue's strip.
    std::vector<Vec3> bodies;
    for (platform::SceneObject* root : run_.Scene().Roots())
        for (dockyard::WaterDrop* w : root->GetComponentsInChildren<dockyard::WaterDrop>())
            if (w->MeshRenderer && w->MeshRenderer->visible)
                bodies.push_back(w->MeshRenderer->Object().Position());
    for (platform::SceneObject* root : run_.Scene().Roots())
        for (platform::MeshRenderer* r : root->GetComponentsInChildren<platform::MeshRenderer>())
            if (r->Object().name == "Queue Ball") bodies.push_back(r->Object().Position());
    int passengers = 0;
    for (const platform::SymbolItem& s : list.symbols) {
        const bool onPassenger = std::any_of(bodies.begin(), bodies.end(), [&](Vec3 b) {
            return std::hypot(b.x - s.center.x, b.z - s.center.z) < 0.3f;
        });
        if (!onPassenger) continue;
        ++passengers;
        EXPECT_GE(s.size * pixelsPerUnit, 24);
    }
    EXPECT_GE(passengers, 5);
}

}  // namespace
