// The focus mask's layout and its focus routine: the corner multiplier, where the hole goes
// for each kind of anchoring, that the blockers leave only the target to press, and that the
// hole shrinks onto the authored size at every showing.
#include <gtest/gtest.h>

#include <string>

#include "ModuleFixture.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"

namespace {

using dockyard::TutorialModule_CutOutMask;
using moduletest::Comp;
using moduletest::Json;
using moduletest::Rect;
using moduletest::Ui;
using platform::Vec2;

class CutOutMaskTest : public moduletest::ModuleFixture {
protected:
    // A switched-off mask over the target "Play" (with `targetRect`), its hole, fill and four
    // blockers of 2500 x 5000 / 5000 x 2500 units.
    TutorialModule_CutOutMask& Make(Json targetRect, float holeScale = 1, bool active = false) {
        Json mask =
            Ui("Mask", moduletest::Stretched(),
               {Comp("TutorialModule_CutOutMask",
                     {{"MaskObject", tutorialtest::Ref("Hole")},
                      {"MaskFill", tutorialtest::Ref("Fill")},
                      {"ClickBlockers",
                       {tutorialtest::Ref("Below"), tutorialtest::Ref("Above"),
                        tutorialtest::Ref("Right"), tutorialtest::Ref("Left")}},
                      {"HoleScale", holeScale},
                      {"MaskColor", {0, 0, 0, 0.75}},
                      {"TargetUI", tutorialtest::Ref("Play")}})},
               {Ui("Hole", Rect({0, 0}, {10, 10}), {Comp("Image", {{"raycastTarget", false}})}),
                Ui("Fill", moduletest::Stretched(), {Comp("Image", {{"raycastTarget", false}})}),
                Ui("Below", Rect({0, 0}, {5000, 2500}), {Comp("Image")}),
                Ui("Above", Rect({0, 0}, {5000, 2500}), {Comp("Image")}),
                Ui("Right", Rect({0, 0}, {2500, 5000}), {Comp("Image")}),
                Ui("Left", Rect({0, 0}, {2500, 5000}), {Comp("Image")})},
               active);
        EXPECT_TRUE(Build(
            {moduletest::Canvas({Ui("Play", targetRect, {Comp("Image"), Comp("Button")}), mask})}));
        Frames(1);
        return Get<TutorialModule_CutOutMask>("Mask");
    }
    platform::RectTransform& HoleRect() { return Get<platform::RectTransform>("Hole"); }
    platform::RectTransform& PlayRect() { return Get<platform::RectTransform>("Play"); }
    std::string PressedAt(Vec2 screen) {
        platform::Graphic* g = platform::Canvas::RaycastTopmost(GetScene(), screen);
        return g ? g->Object().name : "nothing";
    }
};

TEST_F(CutOutMaskTest, TheCornerMultiplierFollowsTheHoleRadius) {
    struct Case {
        float radius, multiplier, stored;
    };
    for (const Case& c :
         {Case{0.8f, 0, 0.01f}, Case{0.6f, 0, 0.01f}, Case{0.5f, 0.99999994f, 0.99999994f},
          Case{0, 6, 6}, Case{-0.4f, 10, 10}, Case{-3, 10, 10}}) {
        SCOPED_TRACE(c.radius);
        EXPECT_FLOAT_EQ(TutorialModule_CutOutMask::CornerMultiplier(c.radius), c.multiplier);
        TutorialModule_CutOutMask& mask = Make(Rect({0, -300}, {200, 80}));
        mask.HoleRadius = c.radius;
        mask.UpdateData();
        EXPECT_FLOAT_EQ(Get<platform::Image>("Hole").PixelsPerUnitMultiplier(), c.stored);
        EXPECT_EQ(Get<platform::Image>("Fill").color, (platform::Color{0, 0, 0, 0.75f}));
        GetScene().Clear();
    }
}

// HoleScale 1.5 on a centred target of 200 x 80 at (0, -300): the hole is 210 x 90 at the same
// place. Corner anchors shift it by half the growth away from the corner's axes.
TEST_F(CutOutMaskTest, TheHoleGrowsAroundTheTargetForEachAnchoring) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax;
        float holeScale;
        Vec2 grow, shift;
    };
    for (const Case& c : {Case{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, 1.5f, {10, 10}, {0, 0}},
                          Case{"bottom-left", {0, 0}, {0, 0}, 2, {20, 20}, {-10, -10}},
                          Case{"top-right", {1, 1}, {1, 1}, 2, {20, 20}, {10, 10}},
                          Case{"stretched across", {0, 0.5f}, {1, 0.5f}, 2, {20, 20}, {-10, 0}}}) {
        SCOPED_TRACE(c.what);
        Json rect = Rect({0, -300}, {200, 80});
        rect["anchorMin"] = moduletest::V(c.anchorMin);
        rect["anchorMax"] = moduletest::V(c.anchorMax);
        TutorialModule_CutOutMask& mask = Make(rect, c.holeScale);
        mask.UpdateData();
        EXPECT_EQ(HoleRect().AnchorMin(), c.anchorMin);
        EXPECT_EQ(HoleRect().AnchorMax(), c.anchorMax);
        EXPECT_EQ(HoleRect().Pivot(), PlayRect().Pivot());
        EXPECT_EQ(HoleRect().SizeDelta(), PlayRect().SizeDelta() + c.grow);
        EXPECT_EQ(HoleRect().AnchoredPosition(), PlayRect().AnchoredPosition() + c.shift);
        GetScene().Clear();
    }
}

// Only the target can be pressed, whatever its pivot and the canvas's scale: points just
// inside its rectangle reach it, points just outside each edge reach a blocker.
TEST_F(CutOutMaskTest, TheBlockersLeaveOnlyTheTargetToPress) {
    struct Case {
        Vec2 pivot;
        int screenHeight;
    };
    for (const Case& c : {Case{{0.5f, 0.5f}, 1920}, Case{{0, 0}, 1920}, Case{{1, 0.2f}, 1920},
                          Case{{0.5f, 0.5f}, 960}, Case{{0, 1}, 3840}}) {
        SCOPED_TRACE(::testing::Message() << "pivot " << c.pivot.x << "," << c.pivot.y
                                          << " screen height " << c.screenHeight);
        engine.Screen() = {c.screenHeight * 9 / 16, c.screenHeight};
        Make(Rect({100, -300}, {200, 80}, {0.5f, 0.5f}, c.pivot), 1.5f, /*active=*/true);
        Frames(70);  // the focus is over
        const platform::RectF target = PlayRect().Rect();
        const Vec2 mid = target.Center();
        EXPECT_EQ(PressedAt(mid), "Play");
        EXPECT_EQ(PressedAt(target.min + Vec2{1, 1}), "Play");
        EXPECT_EQ(PressedAt(target.Max() - Vec2{1, 1}), "Play");
        EXPECT_EQ(PressedAt({mid.x, target.min.y - 1}), "Below");
        EXPECT_EQ(PressedAt({mid.x, target.Max().y + 1}), "Above");
        EXPECT_EQ(PressedAt({target.Max().x + 1, mid.y}), "Right");
        EXPECT_EQ(PressedAt({target.min.x - 1, mid.y}), "Left");
        EXPECT_NE(PressedAt({target.min.x - 1, target.min.y - 1}), "Play");
        EXPECT_NE(PressedAt({5, 5}), "Play");
        GetScene().Clear();
    }
}

// The focus starts the hole at 250 and shrinks it onto the authored size over one second,
// laying the hole out after every step; it lands there, so a second showing shrinks onto the
// same size. A showing cut short does not change the size the next one lands on.
TEST_F(CutOutMaskTest, TheFocusShrinksTheHoleOntoTheAuthoredSizeEveryTime) {
    TutorialModule_CutOutMask& mask = Make(Rect({0, -300}, {200, 80}), 1.5f);
    const Vec2 target = PlayRect().SizeDelta();
    mask.Object().SetActive(true);
    // The first step: 250 + (1.5 - 250) x (1/60 x 0.1).
    const float first = 250 + (1.5f - 250) * (1.0f / 600);
    EXPECT_NEAR(mask.HoleScale, first, 1e-3f);
    EXPECT_NEAR(HoleRect().SizeDelta().x, target.x + 20 * (first - 1), 1e-2f);
    Frames(30);
    const float halfway = mask.HoleScale;
    EXPECT_GT(halfway, 20);
    EXPECT_NEAR(HoleRect().SizeDelta().x, target.x + 20 * (halfway - 1), 1e-2f);
    Frames(31);
    EXPECT_EQ(mask.HoleScale, 1.5f);
    EXPECT_EQ(HoleRect().SizeDelta(), (target + Vec2{10, 10}));

    for (int showing = 0; showing < 3; ++showing) {
        mask.Object().SetActive(false);
        mask.Object().SetActive(true);
        Frames(61);
        EXPECT_EQ(mask.HoleScale, 1.5f) << "showing " << showing;
    }
    mask.Object().SetActive(false);
    mask.Object().SetActive(true);
    Frames(10);
    mask.Object().SetActive(false);
    EXPECT_GT(mask.HoleScale, 50);
    mask.Object().SetActive(true);
    Frames(61);
    EXPECT_EQ(mask.HoleScale, 1.5f);
    EXPECT_EQ(HoleRect().SizeDelta(), (target + Vec2{10, 10}));
}

// The steps keep their course: with an authored 1 at 60 frames per second the hole is near
// 11.6 after 60 steps and near 10.5 after the 61st (t has just reached 1), where the focus
// used to stop (and a second showing started from); after that step's wait it lands on 1.
TEST_F(CutOutMaskTest, TheFocusKeepsItsStepsAndLandsOnTheAuthoredValue) {
    TutorialModule_CutOutMask& mask = Make(Rect({0, -300}, {200, 80}), 1);
    mask.Object().SetActive(true);
    Frames(59);  // 60 steps, the first at the switch-on
    EXPECT_NEAR(mask.HoleScale, 11.585f, 2e-3f);
    Frames(1);
    EXPECT_NEAR(mask.HoleScale, 10.509f, 2e-3f);
    Frames(1);
    EXPECT_EQ(mask.HoleScale, 1);
    EXPECT_EQ(HoleRect().SizeDelta(), PlayRect().SizeDelta());
}

TEST_F(CutOutMaskTest, WithoutATargetOnlyTheCornersAndTheColourAreSet) {
    TutorialModule_CutOutMask& mask = Make(Rect({0, -300}, {200, 80}));
    mask.TargetUI = nullptr;
    mask.HoleRadius = 0;
    const Vec2 before = HoleRect().SizeDelta();
    mask.Object().SetActive(true);
    Frames(70);
    EXPECT_EQ(HoleRect().SizeDelta(), before);
    EXPECT_FLOAT_EQ(Get<platform::Image>("Hole").PixelsPerUnitMultiplier(), 6);
}

}  // namespace
