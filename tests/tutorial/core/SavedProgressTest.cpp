// Saved progress: the keys the manager and its tutorials write, and the replay of passed
// tutorials at the next start, including stored indexes that no longer fit the scene.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tutorial/core/TutorialFixture.h"

namespace {

using tutorialtest::Json;
using tutorialtest::Lines;
using tutorialtest::MakeManager;
using tutorialtest::MakeStage;
using tutorialtest::MakeTutorial;

Json Manual(const std::string& name) {
    return MakeStage(name,
                     {{"StageStartTrigger", "ManualCall"}, {"StageEndTrigger", "ManualCall"}});
}

class SavedProgressTest : public tutorialtest::TutorialFixture {
protected:
    // T0 with two stages, T1 and T2 with one.
    void BuildThree(Json fields) {
        ASSERT_TRUE(Build(
            {MakeManager(std::move(fields), {MakeTutorial("T0", {Manual("S0.0"), Manual("S0.1")}),
                                             MakeTutorial("T1", {Manual("S1.0")}),
                                             MakeTutorial("T2", {Manual("S2.0")})})}));
    }
    // The next launch of the game: what reached the disk, and the scene built anew.
    void Relaunch(Json fields) {
        GetScene().Clear();
        ReopenStore();
        Take();
        BuildThree(std::move(fields));
    }
};

struct ReplayCase {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    bool saveStages;
    Lines journal;  // the start hook's events and messages
    int currentTutorialIndex;
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayTest : public SavedProgressTest, public testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayTest, PassedTutorialsRaiseTheirEventsAndTheStoredOneRunsFromItsFirstStage) {
    const ReplayCase& c = GetParam();
    for (const auto& [key, value] : c.stored) Prefs().SetInt(key, value);
    BuildThree({{"SaveTutorialProgress", true}, {"SaveStageProgress", c.saveStages}});
    Frames(1);
    EXPECT_EQ(Take(), c.journal);
    EXPECT_EQ(Manager().CurrentTutorialIndex(), c.currentTutorialIndex);
    // The replay raises events only: nothing was marked completed, no module or routine ran.
    for (const char* stage : {"S0.0", "S0.1", "S1.0", "S2.0"})
        EXPECT_FALSE(StageNamed(stage).StageIsCompleted) << stage;
    Frames(5);
    EXPECT_EQ(Take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayTest,
    testing::Values(
        ReplayCase{
            "IndexTwoOfThreeWithStages",
            {{"vk_savedTutorialIndex_", 2},
             {"vk_savedStageIndex_0_", 1},
             {"vk_savedStageIndex_1_", 0}},
            true,
            {"T0 started", "S0.0 start", "S0.0 end", "S0.1 start", "S0.1 end", "T0 completed",
             "T1 started", "S1.0 start", "S1.0 end", "T1 completed", "T2 started"},
            3},
        ReplayCase{"IndexTwoOfThreeWithoutStages",
                   {{"vk_savedTutorialIndex_", 2}, {"vk_savedStageIndex_0_", 1}},
                   false,
                   {"T0 started", "T0 completed", "T1 started", "T1 completed", "T2 started"},
                   3},
        // Only three tutorials now: the replay raises what it can and stops silently; the
        // tutorials run again from the first.
        ReplayCase{"IndexFiveOfThree",
                   {{"vk_savedTutorialIndex_", 5}},
                   false,
                   {"T0 started", "T0 completed", "T1 started", "T1 completed", "T2 started",
                    "T2 completed", "T0 started"},
                   1},
        ReplayCase{"StageIndexBeyondTheStages",
                   {{"vk_savedTutorialIndex_", 1}, {"vk_savedStageIndex_0_", 4}},
                   true,
                   {"T0 started", "S0.0 start", "S0.0 end", "S0.1 start", "S0.1 end", "T0 started"},
                   1},
        // No run writes a negative index; a hand-edited store must not index before the list.
        ReplayCase{"NegativeIndex", {{"vk_savedTutorialIndex_", -3}}, false, {"T0 started"}, 1},
        ReplayCase{"NegativeStageIndex",
                   {{"vk_savedTutorialIndex_", 1}, {"vk_savedStageIndex_0_", -1}},
                   true,
                   {"T0 started", "T0 started"},
                   1}),
    [](const testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

TEST_F(SavedProgressTest, KeysCarryTheSaveKeyAndHoldTheIndexesLastStarted) {
    BuildThree({{"SaveTutorialProgress", true}, {"SaveStageProgress", true}, {"SaveKey", "Main"}});
    Frames(1);
    EXPECT_EQ(Stored("vk_savedTutorialIndex_Main"), 0);
    EXPECT_EQ(Stored("vk_savedStageIndex_0_Main"), 0);
    ASSERT_TRUE(Manager().StageCompleted(0, 0));
    EXPECT_EQ(Stored("vk_savedStageIndex_0_Main"), 1);
    ASSERT_TRUE(Manager().StageCompleted(0, 1));  // the last stage: finishing writes no more
    EXPECT_EQ(Stored("vk_savedStageIndex_0_Main"), 1);
    EXPECT_EQ(Stored("vk_savedTutorialIndex_Main"), 1);
    EXPECT_EQ(Stored("vk_savedStageIndex_1_Main"), 0);
    ASSERT_TRUE(Manager().StageCompleted(1, 0));
    ASSERT_TRUE(Manager().StageCompleted(2, 0));
    // Not advanced past the last tutorial, and no flag without do-not-show-again.
    EXPECT_EQ(Stored("vk_savedTutorialIndex_Main"), 2);
    EXPECT_EQ(Stored("vk_tutorialManagerCompleted_Main"), -1);
    for (const char* key :
         {"vk_savedTutorialIndex_", "vk_savedStageIndex_0_", "vk_tutorialManagerCompleted_"})
        EXPECT_FALSE(Prefs().HasKey(key)) << key;
}

TEST_F(SavedProgressTest, StageIndexesAreStoredOnlyWithBothFlags) {
    BuildThree({{"SaveStageProgress", true}});
    Frames(1);
    ASSERT_TRUE(Manager().StageCompleted(0, 0));
    EXPECT_FALSE(Prefs().HasKey("vk_savedStageIndex_0_"));
    EXPECT_FALSE(Prefs().HasKey("vk_savedTutorialIndex_"));
}

TEST_F(SavedProgressTest, AfterTheLastTutorialTheNextLaunchRunsTheLastOneAgain) {
    BuildThree({{"SaveTutorialProgress", true}});
    Frames(1);
    for (auto [t, s] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 0}})
        ASSERT_TRUE(Manager().StageCompleted(t, s));
    Relaunch({{"SaveTutorialProgress", true}});
    Frames(1);
    EXPECT_EQ(Take(),
              (Lines{"T0 started", "T0 completed", "T1 started", "T1 completed", "T2 started"}));
    EXPECT_TRUE(Manager().StageCompleted(2, 0));
}

TEST_F(SavedProgressTest, DoNotShowAgainStillReplaysPassedTutorialsBeforeSwitchingOff) {
    const Json fields = {{"SaveTutorialProgress", true},
                         {"DoNotShowAgainOnceTheTutorialsAreComplete", true}};
    BuildThree(fields);
    Frames(1);
    for (auto [t, s] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 0}})
        ASSERT_TRUE(Manager().StageCompleted(t, s));
    EXPECT_EQ(Stored("vk_tutorialManagerCompleted_"), 1);
    EXPECT_FALSE(Manager().Object().ActiveSelf());

    Relaunch(fields);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"T0 started", "T0 completed", "T1 started", "T1 completed"}));
    EXPECT_FALSE(Manager().Object().ActiveSelf());
    EXPECT_TRUE(Manager().AllTutorialsCompleted());
    EXPECT_FALSE(Manager().StageCompleted(2, 0));  // nothing was started
    Frames(10);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(SavedProgressTest, AListenerThatFailsDuringTheReplayEndsItAndTheTutorialsRunFromTheFirst) {
    Prefs().SetInt("vk_savedTutorialIndex_", 2);
    BuildThree({{"SaveTutorialProgress", true}});
    bool failed = false;
    TutorialNamed("T1").OnThisTutorialStarted.AddListener([&failed] {
        if (!std::exchange(failed, true)) throw std::runtime_error("listener failed");
    });
    Frames(1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Take(), (Lines{"T0 started", "T0 completed", "T1 started", "T0 started"}));
    EXPECT_EQ(Manager().CurrentTutorialIndex(), 1);
    EXPECT_EQ(Stored("vk_savedTutorialIndex_"), 0);
}

}  // namespace
