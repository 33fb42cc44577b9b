// The first launch's modules drawn offscreen at known moments of a headless run: the focus
// hole over Play (and which presses get through it), the hand's two pictures, and the pop-up
// open and mid-slide. Pixels are read where the modules' own objects are, never whole images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/lifecycle/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenFrame.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace {

using gamerun::ScriptedRun;

class ModuleRenderTest : public rendertest::OffscreenFrame {
protected:
    void Start(const std::string& script) {
        run_.Start(script);
        const platform::ScreenSize size = run_.Engine().Screen();
        StartFrame(size.width, size.height);
        run_.Frames(3);  // the game scene loaded and started
    }
    void Until(double seconds) {
        while (run_.Engine().GetClock().Time() < seconds - 1e-9) run_.Frames(1);
    }
    bool UntilTrue(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            run_.Frames(1);
        }
        return done();
    }
    void Draw() { DrawScene(run_.Scene(), {}); }
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    platform::RectF RectOf(const std::string& name) {
        platform::SceneObject* o = run_.Scene().FindByName(name);
        EXPECT_TRUE(o) << name;
        auto* rect = o ? o->GetComponent<platform::RectTransform>() : nullptr;
        return rect ? rect->Rect() : platform::RectF{};
    }
    platform::Vec3 OnScreen(platform::Vec3 world) {
        const platform::Camera* camera = platform::Camera::MainIn(run_.Scene());
        EXPECT_TRUE(camera);
        return camera ? camera->WorldToScreenPoint(world) : platform::Vec3{};
    }
    dockyard::GameStatus Status() {
        dockyard::GameManager* game = dockyard::GameManager::Instance().Get();
        return game ? game->GameStatus : dockyard::GameStatus::Null;
    }

    ScriptedRun run_{/*authoredLevels=*/true};
};

int Brightest(const std::uint8_t* p) {
    return std::max({p[0], p[1], p[2]});
}
// The Play button's orange picture.
bool Orange(const std::uint8_t* p) {
    return p[0] > 180 && p[1] > 90 && p[1] < 190 && p[2] < 90;
}
bool Dark(const std::uint8_t* p) {
    return Brightest(p) < 45;
}
// The pop-up's yellow panel (0.98, 0.84, 0.3).
bool Yellow(const std::uint8_t* p) {
    return p[0] > 225 && p[1] > 190 && p[1] < 235 && p[2] > 50 && p[2] < 110;
}
// The pressing hand's ripple (255, 214, 60) and the hand's skin (255, 226, 196).
bool Ripple(const std::uint8_t* p) {
    return p[0] > 235 && p[1] > 195 && p[1] < 230 && p[2] < 100;
}
bool Skin(const std::uint8_t* p) {
    return p[0] > 235 && p[1] > 210 && p[2] > 170 && p[2] < 215;
}

// Once the focus has landed, Play shows bright in its hole and the rest of the menu dark. A
// press on the title or on the sound switch is caught around the hole; one on Play starts
// the game.
TEST_F(ModuleRenderTest, TheFocusHoleShowsPlayAndOnlyAPressInsideReachesIt) {
    Start(
        "1.5 pointer down 540 1300\n1.55 pointer up 540 1300\n"
        "1.6 click SoundButton\n"
        "2.0 pointer down 540 760\n2.05 pointer up 540 760\n");
    Until(1.4);
    Draw();
    const platform::RectF play = RectOf("PlayButton");
    const int px0 = int(play.min.x) + 60, px1 = int(play.Max().x) - 60;
    const int py0 = int(play.min.y) + 30, py1 = int(play.Max().y) - 30;
    const int inside = (px1 - px0) * (py1 - py0);
    EXPECT_GT(Count(px0, py0, px1, py1, Orange), inside * 9 / 10);
    // Around it: the title, the board's place below and the switches at the top right.
    EXPECT_EQ(Count(px0, int(play.min.y) - 200, px1, int(play.min.y) - 60, Orange), 0);
    EXPECT_GT(Count(300, 1100, 780, 1250, Dark), 480 * 150 * 9 / 10);
    EXPECT_GT(Count(px0, int(play.min.y) - 200, px1, int(play.min.y) - 60, Dark),
              (px1 - px0) * 140 * 9 / 10);
    const platform::RectF sound = RectOf("SoundButton");
    EXPECT_GT(Count(int(sound.min.x) + 10, int(sound.min.y) + 10, int(sound.Max().x) - 10,
                    int(sound.Max().y) - 10, Dark),
              0);

    Until(1.9);
    EXPECT_EQ(Status(), dockyard::GameStatus::Null) << "the presses outside did nothing";
    EXPECT_EQ(run_.Prefs().GetInt("sound", -1), -1);
    Until(2.2);
    EXPECT_EQ(Status(), dockyard::GameStatus::Playing);
}

// Holding at the boat the hand shows its pressing picture with the ripple; arrived one cell
// on, the open hand without it.
TEST_F(ModuleRenderTest, TheHandSwapsItsPicturesOnTheBoat) {
    Start("0.5 click PlayButton\n");
    auto* hand = run_.Find<dockyard::TutorialModule_DynamicHand>("Drag Hand");
    ASSERT_TRUE(hand);
    platform::SceneObject* graphic = run_.Scene().FindByName("Hand Graphic");
    ASSERT_TRUE(graphic);
    const platform::Vec3 rest = {1.2f, 1.2f, 1.2f};
    auto pictureIs = [&](const char* name) {
        return hand->Active() && hand->Picture() && hand->Picture()->name == name &&
               platform::Distance(graphic->LocalScale(), rest) < 1e-3f;
    };
    auto countNearTip = [&](bool (*test)(const std::uint8_t*)) {
        const platform::Vec3 tip = OnScreen(hand->Object().Position());
        return Count(int(tip.x) - 80, int(tip.y) - 160, int(tip.x) + 80, int(tip.y) + 40, test);
    };
    ASSERT_TRUE(UntilTrue([&] { return pictureIs("HandPress"); }));
    Draw();
    EXPECT_GT(countNearTip(Ripple), 60);
    EXPECT_GT(countNearTip(Skin), 1500);

    ASSERT_TRUE(UntilTrue([&] { return pictureIs("HandOpen"); }));
    const platform::Vec3 to = run_.Scene().FindByName("Drag To")->Position();
    EXPECT_LT(platform::Distance(hand->Object().Position(), to), 0.025f);
    Draw();
    EXPECT_EQ(countNearTip(Ripple), 0);
    EXPECT_GT(countNearTip(Skin), 1500);
}

// The "Tap Play" panel rises from below the screen: mid-slide it shows below its place and not
// yet there; open, it shows where it belongs, over the mask.
TEST_F(ModuleRenderTest, ThePopUpRisesIntoPlaceOverTheMask) {
    Start("");
    platform::SceneObject* panel = run_.Scene().FindByName("Tap Play Panel");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(UntilTrue([&] {
        return panel->ActiveInHierarchy() && panel->LocalPosition().y > -700 &&
               panel->LocalPosition().y < -300;
    }));
    Draw();
    const platform::RectF mid = RectOf("Tap Play Panel");
    ASSERT_LT(mid.Max().y, 960 - 200);
    EXPECT_GT(Count(int(mid.min.x) + 20, int(mid.min.y) + 5, int(mid.Max().x) - 20,
                    int(mid.min.y) + 15, Yellow),
              (int(mid.size.x) - 40) * 10 * 9 / 10);
    EXPECT_EQ(Count(300, 960 - 40, 780, 960 + 40, Yellow), 0);

    Until(2.5);
    ASSERT_EQ(panel->LocalPosition(), platform::Vec3::Zero());
    Draw();
    EXPECT_GT(Count(260, 960 + 45, 820, 960 + 60, Yellow), 560 * 15 * 9 / 10);
    EXPECT_GT(Count(260, 960 - 60, 820, 960 - 45, Yellow), 560 * 15 * 9 / 10);
}

// The video panel from the catalogue plays the tutorial clip through its raw image: the picture
// there changes as the clip goes on, and the bar fills under it.
TEST_F(ModuleRenderTest, TheVideoPanelShowsTheClipMovingThroughItsRawImage) {
    Start("");
    dockyard::TutorialManager* manager = dockyard::TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->TutorialModuleTemplates.size(), 7u);
    const auto& entry = manager->TutorialModuleTemplates[6];
    ASSERT_TRUE(entry.TutorialModule);
    platform::SceneObject& placed =
        run_.Scene().Instantiate(*entry.TutorialModule, run_.Scene().FindByName("Canvas"));
    auto* panel = placed.GetComponent<dockyard::TutorialModule_VideoPanel>();
    ASSERT_TRUE(panel);
    std::string error;
    panel->videoClip = platform::Resources::Current()->LoadVideoClip("Videos/Tutorial.ogv", error);
    ASSERT_TRUE(panel->videoClip) << error;
    placed.SetActive(false);
    placed.SetActive(true);
    run_.Frames(2);
    const platform::RectF screen = panel->videoImage->GetRectTransform()->Rect();
    auto picture = [&] {
        Draw();
        std::vector<std::uint8_t> out;
        for (int y = int(screen.min.y) + 4; y < int(screen.Max().y) - 4; y += 8)
            for (int x = int(screen.min.x) + 4; x < int(screen.Max().x) - 4; x += 8)
                out.insert(out.end(), At(x, y), At(x, y) + 3);
        return out;
    };
    const std::vector<std::uint8_t> early = picture();
    EXPECT_GT(std::count_if(early.begin(), early.end(), [](std::uint8_t c) { return c > 40; }), 0)
        << "the first frame shows";
    run_.Frames(45);
    const std::vector<std::uint8_t> later = picture();
    ASSERT_EQ(early.size(), later.size());
    int differing = 0;
    for (std::size_t i = 0; i < early.size(); i += 3)
        differing += std::abs(int(early[i]) - int(later[i])) +
                         std::abs(int(early[i + 1]) - int(later[i + 1])) +
                         std::abs(int(early[i + 2]) - int(later[i + 2])) >
                     30;
    EXPECT_GT(differing, 20);
    EXPECT_GT(panel->timeBar->FillAmount(), 0.1f);
}

}  // namespace
