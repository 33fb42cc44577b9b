#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/core/TutorialFixture.h"
#include "tutorial/samples/Player.h"
#include "tutorial/samples/PlayerFollower.h"

namespace dockyard {
namespace {

using tutorialtest::Json;
using tutorialtest::Ref;

class WalkingTest : public tutorialtest::TutorialFixture {
protected:
    // A character at the origin facing +Z with a controller and an event trigger, and a
    // follower 10 units behind it.
    void Start(bool withController = true, bool withTrigger = true) {
        Json player = {{"name", "Player"}, {"id", "Player"}, {"components", Json::array()}};
        Json fields = Json::object();
        if (withController) {
            player["components"].push_back({{"type", "CharacterController"},
                                            {"id", "controller"},
                                            {"fields", {{"radius", 0.5}, {"height", 2}}}});
            fields["CharacterController"] = Ref("controller");
        }
        if (withTrigger) {
            player["components"].push_back({{"type", "TutorialEventTrigger"}, {"id", "walked"}});
            fields["MyTutorialEventTrigger"] = Ref("walked");
        }
        player["components"].push_back({{"type", "Player"}, {"fields", fields}});
        Json follower =
            tutorialtest::Object("Follower", "PlayerFollower", {{"player", Ref("Player")}});
        follower["transform"] = {{"position", {0, 3, -10}}};
        ASSERT_TRUE(Build({player, follower}));
        if (withTrigger)
            Get<TutorialEventTrigger>("Player").MyStandardEvent.Add([this] { ++events; });
    }
    void Hold(platform::Key key) { engine.GetInput().Queue(platform::InputEvent::KeyDown(key)); }
    void Let(platform::Key key) { engine.GetInput().Queue(platform::InputEvent::KeyUp(key)); }
    void Steps(int n, double step) {
        engine.GetClock().UseFixedStep(step);
        for (int i = 0; i < n; ++i) engine.Step(step);
    }
    platform::SceneObject& Character() { return *GetScene().FindByName("Player"); }
    // The heading about +Y, in degrees, from +Z towards +X.
    double Heading() {
        const platform::Vec3 f = Character().Forward();
        return std::atan2(f.x, f.z) * 180.0 / 3.14159265358979;
    }

    int events = 0;
};

// Turning is per second: the same at any frame rate (it was half a degree per frame, 150
// degrees a second in a window drawing at 300 frames a second).
TEST_F(WalkingTest, FullHorizontalTurnsThirtyDegreesASecondAtAnyFrameRate) {
    for (int fps : {60, 30, 144}) {
        SCOPED_TRACE(fps);
        Start();
        Steps(1, 1.0 / fps);
        Hold(platform::Key::D);
        Steps(fps, 1.0 / fps);  // one second: the key counts from the frame it went down
        EXPECT_NEAR(Heading(), 30.0, 0.05);
        EXPECT_EQ(events, 0) << "turning in place is not walking";
        EXPECT_NEAR(Character().Position().z, 0, 1e-5);
        Let(platform::Key::D);
        GetScene().Clear();
        events = 0;
    }
}

TEST_F(WalkingTest, VerticalAtMinusOneWalksBackwardsAtSevenUnitsASecondRaisingTheEventEachFrame) {
    Start();
    Frames(1);
    Hold(platform::Key::S);
    Frames(60);
    EXPECT_NEAR(Character().Position().z, -7.0, 1e-3);
    EXPECT_NEAR(Character().Position().x, 0, 1e-4);
    EXPECT_EQ(events, 60);
    Let(platform::Key::S);
    Frames(5);
    EXPECT_EQ(events, 60);
}

TEST_F(WalkingTest, TheFollowerKeepsItsWorldOffsetWhateverTheHeading) {
    Start();
    Frames(1);
    const platform::Vec3 offset = Get<PlayerFollower>("Follower").Offset();
    EXPECT_NEAR(offset.z, -10, 1e-5);
    EXPECT_NEAR(offset.y, 3, 1e-5);
    // Turn a quarter of the way round while walking, then stand and let the follower catch up.
    Hold(platform::Key::D);
    Hold(platform::Key::W);
    Frames(180);
    Let(platform::Key::W);
    Frames(120);
    Let(platform::Key::D);
    Frames(240);
    EXPECT_GT(std::abs(Heading()), 80);
    const platform::Vec3 gap =
        GetScene().FindByName("Follower")->Position() - Character().Position();
    EXPECT_NEAR(gap.x, offset.x, 1e-3);
    EXPECT_NEAR(gap.y, offset.y, 1e-3);
    EXPECT_NEAR(gap.z, offset.z, 1e-3);
}

TEST_F(WalkingTest, AnUnsetControllerOrTriggerIsSaidOnceAndNeverBreaksTheFrame) {
    struct Case {
        bool controller, trigger;
        std::string names;
        double walked;  // z after a second of "Vertical" at +1
    };
    for (const Case& c : std::vector<Case>{{false, true, "CharacterController", 0},
                                           {true, false, "MyTutorialEventTrigger", 7}}) {
        SCOPED_TRACE(c.names);
        const std::size_t before = log.Lines().size();
        Start(c.controller, c.trigger);
        Frames(1);
        Hold(platform::Key::W);
        Frames(60);
        Let(platform::Key::W);
        int said = 0;
        for (std::size_t i = before; i < log.Lines().size(); ++i)
            said +=
                log.Lines()[i].text.find("Player: " + c.names + " is not set") != std::string::npos;
        EXPECT_EQ(said, 1);
        EXPECT_NEAR(Character().Position().z, c.walked, 1e-3);
        GetScene().Clear();
    }
}

}  // namespace
}  // namespace dockyard
