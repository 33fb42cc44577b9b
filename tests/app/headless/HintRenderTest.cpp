// What the player sees of a hint and of the stars, drawn offscreen on the fixed clock on the
// one-boat board (par 1): the lit outline round the boat and the arrow ahead of it, then, after
// a win one drag over par, two gold stars and a dim third. Pixels are read where the camera
// shows the hint's objects and inside the stars' rectangles, never whole images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/session/RenderSettings.h"
#include "game/BoardRun.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Vec3;

class HintRenderTest : public rendertest::OffscreenFrame {
protected:
    void Start(const std::string& script) {
        std::ofstream(board_.run.PrefsFolder() / "prefs.json")
            << R"({"coin": 100, "vk_tutorialManagerCompleted_": 1})";
        board_.Start(script);
        const platform::ScreenSize size = board_.run.Engine().Screen();
        StartFrame(size.width, size.height);
    }
    void Until(double seconds) {
        while (board_.Time() < seconds - 1e-9) board_.Frames(1);
    }
    void Draw() { DrawScene(board_.run.Scene(), dockyard::CurrentDrawOptions()); }
    template <class Test>
    int CountNear(Vec3 world, int radius, Test test) {
        const platform::Camera* camera = platform::Camera::MainIn(board_.run.Scene());
        const Vec3 s = camera->WorldToScreenPoint(world);
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                n += test(At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)) ? 1 : 0;
        return n;
    }
    template <class Test>
    int CountIn(const std::string& name, Test test) {
        const platform::SceneObject* o = board_.run.Scene().FindByName(name);
        EXPECT_TRUE(o) << name;
        if (!o) return 0;
        const platform::RectF box = o->GetComponent<platform::RectTransform>()->Rect();
        int n = 0;
        for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.Max().y); ++y)
            for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.Max().x); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }

    gamerun::BoardRun board_{"Stars"};
};

bool White(const std::uint8_t* p) {
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
}
// The outline's and the lit stars' gold; the blue boat, the water and the dim stars are not.
bool Gold(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 160 && p[2] < 110;
}

// A dim star: lighter than the win panel round it, and not gold.
bool Dim(const std::uint8_t* p) {
    return !Gold(p) && p[0] > 60 && p[1] > 60 && p[2] > 60;
}

TEST_F(HintRenderTest, HintLightsTheBoatAndPointsTheWayThenTheStarsShow) {
    Start(
        "0.5 click PlayButton\n0.8 click HintButton\n"
        // one step left (the gate meets a rock there), then two right: 2 drags, par 1
        "1.2 pointer down world 2 0.7 2\n1.25 pointer move world 0.7 0.7 2\n"
        "1.5 pointer up world 0.7 0.7 2\n"
        "1.8 pointer down world 1 0.7 2\n1.85 pointer move world 3.3 0.7 2\n"
        "2.1 pointer up world 3.3 0.7 2\n");
    Until(0.75);
    Draw();
    dockyard::ItemMover* boat = board_.Block("Blue Boat");
    ASSERT_NE(boat, nullptr);
    const Vec3 at = boat->Object().Position();
    const platform::SceneObject* head = board_.run.Scene().FindByName("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(CountNear(at, 70, Gold), 0) << "no outline before the hint";

    Until(0.85);
    Draw();
    EXPECT_GT(CountNear(at, 70, Gold), 40) << "the boat's outline";
    EXPECT_GT(CountNear(head->Position(), 6, White), 60) << "the arrow's head";
    // It points away from the boat, one cell along its drag.
    const float ahead = std::fabs(head->Position().x - at.x);
    EXPECT_GT(ahead, 0.5f);
    EXPECT_LT(ahead, 1.5f);

    for (int f = 0;
         f < 60 * 20 && dockyard::GameManager::Instance()->GameStatus != dockyard::GameStatus::Win;
         ++f)
        board_.Frames(1);
    ASSERT_EQ(dockyard::GameManager::Instance()->GameStatus, dockyard::GameStatus::Win);
    // The panel follows once the last boat has stood full a moment.
    const platform::SceneObject* panel = board_.run.Scene().FindByName("WinPanel");
    ASSERT_NE(panel, nullptr);
    for (int f = 0; f < 60 * 5 && !panel->ActiveInHierarchy(); ++f) board_.Frames(1);
    board_.Frames(2);
    Draw();
    EXPECT_GT(CountIn("Star 1", Gold), 300);
    EXPECT_GT(CountIn("Star 2", Gold), 300);
    EXPECT_EQ(CountIn("Star 3", Gold), 0);
    EXPECT_GT(CountIn("Star 3", Dim), 300) << "the third star shows, dim";
}

}  // namespace
