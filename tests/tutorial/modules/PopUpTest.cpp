// The pop-up on the fixed clock: how many steps each opening takes, where it lands, and what
// closing reports.
#include <gtest/gtest.h>

#include <string>

#include "ModuleFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tutorial/modules/TutorialModule_PopUp.h"

namespace {

using dockyard::TutorialModule_PopUp;
using moduletest::Comp;
using moduletest::Json;
using moduletest::Rect;
using moduletest::Ui;

class PopUpTest : public moduletest::ModuleFixture {
protected:
    // A switched-off pop-up with a panel (an image and a label) as its first child.
    TutorialModule_PopUp& Make(const std::string& type, float startDelay = 0, float speed = 1) {
        EXPECT_TRUE(Build({moduletest::Canvas({Ui(
            "PopUp", moduletest::Stretched(),
            {Comp("TutorialModule_PopUp",
                  {{"PopUpType", type}, {"startDelay", startDelay}, {"speed", speed}})},
            {Ui("Panel", Rect({0, 0}, {600, 300}), {Comp("Image")},
                {Ui("Label", Rect({0, 0}, {500, 100}), {Comp("Text", {{"text", "Tap Play"}})})})},
            false)})}));
        Frames(1);
        TutorialModule_PopUp& popUp = Get<TutorialModule_PopUp>("PopUp");
        popUp.OnPopUpOpened.AddListener([this] { Note("opened"); });
        popUp.OnPopUpClosed.AddListener([this] { Note("closed"); });
        popUp.OnNextButtonClicked.AddListener([this] { Note("clicked"); });
        return popUp;
    }
    platform::SceneObject& Panel() { return Named("Panel"); }
};

// The steps of each opening at speed 1 and 60 frames per second: the panel shows one frame
// after the switch-on (a delay of 0 is the next frame) and opens in the stated number of steps.
// That first frame holds two steps: the animation starts in the frame's routine pass and takes
// its second step when its end-of-frame wait resumes. A scale or slide finishes within its
// last step, a fade after the wait that follows it; and the fade's 1 / 60 steps add up to
// just under 1 after 60 of them, hence 61.
TEST_F(PopUpTest, OpeningsTakeTheirStepsAndLandExactlyOnTheOpenState) {
    struct Case {
        const char* type;
        int steps, frames;
    };
    for (const Case& c : {Case{"Scale", 64, 63}, Case{"SlideToBottom", 109, 108},
                          Case{"SlideToTop", 109, 108}, Case{"Fade", 61, 61}}) {
        SCOPED_TRACE(c.type);
        TutorialModule_PopUp& popUp = Make(c.type);
        const std::int64_t on = Frame();
        popUp.Object().SetActive(true);
        EXPECT_FALSE(Panel().ActiveSelf());
        Frames(1);
        EXPECT_TRUE(Panel().ActiveSelf());
        EXPECT_NE(FramesUntil([&] { return !Take().empty(); }), -1);
        EXPECT_EQ(Frame() - on, c.frames) << c.steps << " steps";
        EXPECT_EQ(Panel().LocalScale(), platform::Vec3::One());
        EXPECT_EQ(Panel().LocalPosition(), platform::Vec3::Zero());
        EXPECT_TRUE(popUp.Object().ActiveSelf());
        GetScene().Clear();
    }
}

// Halfway through the slide the panel is on its way in from below, and it keeps the open
// state once opened.
TEST_F(PopUpTest, ASlideFromBelowRisesAndStaysOpen) {
    TutorialModule_PopUp& popUp = Make("SlideToTop");
    popUp.Object().SetActive(true);
    Frames(1);
    EXPECT_NEAR(Panel().LocalPosition().y, -1920 * (1 - 1.0f / 600) * (1 - 2.0f / 600), 0.01f);
    Frames(54);
    const float y = Panel().LocalPosition().y;
    EXPECT_LT(y, -50);
    EXPECT_GT(y, -1900);
    Frames(120);
    EXPECT_EQ(Take(), (tutorialtest::Lines{"opened"}));
    EXPECT_EQ(Panel().LocalPosition(), platform::Vec3::Zero());
}

TEST_F(PopUpTest, TheStartDelayKeepsThePanelHidden) {
    TutorialModule_PopUp& popUp = Make("None", 0.5f);
    popUp.Object().SetActive(true);
    Frames(29);
    EXPECT_FALSE(Panel().ActiveSelf());
    Frames(1);
    EXPECT_TRUE(Panel().ActiveSelf());
    Frames(60);
    EXPECT_EQ(Take(), tutorialtest::Lines{}) << "no animation, no opened event";
}

// Closing mid-opening jumps to the open state first, reports the click at once and the close
// at the end, and switches the module off.
TEST_F(PopUpTest, CloseMeWhileOpeningClosesFromTheOpenState) {
    TutorialModule_PopUp& popUp = Make("Scale");
    popUp.Object().SetActive(true);
    Frames(10);
    ASSERT_LT(Panel().LocalScale().x, 0.9f);
    popUp.CloseMe();
    EXPECT_EQ(Take(), (tutorialtest::Lines{"clicked"}));
    EXPECT_NEAR(Panel().LocalScale().x, 1 - 0.1f / 60, 1e-5f) << "from 1, one step down";
    EXPECT_EQ(FramesUntil([&] { return !popUp.Object().ActiveSelf(); }), 63);
    EXPECT_EQ(Take(), (tutorialtest::Lines{"closed"}));
    EXPECT_EQ(Panel().LocalScale(), platform::Vec3::Zero());
}

TEST_F(PopUpTest, WithoutAnAnimationCloseMeSwitchesOffAtOnceAndStillReportsTheClick) {
    TutorialModule_PopUp& popUp = Make("None");
    popUp.Object().SetActive(true);
    Frames(2);
    popUp.CloseMe();
    EXPECT_FALSE(popUp.Object().ActiveSelf());
    EXPECT_EQ(Take(), (tutorialtest::Lines{"clicked"}));
}

// A fade at speed 2 lasts half a second, its alpha rising by 2 x delta each step over every
// graphic of the pop-up; closing fades to 0 and switches the module off.
TEST_F(PopUpTest, AFadeOfSpeedTwoLastsHalfASecond) {
    TutorialModule_PopUp& popUp = Make("Fade", 0, 2);
    popUp.Object().SetActive(true);
    Frames(1);
    auto& image = Get<platform::Image>("Panel");
    auto& label = Get<platform::Text>("Label");
    EXPECT_NEAR(image.color.a, 4.0f / 60, 1e-5f);  // two steps in the first frame
    EXPECT_NEAR(label.color.a, 4.0f / 60, 1e-5f);
    EXPECT_EQ(FramesUntil([&] { return !Take().empty(); }), 29);  // 30 steps
    EXPECT_NEAR(image.color.a, 1, 1e-4f);
    popUp.CloseMe();
    EXPECT_EQ(FramesUntil([&] { return !popUp.Object().ActiveSelf(); }), 30);
    EXPECT_LE(image.color.a, 1e-4f);
}

// Switched on again after it closed itself, the pop-up opens from the start.
TEST_F(PopUpTest, ReactivatedAfterClosingItOpensAgain) {
    TutorialModule_PopUp& popUp = Make("Scale");
    popUp.Object().SetActive(true);
    Frames(70);
    popUp.CloseMe();
    Frames(70);
    ASSERT_FALSE(popUp.Object().ActiveSelf());
    Take();
    popUp.Object().SetActive(true);
    EXPECT_FALSE(Panel().ActiveSelf());
    Frames(1);
    EXPECT_NEAR(Panel().LocalScale().x, 1 - (1 - 1.0f / 600) * (1 - 2.0f / 600), 1e-5f);
    Frames(70);
    EXPECT_EQ(Take(), (tutorialtest::Lines{"opened"}));
}

}  // namespace
