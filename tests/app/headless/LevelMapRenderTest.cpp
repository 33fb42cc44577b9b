// The level map drawn offscreen, in portrait and in landscape: reached, furthest and locked
// buttons apart by a measured contrast, the best stars lit and the others not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/session/RenderSettings.h"
#include "game/ScriptedRun.h"
#include "game/look/Palette.h"
#include "game/map/LevelMap.h"
#include "game/map/LevelMapButton.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using gamerun::ScriptedRun;

// Plays a scripted run up to the level map, draws it offscreen at two screen sizes and judges it
// by colour differences between small patches. Seeded preferences fix which buttons and stars
// should look different. The test finds patches from the scene's own rectangles, Mean averages the
// drawn pixels inside them, and DeltaE2000 compares the averages. Mean reads the last drawn frame,
// so Draw has to come first.
class LevelMapRenderTest : public rendertest::OffscreenFrame {
protected:
    void Draw(ScriptedRun& run) { DrawScene(run.Scene(), dockyard::CurrentDrawOptions()); }
    // Rectangles are y up; the pixels come from the top row.
    platform::Color Mean(const platform::RectF& r) const {
        double c[3] = {0, 0, 0};
        int n = 0;
        // Edges are cut to whole pixels and the upper one is left out: 10.6 to 14.2 reads columns
        // 10 to 13.
        for (int y = int(r.min.y); y < int(r.Max().y); ++y)
            for (int x = int(r.min.x); x < int(r.Max().x); ++x) {
                const std::uint8_t* p = At(x, y);
                for (int k = 0; k < 3; ++k) c[k] += p[k];
                ++n;
            }
        // A rectangle that covers no pixel gives black instead of a division by zero.
        n = std::max(n, 1);
        return {float(c[0] / n / 255), float(c[1] / n / 255), float(c[2] / n / 255), 1};
    }
};

TEST_F(LevelMapRenderTest, ReachedFurthestAndLockedButtonsAndTheStarsStandApart) {
    for (const platform::ScreenSize screen :
         {platform::ScreenSize{1080, 1920}, platform::ScreenSize{1920, 1080}}) {
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SCOPED_TRACE(size);
        ScriptedRun run;
        // A stored counter of 6 makes level 6 the furthest, 3 a reached one and 7 locked; level 2
        // holds one star of three.
        run.SeedPrefs({{"SceneSaved", 6},
                       {"stars_1", 3},
                       {"stars_2", 1},
                       {"vk_tutorialManagerCompleted_", 1}});
        run.Start("0.3 click LevelsButton\n");
        // Set before the frames run, so that the map is laid out for the size it is drawn at.
        run.Engine().Screen() = screen;
        StartFrame(screen.width, screen.height);
        ASSERT_TRUE(FrameStarted());
        run.Frames(30);
        Draw(run);
        std::string error;
        // Written ahead of the colour checks, so the picture is there to look at when one fails.
        ASSERT_TRUE(platform::WritePng(::testing::TempDir() + "level-map-" + size + ".png",
                                       FrameWidth(), FrameHeight(), pixels_, error))
            << error;

        const auto rect = [&](const std::string& name) {
            const platform::SceneObject* o = run.Scene().FindByName(name);
            EXPECT_TRUE(o) << name;
            return o ? o->GetComponent<platform::RectTransform>()->Rect() : platform::RectF{};
        };
        // The button's face beside its number: a square a fifth of the button across.
        const auto face = [&](int level) {
            const platform::RectF r = rect("Map Level " + std::to_string(level));
            // On a button 200 by 100 this reads 28 by 14 pixels, starting 16 from the left and 55
            // up.
            return Mean({{r.min.x + r.size.x * 0.08f, r.min.y + r.size.y * 0.55f},
                         {r.size.x * 0.14f, r.size.y * 0.14f}});
        };
        const platform::Color reached = face(3), furthest = face(6), locked = face(7);
        EXPECT_GE(dockyard::DeltaE2000(reached, locked), 20);
        EXPECT_GE(dockyard::DeltaE2000(furthest, locked), 20);
        EXPECT_GE(dockyard::DeltaE2000(furthest, reached), 5);

        // Level 2's first star lit, its second not: the gold against the dim mark.
        dockyard::LevelMap* map = run.Find<dockyard::LevelMap>("LevelMapPanel");
        ASSERT_TRUE(map);
        // The list counts from zero, so index 1 is level 2.
        const dockyard::LevelMapButton* two = map->Buttons().at(1).Get();
        ASSERT_TRUE(two && two->StarTexts.size() == 3);
        const auto star = [&](int i) {
            const platform::RectF r =
                two->StarTexts[i]->Object().GetComponent<platform::RectTransform>()->Rect();
            // Starting 12 % before the centre and spanning 24 % keeps the patch centred on the
            // star, away from the background at its edges.
            return Mean({{r.Center().x - r.size.x * 0.12f, r.Center().y - r.size.y * 0.12f},
                         {r.size.x * 0.24f, r.size.y * 0.24f}});
        };
        EXPECT_GE(dockyard::DeltaE2000(star(0), star(1)), 20);
        EXPECT_LT(dockyard::DeltaE2000(star(1), star(2)), 3) << "both unearned look alike";
    }
}

}  // namespace
