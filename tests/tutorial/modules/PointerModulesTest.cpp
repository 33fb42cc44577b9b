// The arrow's follow step and the quest marker's screen placement and distance label.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ModuleFixture.h"
#include "platform/FrameFixture.h"
#include "platform/ui/Text.h"
#include "tutorial/modules/TutorialModule_Arrow.h"
#include "tutorial/modules/TutorialModule_QuestMarker.h"

namespace {

using dockyard::TutorialModule_Arrow;
using dockyard::TutorialModule_QuestMarker;
using moduletest::At;
using moduletest::Comp;
using moduletest::Json;
using moduletest::Obj;
using moduletest::Rect;
using moduletest::Ui;
using platform::Vec3;

// Each test starts from a boat at x = 6 and an arrow at the origin, so a wrong move shows up as a
// position other than zero.
class ArrowTest : public moduletest::ModuleFixture {
protected:
    TutorialModule_Arrow& Make(Json fields, bool withTarget = true) {
        if (withTarget) fields["Target"] = tutorialtest::Ref("Boat");
        // The arrow is built inactive, so the frame run below cannot move it. The test switches it
        // on and counts follow steps from exactly there.
        EXPECT_TRUE(
            Build({Obj("Boat", {}, {}, At({6, 0, 0})),
                   Obj("Arrow", {Comp("TutorialModule_Arrow", fields)}, {}, nullptr, false)}));
        Frames(1);
        return Get<TutorialModule_Arrow>("Arrow");
    }
};

// With followSpeed 10 at 60 frames per second the arrow closes a sixth of the gap to the
// target plus offset each frame.
TEST_F(ArrowTest, FollowingClosesTheGapByDeltaTimesSpeedEachFrame) {
    TutorialModule_Arrow& arrow = Make({{"followOffset", {0, 1, 0}}, {"followSpeed", 10}});
    arrow.Object().SetActive(true);
    Frames(1);
    // The first gap is (6, 1, 0), boat plus offset, and 10 * 1/60 of it is (1, 1/6, 0).
    frame_test::ExpectNear(arrow.Object().Position(), {1, 1.0f / 6, 0});
    Frames(1);
    // Each step leaves 5/6 of the gap, so after two steps 25/36 remains and x is 6 * 11/36, about
    // 1.83.
    frame_test::ExpectNear(arrow.Object().Position(), Vec3{6, 1, 0} * (1 - 25.0f / 36));
    Named("Boat").SetPosition({0, 0, 60});
    // The gap shrinks by a constant factor and never by a fixed distance, so 200 frames are run to
    // bring the remainder far below the 1e-3 tolerance.
    Frames(200);
    frame_test::ExpectNear(arrow.Object().Position(), {0, 1, 60}, 1e-3f);
    // Switched off, it stops following.
    arrow.Object().SetActive(false);
    Named("Boat").SetPosition({0, 0, 0});
    Frames(10);
    frame_test::ExpectNear(arrow.Object().Position(), {0, 1, 60}, 1e-3f);
}

TEST_F(ArrowTest, AStaticOrZeroSpeedArrowStaysAndOnlyAFollowingOneReportsAMissingTarget) {
    for (const Json& fields : {Json{{"ArrowType", "Static"}, {"followSpeed", 10}},
                               Json{{"ArrowType", "Follow"}, {"followSpeed", 0}}}) {
        SCOPED_TRACE(fields.dump());
        TutorialModule_Arrow& arrow = Make(fields);
        arrow.Object().SetActive(true);
        Frames(30);
        EXPECT_EQ(arrow.Object().Position(), Vec3::Zero());
        // The next Make builds objects with the same names, so the old ones must go before they
        // are looked up again.
        GetScene().Clear();
    }
    TutorialModule_Arrow& lost = Make({{"ArrowType", "Static"}}, false);
    lost.Object().SetActive(true);
    Frames(3);
    EXPECT_EQ(Take(), tutorialtest::Lines{});
    GetScene().Clear();
    TutorialModule_Arrow& seeking = Make({{"followSpeed", 10}}, false);
    seeking.Object().SetActive(true);
    Frames(3);
    // The message comes once per active frame, hence three lines for three frames. Take also
    // empties the journal, so each check sees only the lines since the previous one.
    EXPECT_EQ(Take(), (tutorialtest::Lines(3, "(Arrow) Follow Target is null")));
    EXPECT_EQ(seeking.Object().Position(), Vec3::Zero());
}

class QuestMarkerTest : public moduletest::ModuleFixture {
protected:
    // A camera at the origin looking along +Z, a target, and an active marker of 100 x 60.
    TutorialModule_QuestMarker& Make(Vec3 target, Json fields = nullptr, bool camera = true) {
        if (fields.is_null()) fields = Json::object();
        fields["Target"] = tutorialtest::Ref("Target");
        std::vector<Json> objects;
        if (camera) objects.push_back(moduletest::Camera({0, 0, 0}, {0, 0, 0}));
        objects.push_back(Obj("Target", {}, {}, At(target)));
        // The marker is centred on its pivot, so its half size of 50 by 30 is the margin that the
        // edge cases below expect on the 1080 by 1920 screen.
        objects.push_back(moduletest::Canvas({Ui(
            "Marker", Rect({0, 0}, {100, 60}),
            {Comp("Image"), Comp("TutorialModule_QuestMarker", fields)},
            {Ui("Distance", Rect({0, -50}, {200, 40}), {Comp("Text", {{"text", "authored"}})})})}));
        EXPECT_TRUE(Build(objects));
        Frames(1);
        return Get<TutorialModule_QuestMarker>("Marker");
    }
    Vec3 MarkerAt() { return Named("Marker").Position(); }
    std::string Label() { return Get<platform::Text>("Distance").text; }
};

TEST_F(QuestMarkerTest, TheMarkerSitsOnTheTargetAndStaysInsideTheScreen) {
    struct Case {
        const char* what;
        Vec3 target;
        float x, y;
    };
    // Dividing by a negative depth mirrors a point behind the camera: the target at x = 1, z = -10
    // projects to about 540 - 166 = 374. The marker goes to the opposite edge, 1030, which is the
    // side where the target really lies.
    for (const Case& c :
         {Case{"ahead", {0, 0, 10}, 540, 960}, Case{"off the left edge", {-1000, 0, 10}, 50, 960},
          Case{"above the screen", {0, 1000, 10}, 540, 1920 - 30},
          Case{"behind, mirrored into the left half", {1, 0, -10}, 1080 - 50, 960},
          Case{"behind, mirrored into the right half", {-1, 0, -10}, 50, 960}}) {
        SCOPED_TRACE(c.what);
        Make(c.target);
        Frames(1);
        EXPECT_NEAR(MarkerAt().x, c.x, 1e-2f);
        EXPECT_NEAR(MarkerAt().y, c.y, 1e-2f);
        GetScene().Clear();
    }
    // The offset moves the projected point, not the measured distance.
    Make({0, 0, 12.7f}, {{"Offset", {0, 1.27, 0}}});
    Frames(1);
    // With a half view angle of 30 degrees, an offset of 1.27 at depth 12.7 is a slope of 0.1,
    // which lifts the marker about 166 pixels above the centre, to 1126.
    const float y = 960 + 960 / std::tan(30 * platform::kDegToRad) * 0.1f;
    EXPECT_NEAR(MarkerAt().y, y, 0.5f);
    EXPECT_EQ(Label(), "12m");
}

// Whole metres, truncated; a negative, huge or non-finite distance cannot overflow the
// conversion to an integer.
TEST_F(QuestMarkerTest, TheDistanceLabelIsWholeMetresClampedToAnInteger) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float d;
        const char* label;
    };
    // Converting a float outside the range of int is undefined in C++, so the limits must apply
    // before the cast. 2147483520 is the largest float below 2^31 and has to pass unchanged, while
    // NaN reads as 0.
    for (const Case& c : {Case{0.9f, "0m"}, Case{250.2f, "250m"}, Case{12.7f, "12m"},
                          Case{-3, "0m"}, Case{1e20f, "2147483647m"}, Case{inf, "2147483647m"},
                          Case{std::nanf(""), "0m"}, Case{2147483520.0f, "2147483520m"}}) {
        EXPECT_EQ(TutorialModule_QuestMarker::DistanceLabel(c.d), c.label) << c.d;
    }
}

TEST_F(QuestMarkerTest, WithoutTheDistanceTheLabelKeepsTheEmptyTextOfInit) {
    Make({0, 0, 40}, {{"ShowDistanceText", false}});
    Frames(5);
    // The scene gives the label the text "authored", so an empty string proves that it was cleared
    // and that no "40m" was written afterwards.
    EXPECT_EQ(Label(), "");
    EXPECT_NEAR(MarkerAt().x, 540, 1e-2f);
}

TEST_F(QuestMarkerTest, WithoutACameraOrATargetTheMarkerStaysPut) {
    Make({0, 0, 10}, nullptr, /*camera=*/false);
    // Make has already run a frame, so this is the position the marker settles at without a
    // camera.
    const Vec3 before = MarkerAt();
    Frames(5);
    EXPECT_EQ(MarkerAt(), before);
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Take(), tutorialtest::Lines{});

    GetScene().Clear();
    TutorialModule_QuestMarker& marker = Make({0, 0, 10});
    GetScene().Destroy(Named("Target"));
    Frames(1);
    // Drops whatever the frame of the destruction logged, so the check below counts exactly one
    // line for each of the next two frames.
    Take();
    const Vec3 stays = MarkerAt();
    Frames(2);
    EXPECT_EQ(MarkerAt(), stays);
    EXPECT_EQ(Take(), (tutorialtest::Lines(2, "Quest Marker (Marker)  --> Target Null !")));
    (void)marker;

    // Without its label the marker is still placed.
    GetScene().Clear();
    Make({-1000, 0, 10});
    GetScene().Destroy(Named("Distance"));
    Frames(3);
    EXPECT_NEAR(MarkerAt().x, 50, 1e-2f);
    EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
