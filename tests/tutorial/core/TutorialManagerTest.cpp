// The tutorial manager: its coloured log, the stage checks gameplay relies on, completing and
// skipping, the all-done state and its stored flag, a second manager, and the random key.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "tutorial/Registration.h"
#include "tutorial/core/TutorialFixture.h"
#include "tutorial/core/Utilities.h"
#include "tutorial/core/VKPackageInfo.h"

namespace {

using dockyard::DebugType;
using dockyard::TutorialManager;
using tutorialtest::Json;
using tutorialtest::Lines;
using tutorialtest::MakeManager;
using tutorialtest::MakeStage;
using tutorialtest::MakeTutorial;

const std::string kPrefix = "<color=#9F7FFF>VELMORAK TUTORIAL SYSTEM:</color>\n<color=#";

// A stage that waits for gameplay at both ends.
Json Manual(const std::string& name) {
    return MakeStage(name,
                     {{"StageStartTrigger", "ManualCall"}, {"StageEndTrigger", "ManualCall"}});
}

class TutorialManagerTest : public tutorialtest::TutorialFixture {
protected:
    // T0 with two stages, T1 and T2 with one; every trigger a call from gameplay.
    void BuildThree(Json fields = Json::object()) {
        ASSERT_TRUE(
            Build({MakeManager(fields, {MakeTutorial("T0", {Manual("S0.0"), Manual("S0.1")}),
                                        MakeTutorial("T1", {Manual("S1.0")}),
                                        MakeTutorial("T2", {Manual("S2.0")})})}));
    }
    const platform::LogLine& LastLine() { return log.Lines().back(); }
};

// --- the log

struct LogCase {
    DebugType type;
    const char* colour;
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const LogCase& c, std::ostream* os) {
    const char* name = platform::EnumName(c.type);
    *os << (name ? name : "unnamed");
}

class DebugLogTest : public TutorialManagerTest, public testing::WithParamInterface<LogCase> {};

TEST_P(DebugLogTest, PrintsThePrefixLineThenTheMessageInTheTypesColour) {
    ASSERT_TRUE(Build({MakeManager({}, {})}));
    platform::SceneObject& context = GetScene().CreateObject("Pointer");
    log.Clear();
    Manager().DebugLog("Hello 1", context, GetParam().type);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(LastLine().text, kPrefix + GetParam().colour + ">Hello 1</color>");
    EXPECT_EQ(LastLine().level, platform::LogLevel::Info);  // errors included
    EXPECT_EQ(LastLine().context, "Pointer");
}

INSTANTIATE_TEST_SUITE_P(
    Types, DebugLogTest,
    testing::Values(LogCase{DebugType::Normal, "FFFFFF"}, LogCase{DebugType::Info, "00D2FF"},
                    LogCase{DebugType::Successful, "0EFF0B"}, LogCase{DebugType::Error, "FF4058"},
                    // no colour value: the opening tag is left bare
                    LogCase{DebugType::None, ""}, LogCase{static_cast<DebugType>(9), ""}));

TEST_F(TutorialManagerTest, DebugLogPrintsNothingWithDebugModeOffAndDropsAGoneContext) {
    ASSERT_TRUE(Build({MakeManager({{"DebugMode", false}}, {MakeTutorial("T0", {Manual("S0")})})}));
    Frames(1);
    EXPECT_FALSE(Manager().StageCompleted(7, 0));  // results do not depend on the mode
    EXPECT_TRUE(Manager().StageCompleted(0, 0));
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(Take(), (Lines{"T0 started", "S0 end", "T0 completed", "all done"}));

    Manager().SetDebugMode(true);
    platform::SceneObject& gone = GetScene().CreateObject("Gone");
    platform::Ref<platform::SceneObject> ref(gone);
    GetScene().Destroy(gone);
    Frames(1);
    Manager().DebugLog("late", ref, DebugType::Info);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(LastLine().context, "");
}

// --- stage checks

struct CheckCase {
    const char* name;
    bool complete;  // StageCompleted, else StageStarted
    int tutorial, stage;
    bool result;
    Lines after;  // the journal from the call to the next frame
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class StageCheckTest : public TutorialManagerTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(StageCheckTest, ActsOnlyOnTheCurrentStageOfTheRunningTutorial) {
    const CheckCase& c = GetParam();
    BuildThree();
    Frames(1);
    ASSERT_EQ(Take(), (Lines{"T0 started"}));
    const bool result = c.complete ? Manager().StageCompleted(c.tutorial, c.stage)
                                   : Manager().StageStarted(c.tutorial, c.stage);
    EXPECT_EQ(result, c.result);
    Frames(1);
    EXPECT_EQ(Take(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageCheckTest,
    testing::Values(
        CheckCase{
            "TutorialBeyondTheList", true, 7, 0, false, {"Tutorial not found! tutorial index: 7"}},
        CheckCase{
            "NegativeTutorial", false, -1, 0, false, {"Tutorial not found! tutorial index: -1"}},
        CheckCase{"StageBeyondTheTutorial",
                  true,
                  0,
                  2,
                  false,
                  {"Stage not found! tutorial index: 0, stage index: 2"}},
        CheckCase{"NegativeStage",
                  false,
                  0,
                  -1,
                  false,
                  {"Stage not found! tutorial index: 0, stage index: -1"}},
        CheckCase{"AnotherTutorial", true, 1, 0, false, {}},
        CheckCase{"AStageNotYetStarted", true, 0, 1, false, {}},
        CheckCase{"StartCurrent", false, 0, 0, true, {"Stage: S0.0 started", "S0.0 start"}},
        CheckCase{"CompleteCurrent", true, 0, 0, true, {"Stage: S0.0 completed", "S0.0 end"}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(TutorialManagerTest, NotFoundMessagesAreErrorsInTheirExactColouredForm) {
    BuildThree();
    Frames(1);
    log.Clear();
    Manager().StageCompleted(7, 0);
    Manager().StageStarted(0, 5);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text,
              kPrefix + "FF4058>Tutorial not found! tutorial index: 7</color>");
    EXPECT_EQ(log.Lines()[1].text,
              kPrefix + "FF4058>Stage not found! tutorial index: 0, stage index: 5</color>");
    EXPECT_EQ(log.Lines()[0].context, "Manager");
}

TEST_F(TutorialManagerTest, CheckFollowsTheRunningStageAndTheLastStageStaysCallable) {
    BuildThree();
    Frames(1);
    EXPECT_TRUE(Manager().StageCompleted(0, 0));
    EXPECT_FALSE(Manager().StageCompleted(0, 0));  // stage 1 runs now
    EXPECT_TRUE(Manager().StageCompleted(0, 1));
    EXPECT_FALSE(Manager().StageCompleted(0, 1));  // T1 runs now
    EXPECT_TRUE(Manager().StageCompleted(1, 0));
    EXPECT_TRUE(Manager().StageCompleted(2, 0));
    Take();
    // All done: the last stage of the last tutorial passes every check, with no effect.
    EXPECT_EQ(Manager().CurrentTutorialIndex(), 3);
    EXPECT_TRUE(Manager().StageCompleted(2, 0));
    Frames(1);
    EXPECT_EQ(Take(), Lines{});
}

// --- completing at once

TEST_F(TutorialManagerTest, CompleteCallsRefuseOutOfRangeSilently) {
    BuildThree();
    Frames(1);
    Take();
    log.Clear();
    EXPECT_FALSE(Manager().CompleteTheTutorial(3));
    EXPECT_FALSE(Manager().CompleteTheTutorial(-1));
    EXPECT_FALSE(Manager().CompleteTheTutorialStage(3, 0));
    EXPECT_FALSE(Manager().CompleteTheTutorialStage(0, 2));
    EXPECT_FALSE(Manager().CompleteTheTutorialStage(0, -1));
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(TutorialManagerTest, CompleteTheTutorialFinishesItAndShowsTheNextWhetherRunningOrNot) {
    BuildThree();
    Frames(1);
    Take();
    EXPECT_TRUE(Manager().CompleteTheTutorial(1));  // T0 runs
    // T1 finishes, the manager's next tutorial is T1 itself, which passes on to T2.
    EXPECT_EQ(Take(), (Lines{"T1 completed", "Tutorial: T1 completed", "T2 started"}));
    EXPECT_EQ(Manager().CurrentTutorialIndex(), 3);
    EXPECT_FALSE(Manager().StageCompleted(0, 0));
    EXPECT_TRUE(Manager().CompleteTheTutorial(1));  // already completed: no effect
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(TutorialManagerTest, CompleteTheTutorialStageMovesItsTutorialOnEvenBeforeItIsArmed) {
    ASSERT_TRUE(Build({MakeManager(
        {}, {MakeTutorial("T0", {Manual("S0"), MakeStage("S1", {{"StageEndTrigger", "ManualCall"}}),
                                 Manual("S2")})})}));
    Frames(1);
    Take();
    // S1 is marked completed and T0 arms it; its automatic start then finds it completed and
    // passes straight on to S2, without waiting, logging or raising anything.
    EXPECT_TRUE(Manager().CompleteTheTutorialStage(0, 1));
    EXPECT_EQ(Take(), (Lines{"Stage: S1 completed", "S1 end"}));
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 3);
    EXPECT_FALSE(StageNamed("S0").StageIsCompleted);
    EXPECT_TRUE(Manager().StageCompleted(0, 2));
    Frames(2);
    EXPECT_EQ(Take(), (Lines{"Stage: S2 completed", "S2 end", "T0 completed",
                             "Tutorial: T0 completed", "all done", "All tutorials completed!"}));
}

TEST_F(TutorialManagerTest, ATutorialWithoutStagesFinishesAtOnceAndTheNextStartsInTheSameCall) {
    ASSERT_TRUE(
        Build({MakeManager({}, {MakeTutorial("T0", {}), MakeTutorial("T1", {Manual("S1.0")})})}));
    Frames(1);
    EXPECT_EQ(Take(),
              (Lines{"T0 started", "T0 completed", "Tutorial: T0 completed", "T1 started"}));
    EXPECT_EQ(Manager().CurrentTutorialIndex(), 2);
}

// --- all done and switching off

TEST_F(TutorialManagerTest, NoTutorialsIsAllDoneAtStart) {
    ASSERT_TRUE(Build({MakeManager({}, {})}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"all done", "All tutorials completed!"}));
    EXPECT_FALSE(Manager().AllTutorialsCompleted());  // not asked to remember it
    EXPECT_TRUE(Manager().Object().ActiveSelf());
}

TEST_F(TutorialManagerTest, NoTutorialsWithDoNotShowAgainStoresTheFlagAndSwitchesOff) {
    ASSERT_TRUE(Build({MakeManager({{"DoNotShowAgainOnceTheTutorialsAreComplete", true}}, {})}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"all done", "All tutorials completed!"}));
    EXPECT_EQ(Stored("vk_tutorialManagerCompleted_"), 1);
    EXPECT_TRUE(Manager().AllTutorialsCompleted());
    EXPECT_FALSE(Manager().Object().ActiveSelf());
}

TEST_F(TutorialManagerTest, AllTutorialsCompletedReadsOnlyOneAsTrueUnderItsOwnKey) {
    ASSERT_TRUE(Build({MakeManager({{"SaveKey", "Main"}}, {})}));
    EXPECT_FALSE(Manager().AllTutorialsCompleted());
    Prefs().SetInt("vk_tutorialManagerCompleted_Main", 2);
    EXPECT_FALSE(Manager().AllTutorialsCompleted());
    Prefs().SetInt("vk_tutorialManagerCompleted_", 1);  // another manager's key
    EXPECT_FALSE(Manager().AllTutorialsCompleted());
    Prefs().SetInt("vk_tutorialManagerCompleted_Main", 1);
    EXPECT_TRUE(Manager().AllTutorialsCompleted());
}

TEST_F(TutorialManagerTest, SkipAllTutorialsSkipsEachOnceThenSwitchesOffForGood) {
    BuildThree({{"SaveTutorialProgress", true}});
    Frames(1);
    EXPECT_TRUE(Manager().StageCompleted(0, 0));
    Take();
    Manager().SkipAllTutorials();
    EXPECT_EQ(Take(), (Lines{"T0 started", "S0.0 start", "S0.0 end", "S0.1 start", "S0.1 end",
                             "T0 completed", "Tutorial: T0 skipped", "T1 started", "S1.0 start",
                             "S1.0 end", "T1 completed", "Tutorial: T1 skipped", "T2 started",
                             "S2.0 start", "S2.0 end", "T2 completed", "Tutorial: T2 skipped",
                             "all done", "Skipped All Tutorials!"}));
    EXPECT_EQ(Stored("vk_tutorialManagerCompleted_"), 1);
    EXPECT_EQ(Stored("vk_savedTutorialIndex_"), 0);  // left as it was
    EXPECT_FALSE(Manager().Object().ActiveSelf());
    EXPECT_TRUE(StageNamed("S2.0").StageIsCompleted);

    Manager().SkipAllTutorials();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(TutorialManagerTest, SkipCurrentTutorialStartsTheNextButNothingAfterTheLast) {
    BuildThree({{"SaveTutorialProgress", true}});
    Frames(1);
    Take();
    Manager().SkipCurrentTutorial();
    Manager().SkipCurrentTutorial();
    EXPECT_EQ(Stored("vk_savedTutorialIndex_"), 2);
    Take();
    Manager().SkipCurrentTutorial();  // the last one
    EXPECT_EQ(Take(), (Lines{"T2 started", "S2.0 start", "S2.0 end", "T2 completed",
                             "Tutorial: T2 skipped"}));
    EXPECT_EQ(Stored("vk_tutorialManagerCompleted_"), -1);
    EXPECT_TRUE(Manager().Object().ActiveSelf());
    Manager().SkipCurrentTutorial();  // the skipped last one again: ignored
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(TutorialManagerTest, SkipCurrentTutorialWithNothingRunningDoesNothing) {
    ASSERT_TRUE(Build({MakeManager({}, {MakeTutorial("T0", {Manual("S0")})})}));
    Manager().SkipCurrentTutorial();  // before the start hook
    EXPECT_EQ(Take(), Lines{});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"T0 started"}));

    GetScene().Clear();
    ASSERT_TRUE(Build({MakeManager({}, {})}));
    Frames(1);
    Take();
    Manager().SkipCurrentTutorial();  // no tutorials at all
    EXPECT_EQ(Take(), Lines{});
    EXPECT_FALSE(Manager().AllTutorialsCompleted());
}

TEST_F(TutorialManagerTest, ASecondManagerRemovesItsOwnComponentAndTheFirstStaysInCharge) {
    Json second = MakeManager({}, {MakeTutorial("Other", {Manual("O0")})});
    second["name"] = second["id"] = "Second";
    ASSERT_TRUE(Build({MakeManager({}, {MakeTutorial("T0", {Manual("S0")})}), second}));
    EXPECT_EQ(&Manager().Object(), GetScene().FindByName("Manager"));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"T0 started"}));
    platform::SceneObject* kept = GetScene().FindByName("Second");
    ASSERT_TRUE(kept);  // the object stays, without its manager
    EXPECT_EQ(kept->GetComponent<TutorialManager>(), nullptr);
    EXPECT_TRUE(Manager().StageCompleted(0, 0));
}

TEST_F(TutorialManagerTest, ASwitchedOffManagerStillAnswersButRunsNothing) {
    ASSERT_TRUE(Build({MakeManager(
        {{"DoNotShowAgainOnceTheTutorialsAreComplete", true}},
        {MakeTutorial(
            "T0", {MakeStage("S0", {{"StageEndTrigger", "ManualCall"}, {"startDelay", 1}})})})}));
    Frames(1);
    Manager().SkipAllTutorials();
    Take();
    // The waiting start routine stopped with the manager's object.
    Frames(90);
    EXPECT_EQ(Take(), Lines{});
    ASSERT_TRUE(TutorialManager::Instance);
    EXPECT_TRUE(Manager().AllTutorialsCompleted());
    // The indexes stay where the skip left them: the check passes, and nothing happens.
    EXPECT_TRUE(Manager().StageCompleted(0, 0));
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(TutorialManagerTest, InstanceEmptiesWhenTheManagerIsDestroyed) {
    ASSERT_TRUE(Build({MakeManager({}, {})}));
    ASSERT_TRUE(TutorialManager::Instance);
    GetScene().Destroy(Manager().Object());
    Frames(1);
    EXPECT_FALSE(TutorialManager::Instance);
    ASSERT_TRUE(Build({MakeManager({}, {})}));  // a new scene's manager takes over
    EXPECT_TRUE(TutorialManager::Instance);
}

// --- shared vocabulary

TEST(TutorialUtilities, RandomKeyIsEightCharactersDrawnFromAllSixteenKeys) {
    platform::Random::Seed(7);
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string key = dockyard::Utilities::GetRandomKey();
        ASSERT_EQ(key.size(), 8u);
        for (char ch : key) {
            ASSERT_NE(dockyard::Utilities::keys.find(ch), std::string_view::npos) << key;
            seen.insert(ch);
        }
    }
    EXPECT_EQ(seen.size(), 16u);  // the last key, '9', is drawn too
    EXPECT_EQ(dockyard::VKPackageInfo::PackageName, "VK Tutorial System");
    EXPECT_EQ(dockyard::VKPackageInfo::Version, "1.2.0");
}

}  // namespace
