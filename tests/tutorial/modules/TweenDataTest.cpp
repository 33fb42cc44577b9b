// The module base and the animation presets, run on a 3D text module (which calls
// TweenAnimation on its own TweenData when switched on).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ModuleFixture.h"
#include "platform/FrameFixture.h"
#include "platform/core/Math.h"
#include "tutorial/modules/TutorialModule_Text3D.h"
#include "tutorial/modules/TweenData.h"

namespace {

using dockyard::TutorialModule_Text3D;
using dockyard::TweenData;
using moduletest::At;
using moduletest::Comp;
using moduletest::Json;
using moduletest::Obj;
using platform::Vec3;

class TweenDataTest : public moduletest::ModuleFixture {
protected:
    // A switched-off 3D text module whose presets animate its child "Label" (at `start`).
    TutorialModule_Text3D& Make(Json presets, Vec3 start = {}) {
        presets["Obj"] = tutorialtest::Ref("Label");
        EXPECT_TRUE(Build({moduletest::Camera({0, 0, -10}, {0, 0, 0}),
                           Obj("Hint", {Comp("TutorialModule_Text3D", {{"TweenData", presets}})},
                               {Obj("Label", {Comp("Text3D", {{"text", "Gate"}})}, {}, At(start))},
                               nullptr, false)}));
        Frames(1);
        return Get<TutorialModule_Text3D>("Hint");
    }
    platform::SceneObject& Label() { return Named("Label"); }
};

TEST_F(TweenDataTest, TheSpinTurnsSpeedTurnsPerSecondAboutTheObjectsOwnUp) {
    TutorialModule_Text3D& hint = Make({{"rotate", true}, {"Speed", 0.5}});
    Label().SetLocalRotation(platform::Quat::Euler({90, 0, 0}));
    hint.Object().SetActive(true);
    Frames(59);  // the first step ran at the switch-on: 60 steps of 3 degrees
    frame_test::ExpectSameRotation(
        Label().LocalRotation(),
        platform::Quat::Euler({90, 0, 0}) * platform::Quat::AngleAxis(180, Vec3::Up()), 1e-3f);
    // Switched off, the presets stop where they stand.
    hint.Object().SetActive(false);
    const platform::Quat stopped = Label().LocalRotation();
    Frames(10);
    EXPECT_EQ(Label().LocalRotation(), stopped);
}

// Each pulse phase lasts one second of frames whatever the speed (61 steps of 1 / 60, which
// add up to just under 1 after 60); at Speed 100 the factor is t itself, so the shrink has
// landed on three quarters when the grow phase begins with a factor of 1 / 60.
TEST_F(TweenDataTest, ThePulseShrinksToThreeQuartersAndGrowsBackInOneSecondPhases) {
    TutorialModule_Text3D& hint = Make({{"scale", true}, {"Speed", 100}});
    Label().SetLocalScale({2, 2, 2});
    hint.Object().SetActive(true);
    Frames(60);  // 61 steps, the first at the switch-on
    frame_test::ExpectNear(Label().LocalScale(), {1.5f, 1.5f, 1.5f}, 1e-4f);
    Frames(1);
    const float grown = 1.5f + 0.5f / 60;
    frame_test::ExpectNear(Label().LocalScale(), {grown, grown, grown}, 1e-4f);
    Frames(60);
    frame_test::ExpectNear(Label().LocalScale(), {2, 2, 2}, 1e-4f);
}

TEST_F(TweenDataTest, WithSpeedZeroNothingMovesAndTheBobSettlesAtHeightZero) {
    TutorialModule_Text3D& hint =
        Make({{"rotate", true}, {"scale", true}, {"yoyo", true}, {"Speed", 0}}, {0, 2, 0});
    hint.Object().SetActive(true);
    Frames(600);
    EXPECT_EQ(Label().LocalRotation(), platform::Quat::Identity());
    EXPECT_EQ(Label().LocalScale(), Vec3::One());
    EXPECT_NEAR(Label().LocalPosition().y, 0, 1e-4f);
}

// The bob travels between 0 and the start height + 0.5, as the triangle wave of its height.
// A start at or below -0.5 gives no positive peak: it travels between the peak and 0 instead
// of producing a wave of no length.
TEST_F(TweenDataTest, TheBobTravelsBetweenZeroAndItsPeakForAnyStartHeight) {
    struct Case {
        float start, low, high;
    };
    for (const Case& c :
         {Case{2, 0, 2.5f}, Case{0, 0, 0.5f}, Case{-0.5f, 0, 0}, Case{-1.5f, -1, 0}}) {
        SCOPED_TRACE(c.start);
        TutorialModule_Text3D& hint = Make({{"yoyo", true}, {"Speed", 2}}, {0, c.start, 0});
        hint.Object().SetActive(true);
        Frames(240);  // settled on the wave
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            const float y = Label().LocalPosition().y;
            ASSERT_TRUE(std::isfinite(y));
            low = std::min(low, y);
            high = std::max(high, y);
        }
        EXPECT_NEAR(low, c.low, 0.15f);
        EXPECT_NEAR(high, c.high, 0.15f);
        EXPECT_GE(low, std::min(c.low, 0.0f) - 1e-3f);
        EXPECT_LE(high, std::max(c.high, 0.0f) + 1e-3f);
        GetScene().Clear();
    }
    EXPECT_EQ(TweenData::BobHeight(0.75f, 0.5f), 0.25f);
    EXPECT_EQ(TweenData::BobHeight(0.25f, -1.0f), -0.25f);
    EXPECT_EQ(TweenData::BobHeight(3.0f, 0.0f), 0.0f);
}

TEST_F(TweenDataTest, TheLookAtTurnsTowardsTheCameraUnlessTheSpinIsOn) {
    TutorialModule_Text3D& hint = Make({{"lookAtCamera", true}, {"Speed", 60}}, {10, 0, 0});
    hint.Object().SetActive(true);
    Frames(3);
    const Vec3 forward = Label().Forward();
    const Vec3 toCamera = (Vec3{0, 0, -10} - Vec3{10, 0, 0}).Normalized();
    frame_test::ExpectNear(forward, toCamera, 1e-4f);
    EXPECT_EQ(Take(), tutorialtest::Lines{});

    GetScene().Clear();
    TutorialModule_Text3D& both = Make({{"lookAtCamera", true}, {"rotate", true}, {"Speed", 1}});
    both.Object().SetActive(true);
    Frames(30);
    EXPECT_EQ(Take(),
              tutorialtest::Lines{"Label: LookAt mode will not work because rotate mode is on"});
    frame_test::ExpectSameRotation(Label().LocalRotation(),
                                   platform::Quat::AngleAxis(31 * 6, Vec3::Up()), 1e-3f);
}

// Calling TweenAnimation again in the middle of a pulse restarts the presets: the new pulse
// takes the partly shrunk scale as its rest scale.
TEST_F(TweenDataTest, AnotherTweenAnimationRestartsThePresetsFromWhereTheyStand) {
    TutorialModule_Text3D& hint = Make({{"scale", true}, {"Speed", 100}});
    hint.Object().SetActive(true);
    Frames(20);
    const float partly = Label().LocalScale().x;
    ASSERT_LT(partly, 0.99f);
    hint.TweenData.TweenAnimation(hint);
    Frames(59);
    EXPECT_NEAR(Label().LocalScale().x, 0.75f * partly, 1e-4f);
}

// Activating an already active module does not restart it; ActiveTheModule on a switched-off
// one does nothing; an unset Obj animates nothing.
TEST_F(TweenDataTest, OnlyASwitchOnStartsThePresentation) {
    TutorialModule_Text3D& hint = Make({{"rotate", true}, {"Speed", 0.25}});
    hint.ActiveTheModule();
    Frames(5);
    EXPECT_EQ(Label().LocalRotation(), platform::Quat::Identity());
    EXPECT_FALSE(hint.Active());
    hint.Object().SetActive(true);
    EXPECT_TRUE(hint.Active());
    hint.Object().SetActive(true);
    Frames(59);  // 60 steps of 1.5 degrees; a restart would have added one
    const platform::Quat quarter = platform::Quat::AngleAxis(90, Vec3::Up());
    frame_test::ExpectSameRotation(Label().LocalRotation(), quarter, 1e-4f);

    hint.TweenData.Obj = nullptr;
    hint.TweenData.TweenAnimation(hint);
    Frames(5);
    frame_test::ExpectSameRotation(Label().LocalRotation(), quarter, 1e-4f);
}

}  // namespace
