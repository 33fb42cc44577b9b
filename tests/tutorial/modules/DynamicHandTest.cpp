// The pointing hand on the canvas, on the fixed clock: how long its glide and gestures take,
// which picture it shows when, and what a broken path or a missing graphic does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "platform/ui/Image.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"

namespace {

using dockyard::TutorialModule_DynamicHand;
using moduletest::Comp;
using moduletest::Json;
using moduletest::Rect;
using moduletest::Ui;
using platform::Vec3;

struct PointEntry {
    std::string name;
    platform::Vec2 at;
    std::string gesture;
};

class DynamicHandTest : public moduletest::ModuleFixture {
protected:
    DynamicHandTest() {
        CopySprite("Button.png", "HandOpen.png");
        CopySprite("Coin.png", "HandPress.png");
    }

    // A switched-off UI hand whose graphic (scale 2) sits on the child "Graphic", with a point
    // object per entry on the canvas.
    TutorialModule_DynamicHand& Make(const std::vector<PointEntry>& points, Json fields = nullptr,
                                     bool withGraphic = true) {
        if (fields.is_null()) fields = Json::object();
        Json list = Json::array();
        std::vector<Json> objects;
        for (const PointEntry& p : points) {
            list.push_back({{"Point", tutorialtest::Ref(p.name)}, {"HandEventType", p.gesture}});
            objects.push_back(Ui(p.name, Rect(p.at, {10, 10})));
        }
        fields["TransformSpace"] = "UI";
        fields["Points"] = list;
        fields["normalHand"] = "Sprites/HandOpen.png";
        fields["clickHand"] = "Sprites/HandPress.png";
        if (withGraphic) fields["handImage"] = tutorialtest::Ref("Graphic");
        Json graphic = Ui("Graphic", Rect({0, 0}, {80, 80}), {Comp("Image")});
        graphic["transform"] = {{"scale", {2, 2, 2}}};
        objects.push_back(Ui("Hand", Rect({0, 0}, {10, 10}),
                             {Comp("TutorialModule_DynamicHand", fields)}, {graphic}, false));
        EXPECT_TRUE(Build({moduletest::Canvas(objects)}));
        Frames(1);
        return Get<TutorialModule_DynamicHand>("Hand");
    }
    std::string PictureName(const TutorialModule_DynamicHand& hand) {
        return hand.Picture() ? hand.Picture()->name : "none";
    }
    Vec3 HandAt() { return Named("Hand").Position(); }
    Vec3 PointAt(const std::string& name) { return Named(name).Position(); }
};

// A glide of 3 units at speed 1 takes 106 steps at 60 frames per second. The frame the hand
// leaves holds two of them (the step after the point's pause and the one after its
// end-of-frame wait).
TEST_F(DynamicHandTest, AThreeUnitGlideTakes106Steps) {
    TutorialModule_DynamicHand& hand = Make({{"A", {0, 0}, "Normal"}, {"B", {0, 3}, "Normal"}});
    hand.Object().SetActive(true);
    EXPECT_EQ(HandAt(), PointAt("A"));
    const int left = FramesUntil([&] { return HandAt() != PointAt("A"); });
    ASSERT_NE(left, -1);
    const int arrived =
        FramesUntil([&] { return platform::Distance(HandAt(), PointAt("B")) < 0.025f; });
    EXPECT_EQ(arrived + 2, 106);
}

// A double click at a lone point: press 0.25 s, open 0.15 s, press 0.25 s, open, then the
// waiting time before the hand shrinks: 0.65 s + waitingTime at the point. The pop-in before
// it lands exactly on the graphic's rest scale.
TEST_F(DynamicHandTest, ADoubleClickSpendsPointSixFiveSecondsPlusTheWaitingTime) {
    TutorialModule_DynamicHand& hand =
        Make({{"A", {100, 0}, "DoubleClick"}}, {{"waitingTime", 0.5}});
    platform::SceneObject& graphic = Named("Graphic");
    hand.Object().SetActive(true);
    // From a thousandth, one pop-in step of a thirtieth of the way.
    EXPECT_NEAR(graphic.LocalScale().x, 0.001f + (2 - 0.001f) / 30, 1e-5f);
    std::vector<std::string> changes;
    std::string last = PictureName(hand);
    int pressedAt = -1, shrinkAt = -1;
    for (int frame = 1; frame <= 200 && shrinkAt < 0; ++frame) {
        const Vec3 before = graphic.LocalScale();
        Frames(1);
        if (const std::string now = PictureName(hand); now != last) {
            if (pressedAt < 0 && now == "HandPress") {
                pressedAt = frame;
                EXPECT_EQ(before, (Vec3{2, 2, 2})) << "popped in onto the rest scale";
            }
            changes.push_back(now + "@" + std::to_string(frame - pressedAt));
            last = now;
        }
        if (pressedAt >= 0 && graphic.LocalScale().x < before.x) shrinkAt = frame - pressedAt;
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"HandPress@0", "HandOpen@15", "HandPress@24",
                                                 "HandOpen@39"}));
    EXPECT_EQ(shrinkAt, 39 + 30);
}

// Holding on the first point keeps the pressing picture for the whole glide to the second,
// which shows the open hand on arrival.
TEST_F(DynamicHandTest, HoldingShowsThePressedHandWhileGlidingOn) {
    TutorialModule_DynamicHand& hand = Make({{"A", {0, 0}, "Holding"}, {"B", {300, 0}, "Normal"}},
                                            {{"speed", 10}, {"waitingTime", 0.2}});
    hand.Object().SetActive(true);
    ASSERT_NE(FramesUntil([&] { return PictureName(hand) == "HandPress"; }), -1);
    ASSERT_NE(FramesUntil([&] { return HandAt() != PointAt("A"); }), -1);
    int gliding = 0;
    while (platform::Distance(HandAt(), PointAt("B")) >= 0.025f && gliding < 600) {
        EXPECT_EQ(PictureName(hand), "HandPress");
        Frames(1);
        ++gliding;
    }
    EXPECT_GT(gliding, 10);
    EXPECT_EQ(PictureName(hand), "HandOpen");
}

// The aim is read afresh at every step: a point that moves is followed.
TEST_F(DynamicHandTest, AMovingPointIsFollowed) {
    TutorialModule_DynamicHand& hand =
        Make({{"A", {0, 0}, "Normal"}, {"B", {200, 0}, "Normal"}}, {{"speed", 5}});
    hand.Object().SetActive(true);
    ASSERT_NE(FramesUntil([&] { return HandAt() != PointAt("A"); }), -1);
    Named("B").SetPosition(PointAt("B") + Vec3{0, 150, 0});
    ASSERT_NE(FramesUntil([&] { return platform::Distance(HandAt(), PointAt("B")) < 0.025f; }), -1);
}

TEST_F(DynamicHandTest, AtSpeedZeroTheHandStaysOnTheFirstPoint) {
    TutorialModule_DynamicHand& hand =
        Make({{"A", {0, 0}, "Click"}, {"B", {200, 0}, "Normal"}}, {{"speed", 0}});
    hand.Object().SetActive(true);
    Frames(1200);
    EXPECT_EQ(HandAt(), PointAt("A"));
}

// A hand switched off during its hidden pause and on again shows its graphic at the full rest
// scale: the rest scale is the first one measured, and each loop shows the graphic.
TEST_F(DynamicHandTest, SwitchedOffWhileHiddenItComesBackVisibleAtItsRestScale) {
    TutorialModule_DynamicHand& hand =
        Make({{"A", {0, 0}, "Click"}}, {{"waitingTime", 0.1}, {"waitTimeForReplay", 2}});
    platform::SceneObject& graphic = Named("Graphic");
    hand.Object().SetActive(true);
    ASSERT_NE(FramesUntil([&] { return !graphic.ActiveSelf(); }), -1);
    EXPECT_NEAR(graphic.LocalScale().x, 0.02f, 1e-4f);
    hand.Object().SetActive(false);
    hand.Object().SetActive(true);
    EXPECT_TRUE(graphic.ActiveSelf());
    Frames(40);
    EXPECT_EQ(graphic.LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_TRUE(graphic.ActiveInHierarchy());
}

// A later point whose target is gone stops the loop with one error line; an empty path or an
// unset graphic stops it at once with one line. Nothing crashes and the hand stays put.
TEST_F(DynamicHandTest, ABrokenPathOrAMissingGraphicStopsTheLoopWithOneLine) {
    TutorialModule_DynamicHand& hand = Make({{"A", {0, 0}, "Normal"}, {"B", {200, 0}, "Normal"}});
    GetScene().Destroy(Named("B"));
    Frames(1);
    hand.Object().SetActive(true);
    Frames(300);
    EXPECT_EQ(Take(), tutorialtest::Lines{"(Hand) Point 1 has no target! The hand stops."});
    EXPECT_EQ(HandAt(), PointAt("A"));

    GetScene().Clear();
    TutorialModule_DynamicHand& empty = Make({});
    empty.Object().SetActive(true);
    Frames(60);
    EXPECT_EQ(Take(), tutorialtest::Lines{"Point list is null!"});

    GetScene().Clear();
    TutorialModule_DynamicHand& bare = Make({{"A", {0, 0}, "Normal"}}, nullptr, false);
    bare.Object().SetActive(true);
    Frames(60);
    EXPECT_EQ(Take(),
              tutorialtest::Lines{"(Hand) Hand graphic is not set: handImage is needed for its "
                                  "TransformSpace"});
}

}  // namespace
