// Where the recovery buttons and the win panel's Next stand, on a portrait and a landscape
// screen and on a small and a large board: Undo and Restart in the bottom band, clear of the
// board (with its dock) and of the HUD's timer, balances and hint button; Next below the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace {

using gamerun::ScriptedRun;
using platform::Vec3;

struct Box {
    float x0, y0, x1, y1;  // screen pixels, y up
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(ScriptedRun& run, const std::string& name) {
    platform::SceneObject* o = run.Scene().FindByName(name);
    EXPECT_TRUE(o) << name;
    const auto* rt = o ? o->GetComponent<platform::RectTransform>() : nullptr;
    if (!rt) return {0, 0, 0, 0};
    const platform::RectF r = rt->Rect();
    return {r.min.x, r.min.y, r.Max().x, r.Max().y};
}

// The board with its dock, as the camera shows it.
Box BoardBox(ScriptedRun& run) {
    const platform::Camera* camera = platform::Camera::MainIn(run.Scene());
    dockyard::LevelProperties* level = nullptr;
    for (platform::SceneObject* root : run.Scene().Roots())
        if (!level) level = root->GetComponentInChildren<dockyard::LevelProperties>();
    EXPECT_TRUE(camera && level && level->GridSpawnPoint);
    if (!camera || !level || !level->GridSpawnPoint) return {0, 0, 0, 0};
    const Vec3 o = level->GridSpawnPoint->Position();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (float x : {o.x - 0.85f, o.x + level->GridSize.x - 1 + 0.85f})
        for (float z : {o.z - 0.85f, o.z + level->GridSize.y - 1 + 0.85f}) {
            const Vec3 s = camera->WorldToScreenPoint({x, 0, z});
            b = {std::min(b.x0, s.x), std::min(b.y0, s.y), std::max(b.x1, s.x),
                 std::max(b.y1, s.y)};
        }
    return b;
}

struct Screen {
    int width, height, level;
};

class RecoverLayoutTest : public ::testing::TestWithParam<Screen> {};

TEST_P(RecoverLayoutTest, ButtonsStayClearOfTheBoardAndTheHudAndNextSitsBelowTheBoard) {
    const Screen c = GetParam();
    ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", c.level);
        store.SetInt("vk_tutorialManagerCompleted_", 1);
    }
    run.Start("0.5 click PlayButton\n");
    run.Engine().Screen().width = c.width;
    run.Engine().Screen().height = c.height;
    run.Frames(60);
    const Box screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    const Box board = BoardBox(run);
    for (const char* button : {"UndoButton", "RestartButton"}) {
        SCOPED_TRACE(button);
        const Box b = BoxOf(run, button);
        EXPECT_GE(b.x0, 0);
        EXPECT_GE(b.y0, 0);
        EXPECT_LE(b.x1, screen.x1);
        EXPECT_LE(b.y1, screen.y1);
        EXPECT_FALSE(b.Overlaps(board)) << "over the board";
        for (const char* hud : {"TimeText", "CoinText", "GemText", "CoinIcon", "GemIcon",
                                "LevelText", "HintButton", "SettingsBar"})
            EXPECT_FALSE(b.Overlaps(BoxOf(run, hud))) << "over " << hud;
    }
    EXPECT_FALSE(BoxOf(run, "UndoButton").Overlaps(BoxOf(run, "RestartButton")));

    dockyard::GameManager::Instance()->Win();
    run.Frames(90);
    platform::SceneObject* panel = run.Scene().FindByName("WinPanel");
    ASSERT_TRUE(panel && panel->ActiveInHierarchy());
    const Box next = BoxOf(run, "NextButton");
    // On a wide screen the board takes the height and the controls stand in the side columns.
    if (c.width * 2 > c.height * 3)
        EXPECT_FALSE(next.Overlaps(board)) << "Next beside the board";
    else
        EXPECT_LE(next.y1, board.y0) << "Next below the board";
    EXPECT_GE(next.y0, 0);
    EXPECT_GE(next.x0, 0);
    EXPECT_LE(next.x1, screen.x1);
}

INSTANTIATE_TEST_SUITE_P(Screens, RecoverLayoutTest,
                         ::testing::Values(Screen{1080, 1920, 1}, Screen{1080, 1920, 40},
                                           Screen{1920, 1080, 1}, Screen{1920, 1080, 40},
                                           Screen{720, 1280, 14}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "Level" +
                                    std::to_string(info.param.level);
                         });

}  // namespace
