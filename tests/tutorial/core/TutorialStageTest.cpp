// Stages on the fixed 1/60 s clock: the start and end routines, button and event triggers,
// skipping while a start waits, modules switched on and off, and trigger kinds whose target
// is missing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/core/TutorialFixture.h"

namespace {

using tutorialtest::Json;
using tutorialtest::Lines;
using tutorialtest::MakeManager;
using tutorialtest::MakeModule;
using tutorialtest::MakeStage;
using tutorialtest::MakeTutorial;
using tutorialtest::Object;
using tutorialtest::Ref;

// A stage that logs nothing when armed and waits for StageCompleted, so a test can watch the
// tutorial's index move past it without start lines mixing into the expected output.
Json Manual(const std::string& name) {
    return MakeStage(name,
                     {{"StageStartTrigger", "ManualCall"}, {"StageEndTrigger", "ManualCall"}});
}

// Frame numbers given to RunTo are absolute, unlike the count given to Frames. A frame already
// reached makes RunTo return without stepping, so the checks in a test must go forward in time.
class TutorialStageTest : public tutorialtest::TutorialFixture {
protected:
    // Steps until the clock shows `frame`.
    void RunTo(std::int64_t frame) {
        while (Frame() < frame) Frames(1);
    }
    bool ModuleOn(const std::string& name) { return Shown(name); }
};

// Armed in the start pass of frame 1: that pass sees frame 1's clock, so the end routine's
// 0.05 s resumes 3 frames later and the start routine's 1 s 60 frames later.
TEST_F(TutorialStageTest, AutomaticEndCompletesFirstAndTheDelayedStartStillShowsTheModules) {
    // S0 leaves out its start trigger, which then runs automatically. Both of its routines begin
    // waiting when it is armed, so the end does not wait for the start: with a startDelay of 1 s
    // and an endDelay of 0, the stage ends long before it shows.
    ASSERT_TRUE(Build({MakeManager(
        {}, {MakeTutorial("T0", {MakeStage("S0",
                                           {{"StageEndTrigger", "AutomaticRun"},
                                            {"startDelay", 1},
                                            {"endDelay", 0},
                                            {"MyModules", Json::array({Ref("M0")})}},
                                           {MakeModule("M0")}),
                                 MakeStage("S1", {{"StageEndTrigger", "ManualCall"}})})})}));
    Frames(1);
    EXPECT_EQ(TakeTimed(), (Lines{"T0 started@1"}));
    EXPECT_FALSE(ModuleOn("M0"));  // switched off when the tutorial registered it
    RunTo(4);
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S0 completed@4", "S0 end@4"}));
    // Completing S0 at frame 4 arms S1 in that same frame. A start without a delay still waits for
    // the next frame, hence 5 and not 4.
    RunTo(5);
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 started@5", "S1 start@5"}));
    RunTo(60);
    EXPECT_EQ(TakeTimed(), Lines{});
    // 1 + 60 = 61. S0 has been complete since frame 4, but its start routine was already waiting
    // by then, and a completion during the wait does not cancel it.
    RunTo(61);
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S0 started@61", "S0 start@61"}));
    EXPECT_TRUE(ModuleOn("M0"));
    Frames(30);
    EXPECT_TRUE(ModuleOn("M0"));  // nothing switches it off again
    EXPECT_EQ(TakeTimed(), Lines{});
}

TEST_F(TutorialStageTest, AWaitBegunInTheStartPassResumesTwelveFramesLaterForPointTwoSeconds) {
    // The end routine adds a fixed 0.05 s to the authored delay: 0.15 + 0.05 = 0.2 s, which is 12
    // frames at 60 per second. S0 is the last stage of the last tutorial, so the tutorial and the
    // manager finish in the same frame as the stage.
    ASSERT_TRUE(Build(
        {MakeManager({}, {MakeTutorial("T0", {MakeStage("S0", {{"StageEndTrigger", "AutomaticRun"},
                                                               {"endDelay", 0.15}})})})}));
    Frames(1);
    EXPECT_EQ(TakeTimed(), (Lines{"T0 started@1"}));
    RunTo(13);
    // The start routine's next-frame wait ends at frame 2; the end wait at 1 + 12.
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S0 started@2", "S0 start@2", "Stage: S0 completed@13",
                                  "S0 end@13", "T0 completed@13", "Tutorial: T0 completed@13",
                                  "all done@13", "All tutorials completed!@13"}));
}

// Delays in the derived tests count from frame 10, because the stage is armed by a call made
// between frames and not in the start pass. For example, 0.5 s is 30 frames and resumes at frame
// 40.
class ArmedLaterTest : public TutorialStageTest {
protected:
    // T0 runs "Gate" (waiting for gameplay) and then `stage`, which gameplay arms at frame
    // 10 by completing the gate, as the game does from its per-frame work.
    void BuildBehindGate(Json stage, std::vector<Json> more = {}, std::vector<Json> extra = {}) {
        // Order fixes the indices the tests pass to StageCompleted: the gate is 0, the stage under
        // test is 1 and the stages in `more` follow from 2.
        std::vector<Json> stages{Manual("Gate"), std::move(stage)};
        for (Json& s : more) stages.push_back(std::move(s));
        std::vector<Json> objects{MakeManager({}, {MakeTutorial("T0", std::move(stages))})};
        for (Json& o : extra) objects.push_back(std::move(o));
        // GoogleTest allows ASSERT macros only in functions returning void, so this helper returns
        // nothing and the tests fetch what they need by name.
        ASSERT_TRUE(Build(std::move(objects)));
        RunTo(10);
        // Arming the next stage happens inside this call, so on return the stage under test is
        // already waiting or listening without another frame.
        ASSERT_TRUE(Manager().StageCompleted(0, 0));
        // Drops the lines of the tutorial's start and of the gate, so a test's first TakeTimed
        // begins with the stage under test.
        Take();
    }
};

TEST_F(ArmedLaterTest, ManualEndStaysShownUntilGameplayCompletesTheStage) {
    BuildBehindGate(MakeStage("S1",
                              {{"StageEndTrigger", "ManualCall"},
                               {"startDelay", 0.5},
                               {"MyModules", Json::array({Ref("M1")})}},
                              {MakeModule("M1")}));
    // The wait is 0.5 s, 30 frames from 10. Checking frame 39 as well as 40 pins the start to the
    // exact frame, so a wait that is one frame short fails too.
    RunTo(39);
    EXPECT_EQ(TakeTimed(), Lines{});
    RunTo(40);
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 started@40", "S1 start@40"}));
    EXPECT_TRUE(ModuleOn("M1"));
    // Far beyond the start delay, to show that a manual end has no timeout of its own.
    RunTo(200);
    EXPECT_TRUE(ModuleOn("M1"));
    // The gate is already complete, so a second completion is refused and adds no line to the list
    // checked below. The call for S1 is accepted and hides M1 before it returns, with no frame in
    // between.
    EXPECT_FALSE(Manager().StageCompleted(0, 0));
    EXPECT_TRUE(Manager().StageCompleted(0, 1));
    EXPECT_FALSE(ModuleOn("M1"));
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 completed@200", "S1 end@200", "T0 completed@200",
                                  "Tutorial: T0 completed@200", "all done@200",
                                  "All tutorials completed!@200"}));
}

TEST_F(ArmedLaterTest, AStartButtonClickedTwiceWhileWaitingStartsTwice) {
    BuildBehindGate(MakeStage("S1",
                              {{"StageStartTrigger", "ButtonClick"},
                               {"StartButtonTarget", Ref("Start")},
                               {"StageEndTrigger", "ManualCall"},
                               {"startDelay", 0.5},
                               {"MyModules", Json::array({Ref("M1")})}},
                              {MakeModule("M1")}),
                    {}, {Object("Start", "Button")});
    auto& button = Get<platform::Button>("Start");
    RunTo(15);
    button.Click();
    RunTo(20);
    button.Click();
    RunTo(80);
    // The clicks do not share or restart a wait; both get a full one: 15 + 30 = 45 and 20 + 30 =
    // 50. The second start runs although the stage is already showing.
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 started@45", "S1 start@45", "Stage: S1 started@50",
                                  "S1 start@50"}));
    EXPECT_TRUE(ModuleOn("M1"));
}

TEST_F(ArmedLaterTest, AStartButtonClickedAfterItsStageCompletedMovesTheTutorialOnOnceMore) {
    BuildBehindGate(MakeStage("S1", {{"StageStartTrigger", "ButtonClick"},
                                     {"StartButtonTarget", Ref("Start")},
                                     {"StageEndTrigger", "ManualCall"}}),
                    {Manual("S2"), Manual("S3")}, {Object("Start", "Button")});
    // Completion is accepted for the current stage whether or not it has started, so the button's
    // listener outlives the stage's turn.
    ASSERT_TRUE(Manager().StageCompleted(0, 1));          // S1 ends before it ever started
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 3);  // S2 armed
    Take();
    Get<platform::Button>("Start").Click();
    // The start routine finds S1 completed and asks for the next stage at once: S3.
    EXPECT_EQ(Take(), Lines{});
    // CurrentStageIndex is one past the armed stage: 3 while S2 (index 2) waits, 4 once S3 (index
    // 3) does.
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 4);
    // S2 was passed over without being completed, yet it is refused because it is no longer the
    // current stage. S3 is, so its completion goes through.
    EXPECT_FALSE(Manager().StageCompleted(0, 2));
    EXPECT_TRUE(Manager().StageCompleted(0, 3));
}

TEST_F(ArmedLaterTest, AnEndEventBeforeTheStartEventCompletesAtOnceAndTheStartMovesOnAgain) {
    BuildBehindGate(
        MakeStage("S1", {{"StageStartTrigger", "Event"},
                         {"StartEventTriggerTarget", Ref("Begin")},
                         {"StageEndTrigger", "Event"},
                         {"EndEventTriggerTarget", Ref("End")}}),
        {Manual("S2"), Manual("S3")},
        {Object("Begin", "TutorialEventTrigger"), Object("End", "TutorialEventTrigger")});
    // No frame has passed since frame 10, so this works only because arming attaches the listeners
    // at once. The completion is stamped 10: an event end has no wait.
    Get<dockyard::TutorialEventTrigger>("End").CallMyEvent();
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 completed@10", "S1 end@10"}));
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 3);
    // The start handler finds S1 complete, so instead of showing it the tutorial moves from S2 to
    // S3.
    Get<dockyard::TutorialEventTrigger>("Begin").CallMyEvent();
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 4);
    // Long enough for a start routine left waiting to show itself.
    Frames(60);
    EXPECT_EQ(TakeTimed(), Lines{});  // S1 never shows
    // The listeners stay: the end event again changes nothing, the start moves on once more.
    Get<dockyard::TutorialEventTrigger>("End").CallMyEvent();
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 4);
}

TEST_F(ArmedLaterTest, SkippingWhileAStartRoutineWaitsStillShowsItsModulesWhenTheWaitEnds) {
    BuildBehindGate(MakeStage("S1",
                              {{"StageEndTrigger", "ManualCall"},
                               {"startDelay", 1},
                               {"MyModules", Json::array({Ref("M1")})}},
                              {MakeModule("M1")}),
                    {MakeStage("S2",
                               {{"StageStartTrigger", "ManualCall"},
                                {"StageEndTrigger", "ManualCall"},
                                {"MyModules", Json::array({Ref("M2")})}},
                               {MakeModule("M2")})});
    RunTo(20);
    // The skip runs through the tutorial from its beginning, so the gate's start and end are
    // raised again although it is complete. These are the event lines alone, without the "Stage:"
    // messages of a normal run, and no "all done" follows.
    Manager().SkipCurrentTutorial();
    EXPECT_EQ(TakeTimed(),
              (Lines{"T0 started@20", "Gate start@20", "Gate end@20", "S1 start@20", "S1 end@20",
                     "S2 start@20", "S2 end@20", "T0 completed@20", "Tutorial: T0 skipped@20"}));
    EXPECT_FALSE(ModuleOn("M1"));
    EXPECT_FALSE(ModuleOn("M2"));
    // S1 was armed at frame 10 with a 1 s wait, so it resumes at 10 + 60 = 70. Skipping leaves
    // that routine running. S2 has a manual start and so no routine waiting, which is why M2 stays
    // off.
    RunTo(70);
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 started@70", "S1 start@70"}));
    EXPECT_TRUE(ModuleOn("M1"));
    EXPECT_FALSE(ModuleOn("M2"));
}

TEST_F(ArmedLaterTest, StageRoutinesRunOnTheManagerAndGoOnWhenTheStagesObjectIsOff) {
    // Both waits count from frame 10: the start takes 0.2 s, 12 frames, to 22, and the end 0.45 +
    // 0.05 = 0.5 s, 30 frames, to 40.
    BuildBehindGate(MakeStage(
        "S1", {{"StageEndTrigger", "AutomaticRun"}, {"startDelay", 0.2}, {"endDelay", 0.45}}));
    // Switched off while both waits are pending; the frames below are the ones an active stage
    // would give.
    StageNamed("S1").Object().SetActive(false);
    RunTo(40);
    EXPECT_EQ(TakeTimed(), (Lines{"Stage: S1 started@22", "S1 start@22", "Stage: S1 completed@40",
                                  "S1 end@40", "T0 completed@40", "Tutorial: T0 completed@40",
                                  "all done@40", "All tutorials completed!@40"}));
}

TEST_F(ArmedLaterTest, ModulesThatAreGoneArePassedOverAndDroppedWhenTheStageShows) {
    BuildBehindGate(MakeStage("S1",
                              {{"StageEndTrigger", "ManualCall"},
                               {"startDelay", 0.1},
                               {"MyModules", Json::array({Ref("M1"), Ref("M2")})}},
                              {MakeModule("M1"), MakeModule("M2")}));
    // Falls inside the stage's wait of 6 frames, from 10 to 16, so the list still refers to M1
    // when the stage comes to show its modules.
    GetScene().Destroy(*GetScene().FindByName("M1"));  // gone at the end of frame 11
    RunTo(16);
    EXPECT_EQ(Take(), (Lines{"Stage: S1 started", "S1 start"}));
    EXPECT_EQ(StageNamed("S1").MyModules.size(), 1u);
    EXPECT_TRUE(ModuleOn("M2"));
    // A second pass over the shortened list shows that the remaining entry is still usable after
    // the removal.
    StageNamed("S1").ModulesActiveStatus(false);
    EXPECT_FALSE(ModuleOn("M2"));
}

// --- trigger kinds without what they need

struct MissingCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    Json fields;
    // Compared in order: the start trigger's message comes before the end trigger's.
    Lines messages;  // at arming
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

// The shared fixture is not a parameterised one, so the parameter interface is mixed in beside it.
class MissingTargetTest : public TutorialStageTest,
                          public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingTargetTest, LogsOneErrorNamingTheStageAndTheKindAndLeavesItUnarmed) {
    Json fields = GetParam().fields;
    ASSERT_TRUE(Build({MakeManager({}, {MakeTutorial("T0", {MakeStage("S0", fields)})})}));
    // Leaves out what building the scene logged; the arming happens in the frame that follows.
    log.Clear();
    Frames(1);
    Lines messages;
    // Take also returns lines such as the tutorial's start. Searching backwards from position 0
    // can match only at the front, which makes this a prefix test.
    for (const std::string& line : Take())
        if (line.rfind("Stage:", 0) == 0) messages.push_back(line);
    EXPECT_EQ(messages, GetParam().messages);
    // Take gives bare text, so the context, which ties an error to the stage's object, is read
    // from the log records.
    for (const platform::LogLine& line : log.Lines()) {
        if (Plain(line.text).rfind("Stage:", 0) == 0) {
            EXPECT_EQ(line.context, "S0");
        }
    }
    // A second of silence shows that an unarmed trigger does not fall back to a timed routine and
    // that the errors are not repeated each frame.
    Frames(60);
    EXPECT_FALSE(StageNamed("S0").StageIsCompleted);
    EXPECT_EQ(Take(), Lines{});
}

// Every case breaks both ends, so a failed start must not keep the end from being checked. In the
// collider case the start leaves Collider2D unset and is told about YourCollider, while the end
// sets it and is told about YourCollider2D.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingTargetTest,
    testing::Values(
        MissingCase{"Button",
                    {{"StageStartTrigger", "ButtonClick"}, {"StageEndTrigger", "ButtonClick"}},
                    {"Stage: S0, StageStartTrigger is ButtonClick but StartButtonTarget is not "
                     "set; the trigger is not armed",
                     "Stage: S0, StageEndTrigger is ButtonClick but EndButtonTarget is not set; "
                     "the trigger is not armed"}},
        MissingCase{"Event",
                    {{"StageStartTrigger", "Event"}, {"StageEndTrigger", "Event"}},
                    {"Stage: S0, StageStartTrigger is Event but StartEventTriggerTarget is not "
                     "set; the trigger is not armed",
                     "Stage: S0, StageEndTrigger is Event but EndEventTriggerTarget is not set; "
                     "the trigger is not armed"}},
        MissingCase{"Collider",
                    {{"StageStartTrigger", "Collision"},
                     {"StageEndTrigger", "Collision"},
                     {"EndCollisionTarget", {{"Collider2D", true}}}},
                    {"Stage: S0, StageStartTrigger is Collision but "
                     "StartCollisionTarget.YourCollider is not set; the trigger is not armed",
                     "Stage: S0, StageEndTrigger is Collision but "
                     "EndCollisionTarget.YourCollider2D is not set; the trigger is not armed"}},
        MissingCase{"NoneAtBothEnds",
                    {{"StageStartTrigger", "None"}, {"StageEndTrigger", "None"}},
                    {"Stage: S0, Please select a Trigger Type for StageStartTrigger. ('None' is "
                     "invalid for StartTrigger)",
                     "Stage: S0, Please select a Trigger Type for StageEndTrigger. ('None' is "
                     "invalid for EndTrigger)"}}),
    [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

// Unlike the NoneAtBothEnds case, the end here has a working target, so the stage can complete
// without ever starting.
TEST_F(TutorialStageTest, ANoneStartStillArmsTheEndTrigger) {
    ASSERT_TRUE(Build(
        {MakeManager(
             {}, {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "None"},
                                                       {"StageEndTrigger", "Event"},
                                                       {"EndEventTriggerTarget", Ref("End")}})})}),
         Object("End", "TutorialEventTrigger")}));
    Frames(1);
    // Discards the error about the start trigger along with the tutorial's start line.
    Take();
    Get<dockyard::TutorialEventTrigger>("End").CallMyEvent();
    EXPECT_EQ(Take(), (Lines{"Stage: S0 completed", "S0 end", "T0 completed",
                             "Tutorial: T0 completed", "all done", "All tutorials completed!"}));
}

}  // namespace
