// Stage triggers: collision triggers through the shared listener and the manager's check,
// event triggers on the moments of their object, distance checks on the manager's per-frame
// callbacks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "tutorial/core/CollisionListener.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/core/TutorialFixture.h"

namespace {

using dockyard::EventType;
using dockyard::TutorialEventTrigger;
using platform::Vec3;
using tutorialtest::Json;
using tutorialtest::Lines;
using tutorialtest::MakeManager;
using tutorialtest::MakeStage;
using tutorialtest::MakeTutorial;
using tutorialtest::Object;
using tutorialtest::Ref;

// With ManualCall at both ends the stage has no collision, event or distance of its own to wait
// for, so a test moves past it by calling the manager.
Json Manual(const std::string& name) {
    return MakeStage(name,
                     {{"StageStartTrigger", "ManualCall"}, {"StageEndTrigger", "ManualCall"}});
}

// An object at `position` with one component of `type` (none for ""), tagged `tag`.
Json Placed(const std::string& name, const std::string& tag, Vec3 position,
            const std::string& type = "", Json fields = Json::object()) {
    Json o = Object(name, type, std::move(fields));
    // Object is handed the empty type name too, so its component list is replaced to leave a bare
    // marker with nothing but a tag and a position.
    if (type.empty()) o["components"] = Json::array();
    o["tag"] = tag;
    o["transform"] = {{"position", {position.x, position.y, position.z}}};
    return o;
}

class TriggerTest : public tutorialtest::TutorialFixture {
protected:
    platform::SceneObject& Find(const std::string& name) { return *GetScene().FindByName(name); }
    // Moves `mover` onto `target` (a contact begins in the next frame), then away again.
    void Touch(const std::string& mover, Vec3 at) {
        // The contact is only seen when a frame runs, so each move is followed by one. Parking the
        // mover at (50, 50, 50), far from the objects placed here, ends the contact, and a second
        // Touch then begins a new one.
        Find(mover).SetPosition(at);
        Frames(1);
        Find(mover).SetPosition({50, 50, 50});
        Frames(1);
    }
};

// --- collision

class TagTest : public TriggerTest, public testing::WithParamInterface<const char*> {};

// Zone and Ball start 9 apart, so the first frame arms the stage without a contact. The tag
// parameter goes on Ball, while the stage asks for "Player".
TEST_P(TagTest, OnlyTheExactTagStartsTheStage) {
    ASSERT_TRUE(Build(
        {MakeManager({},
                     {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "Collision"},
                                                           {"StartCollisionTarget",
                                                            {{"CollisionTag", "Player"},
                                                             {"IsTrigger", true},
                                                             {"YourCollider", Ref("Zone")}}},
                                                           {"StageEndTrigger", "ManualCall"}})})}),
         Placed("Zone", "Untagged", {0, 0, 0}, "BoxCollider"),
         Placed("Ball", GetParam(), {9, 0, 0}, "SphereCollider")}));
    Frames(1);
    // Zone's own data doesn't set isTrigger; arming copies it from the stage's IsTrigger.
    EXPECT_TRUE(Get<platform::Collider>("Zone").isTrigger);
    Take();
    Touch("Ball", {0, 0, 0});
    Frames(1);
    // Only an identical string counts: a different case or a trailing space leaves the journal
    // empty.
    const bool exact = std::string(GetParam()) == "Player";
    const Lines expected = exact ? Lines{"Stage: S0 started", "S0 start"} : Lines{};
    EXPECT_EQ(Take(), expected) << GetParam();
}

// The cases run under their index. gtest allows no spaces in test names, so a generator returning
// the tag itself would fail on "Player ".
INSTANTIATE_TEST_SUITE_P(Tags, TagTest,
                         testing::Values("Player", "player", "PLAYER", "Player ", "Enemy"));

// The tag is compared as the stage holds it when the contact begins, not as it was at arming.
TEST_F(TriggerTest, TheTagIsReadAtContactTime) {
    ASSERT_TRUE(Build(
        {MakeManager({},
                     {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "Collision"},
                                                           {"StartCollisionTarget",
                                                            {{"CollisionTag", "Player"},
                                                             {"IsTrigger", true},
                                                             {"YourCollider", Ref("Zone")}}},
                                                           {"StageEndTrigger", "ManualCall"}})})}),
         Placed("Zone", "Untagged", {0, 0, 0}, "BoxCollider"),
         Placed("Ball", "Player", {9, 0, 0}, "SphereCollider"),
         Placed("Boat", "Block", {-9, 0, 0}, "SphereCollider")}));
    Frames(1);
    Take();
    // Changed after the first frame has armed the trigger. Had arming copied the tag, Ball would
    // still start the stage and Boat would not.
    StageNamed("S0").StartCollisionTarget.CollisionTag = "Block";
    Touch("Ball", {0, 0, 0});
    EXPECT_EQ(Take(), Lines{});
    Touch("Boat", {0, 0, 0});
    EXPECT_EQ(Take(), (Lines{"Stage: S0 started", "S0 start"}));
}

TEST_F(TriggerTest, OneColliderArmedByTwoStagesGetsOneBodyAndTheCurrentStageActs) {
    // IsTrigger is left out here, so the collider is armed as solid and the contact arrives
    // through CollisionEntered rather than a trigger event.
    const Json end = {{"CollisionTag", "Player"}, {"YourCollider", Ref("Zone")}};
    ASSERT_TRUE(Build(
        {MakeManager({}, {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "ManualCall"},
                                                               {"StageEndTrigger", "Collision"},
                                                               {"EndCollisionTarget", end}}),
                                              MakeStage("S1", {{"StageStartTrigger", "ManualCall"},
                                                               {"StageEndTrigger", "Collision"},
                                                               {"EndCollisionTarget", end}}),
                                              Manual("S2")})}),
         // authored as a trigger volume; arming with IsTrigger false makes it solid
         Placed("Zone", "Untagged", {0, 0, 0}, "BoxCollider", {{"isTrigger", true}}),
         Placed("Ball", "Player", {9, 0, 0}, "SphereCollider")}));
    Frames(1);
    // The end trigger is armed as soon as the tutorial starts, before S0 itself has been started.
    // Zone has no body yet, so arming adds one and says so once.
    EXPECT_EQ(Take(), (Lines{"T0 started",
                             "Added rigidbody to Target Collider(name:Zone) in stage "
                             "'S0'"}));
    EXPECT_EQ(log.Lines().back().context, "Zone");
    ASSERT_TRUE(Manager().CompleteTheTutorialStage(0, 0));  // arms S1 on the same collider
    Take();
    platform::SceneObject& zone = Find("Zone");
    EXPECT_EQ(zone.GetComponents<platform::Rigidbody>().size(), 1u);
    ASSERT_EQ(zone.GetComponents<dockyard::CollisionListener>().size(), 1u);
    // Two subscriptions on one listener: S0's callback stays after S0 is completed, so a callback
    // being called doesn't mean that its stage is current.
    EXPECT_EQ(zone.GetComponent<dockyard::CollisionListener>()->CollisionEntered.Count(), 2u);
    EXPECT_FALSE(zone.GetComponent<platform::Collider>()->isTrigger);

    Touch("Ball", {0, 0, 0});
    // Both callbacks hear the contact; only S1, the current stage, completes.
    EXPECT_EQ(Take(), (Lines{"Stage: S1 completed", "S1 end"}));
    // Succeeds only because S2 is now the current stage: the single contact moved the tutorial on
    // by one stage, not by two.
    EXPECT_TRUE(Manager().StageCompleted(0, 2));
}

TEST_F(TriggerTest, TwoDimensionalTriggersUseTheirOwnBodyListAndAnExistingBodyIsKept) {
    const Json start = {{"CollisionTag", "Player"},
                        {"IsTrigger", true},
                        {"Collider2D", true},
                        {"YourCollider2D", Ref("Zone")}};
    Json withBody = Placed("Pad", "Untagged", {20, 0, 0}, "BoxCollider2D");
    // Pad brings its own body, while Zone has none. Arming must add one to Zone alone, which is
    // why a single "Added rigidbody2D" message is expected for the two armed colliders.
    withBody["components"].push_back({{"type", "Rigidbody2D"}});
    ASSERT_TRUE(Build(
        {MakeManager({},
                     {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "Collision"},
                                                           {"StartCollisionTarget", start},
                                                           {"StageEndTrigger", "Collision"},
                                                           {"EndCollisionTarget",
                                                            {{"CollisionTag", "Player"},
                                                             {"Collider2D", true},
                                                             {"YourCollider2D", Ref("Pad")}}}})})}),
         Placed("Zone", "Untagged", {0, 0, 0}, "BoxCollider2D"), withBody,
         Placed("Ball", "Player", {9, 9, 0}, "CircleCollider2D")}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"T0 started",
                             "Added rigidbody2D to Target Collider(name:Zone) 2D in "
                             "stage 'S0'"}));
    EXPECT_EQ(Find("Pad").GetComponents<platform::Rigidbody2D>().size(), 1u);
    EXPECT_TRUE(Get<platform::Collider2D>("Zone").isTrigger);
    // IsTrigger picks the event a stage listens to: Zone, armed with it, uses TriggerEntered2D,
    // and Pad, armed without it, uses CollisionEntered2D.
    EXPECT_EQ(Get<dockyard::CollisionListener>("Zone").TriggerEntered2D.Count(), 1u);
    EXPECT_EQ(Get<dockyard::CollisionListener>("Pad").CollisionEntered2D.Count(), 1u);

    Touch("Ball", {0, 0, 0});
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"Stage: S0 started", "S0 start"}));
    Touch("Ball", {20, 0, 0});
    // S0 is the only stage of the only tutorial, so this one contact runs completion all the way
    // up, in the order stage, tutorial, manager.
    EXPECT_EQ(Take(), (Lines{"Stage: S0 completed", "S0 end", "T0 completed",
                             "Tutorial: T0 completed", "all done", "All tutorials completed!"}));
}

// S0 can be entered by a collision and ended by an event. Ending it first leaves its start
// callback on Zone, and the later contact has to be turned away. S2 is there so that the tutorial
// still has a stage to move on to.
TEST_F(TriggerTest, ACollisionStartOfACompletedStageIsRefusedByTheCurrentStageCheck) {
    ASSERT_TRUE(Build(
        {MakeManager({},
                     {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "Collision"},
                                                           {"StartCollisionTarget",
                                                            {{"CollisionTag", "Player"},
                                                             {"YourCollider", Ref("Zone")}}},
                                                           {"StageEndTrigger", "Event"},
                                                           {"EndEventTriggerTarget", Ref("End")}}),
                                          Manual("S1"), Manual("S2")})}),
         Object("End", "TutorialEventTrigger"),
         Placed("Zone", "Untagged", {0, 0, 0}, "BoxCollider"),
         Placed("Ball", "Player", {9, 0, 0}, "SphereCollider")}));
    Frames(1);
    Get<TutorialEventTrigger>("End").CallMyEvent();
    // The index is one past the stage now current: 2 means that S0 is over and S1 is running.
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);
    Take();
    Touch("Ball", {0, 0, 0});
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);  // not moved on
    EXPECT_EQ(Take(), Lines{});
}

// --- copies

TEST_F(TriggerTest, ATutorialPlacedTwiceFromATemplateArmsTriggersOnItsOwnCopies) {
    // A lesson whose stage waits for its own event trigger and its own two markers.
    Json lesson = MakeTutorial(
        "Lesson", {MakeStage("Approach", {{"StageStartTrigger", "Event"},
                                          {"StartEventTriggerTarget", Ref("Bell")},
                                          {"StageEndTrigger", "Distance"},
                                          {"EndDistanceTriggerTarget",
                                           {{"A", Ref("Near")}, {"B", Ref("Far")}}}})});
    // The stage names its bell and markers by plain name, and both copies of the lesson will hold
    // objects with these names. References must therefore be resolved inside each copy, not across
    // the whole scene.
    lesson["children"].push_back(Object("Bell", "TutorialEventTrigger"));
    lesson["children"].push_back(Placed("Near", "Untagged", {0, 0, 0}));
    lesson["children"].push_back(Placed("Far", "Untagged", {5, 0, 0}));
    folder.Write("Resources/Templates/Lesson.json", Json{{"root", lesson}}.dump(2));
    Json manager = MakeManager({}, {});
    // The children are set by hand because MakeManager was given no tutorials. The name given here
    // replaces the template root's own, so the copies can be found as First and Second, while
    // their messages still say "Lesson".
    manager["children"] = {{{"template", "Templates/Lesson"}, {"name", "First"}},
                           {{"template", "Templates/Lesson"}, {"name", "Second"}}};
    ASSERT_TRUE(Build({manager}));
    Frames(1);
    ASSERT_EQ(Manager().Tutorials.size(), 2u);
    platform::SceneObject& first = Find("First");
    platform::SceneObject& second = Find("Second");
    auto& stage = *Manager().Tutorials[0]->StageAt(0);
    // A reference resolved to the other copy's bell or marker would have a different parent, which
    // makes the parent enough to tell the copies apart.
    EXPECT_EQ(stage.StartEventTriggerTarget->Object().Parent(), &first);
    EXPECT_EQ(stage.EndDistanceTriggerTarget.B->Parent(), &first);
    EXPECT_EQ(Manager().Tutorials[1]->StageAt(0)->EndDistanceTriggerTarget.A->Parent(), &second);

    Take();
    first.FindChild("Bell")->GetComponent<TutorialEventTrigger>()->CallMyEvent();
    // Far moves from 5 to 0.5 away from Near, inside the minimum distance. Only First's objects
    // are touched, so Second may start as a tutorial but its stage must not move.
    first.FindChild("Far")->SetPosition({0.5f, 0, 0});
    Frames(2);
    // The distance check ends First's stage before its start is announced, so the start lines come
    // last. They are First's as well, since Second's bell was never rung.
    EXPECT_EQ(Take(), (Lines{"Stage: Approach completed", "Approach end", "Lesson completed",
                             "Tutorial: Lesson completed", "Lesson started",
                             "Stage: Approach started", "Approach start"}));
}

// --- events

struct MomentCase {
    EventType type;
    // One count per moment, so a trigger that fires at the wrong moment, or twice at the right
    // one, shows up in its own slot.
    std::vector<int> raised;  // after: a press, a deactivation, an activation, destruction
};

// Test names and failure messages show the case, not its bytes.
void PrintTo(const MomentCase& c, std::ostream* os) {
    *os << platform::EnumName(c.type);
}

class MomentTest : public TriggerTest, public testing::WithParamInterface<MomentCase> {};

TEST_P(MomentTest, RaisesItsEventAtItsOwnMomentOnly) {
    Json trigger = Object("Trigger", "TutorialEventTrigger",
                          {{"EventType", platform::EnumName(GetParam().type)}});
    // The Clicked kind asks for a collider and, without one, would not raise on a press; the other
    // kinds get it as well to keep the cases alike.
    trigger["components"].push_back({{"type", "BoxCollider"}});
    ASSERT_TRUE(Build({trigger}));
    auto& t = Get<TutorialEventTrigger>("Trigger");
    int raised = 0;
    // Subscribed after the scene is built, so the enabling that comes with creation is not
    // counted, not even for the Enabled kind.
    t.MyStandardEvent.Add([&raised] { ++raised; });
    std::vector<int> after;
    t.OnPointerPress();
    // Reading the count also resets it to zero, so each entry holds only what its own step raised.
    after.push_back(std::exchange(raised, 0));
    Find("Trigger").SetActive(false);
    after.push_back(std::exchange(raised, 0));
    Find("Trigger").SetActive(true);
    after.push_back(std::exchange(raised, 0));
    // The object was switched on again just before, so destroying it disables it first; that gives
    // the Disabled kind its second count. The counter is read after a frame, and t must not be
    // used any more by then.
    GetScene().Destroy(Find("Trigger"));
    Frames(1);
    after.push_back(std::exchange(raised, 0));
    EXPECT_EQ(after, GetParam().raised);
}

INSTANTIATE_TEST_SUITE_P(Moments, MomentTest,
                         testing::Values(MomentCase{EventType::Enabled, {0, 0, 1, 0}},
                                         // disabling also comes before destruction
                                         MomentCase{EventType::Disabled, {0, 1, 0, 1}},
                                         MomentCase{EventType::Destroyed, {0, 0, 0, 1}},
                                         MomentCase{EventType::Clicked, {1, 0, 0, 0}},
                                         MomentCase{EventType::ManualCall, {0, 0, 0, 0}},
                                         MomentCase{EventType::None, {0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<MomentCase>& info) {
                             return std::string(platform::EnumName(info.param.type));
                         });

TEST_F(TriggerTest, NoneBecomesManualCallAndCallMyEventRaisesWhateverTheKind) {
    ASSERT_TRUE(Build({Object("Plain", "TutorialEventTrigger", {{"EventType", "None"}}),
                       Object("Click", "TutorialEventTrigger", {{"EventType", "Clicked"}})}));
    // Authored as None, but already ManualCall once the scene is built, before a frame has run.
    EXPECT_EQ(Get<TutorialEventTrigger>("Plain").EventType, EventType::ManualCall);
    // No manager exists yet: the message is printed as a manager would by default.
    EXPECT_EQ(Take(), (Lines{"Please add a collider! Event Trigger:Click"}));
    int raised = 0;
    for (const char* name : {"Plain", "Click"}) {
        auto& t = Get<TutorialEventTrigger>(name);
        t.MyStandardEvent.Add([&raised] { ++raised; });
        t.OnPointerPress();
        t.CallMyEvent();
    }
    // One for each CallMyEvent. The presses add nothing: Plain is a ManualCall trigger by now, and
    // Click, although of the Clicked kind, has no collider.
    EXPECT_EQ(raised, 2);
}

TEST_F(TriggerTest, AClickedTriggerWithoutAColliderAsksForOne) {
    ASSERT_TRUE(Build({MakeManager({}, {}),
                       Object("Click", "TutorialEventTrigger", {{"EventType", "Clicked"}})}));
    EXPECT_EQ(Take(), (Lines{"Please add a collider! Event Trigger:Click"}));
    // Take gives the bare message; the log keeps it with the coloured header and the markup, and
    // this pins the whole text.
    EXPECT_EQ(log.Lines().back().text,
              "<color=#9F7FFF>VELMORAK TUTORIAL SYSTEM:</color>\n<color=#FFFFFF>Please add a "
              "collider! Event Trigger:Click</color>");
    EXPECT_EQ(log.Lines().back().context, "Click");
}

TEST_F(TriggerTest, AnEnabledTriggerAlreadyFiredAtCreationReachesStagesOnLaterEnablings) {
    ASSERT_TRUE(Build(
        {MakeManager({},
                     {MakeTutorial("T0", {MakeStage("S0", {{"StageStartTrigger", "Event"},
                                                           {"StartEventTriggerTarget", Ref("Door")},
                                                           {"StageEndTrigger", "ManualCall"}})})}),
         Object("Door", "TutorialEventTrigger", {{"EventType", "Enabled"}})}));
    // Door was enabled while the scene was being created, before the stage listened, so that event
    // is lost to it. Had it started the stage, the start lines would be taken here and be missing
    // below.
    Frames(2);
    Take();
    // Door is already active and has to go off first for switching it on to count as an enabling.
    Find("Door").SetActive(false);
    Find("Door").SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"Stage: S0 started", "S0 start"}));
}

// --- distance

class DistanceTest : public TriggerTest {
protected:
    // T0: a gate stage, then S1 started by A and B coming closer than MinDistance 1.
    void BuildApproach(Json fields = {{"A", Ref("A")}, {"B", Ref("B")}}) {
        // The gate keeps S1 unarmed until Arm is called, which leaves a test time to move A and B
        // first. They stand exactly 1 apart, on the limit itself. A test can pass its own fields
        // to leave one of the two out.
        ASSERT_TRUE(Build(
            {MakeManager(
                 {}, {MakeTutorial(
                         "T0", {Manual("Gate"),
                                MakeStage("S1", {{"StageStartTrigger", "Distance"},
                                                 {"StartDistanceTriggerTarget", std::move(fields)},
                                                 {"StageEndTrigger", "ManualCall"}})})}),
             Placed("A", "Untagged", {0, 0, 0}), Placed("B", "Untagged", {1, 0, 0})}));
        Frames(1);
    }
    // Completing the gate makes S1 current and so arms its distance check. The listener can be
    // added afterwards without missing anything, because the check first runs on the manager's
    // next OnUpdate. The gate's own messages are dropped.
    void Arm() {
        ASSERT_TRUE(Manager().StageCompleted(0, 0));
        StageNamed("S1").StartDistanceTriggerTarget.OnApproached.Add(
            [this] { Note("approached"); });
        Take();
    }
};

TEST_F(DistanceTest, ExactlyTheMinimumDoesNotFireAndJustInsideFiresOnTheNextHook) {
    BuildApproach();
    Arm();
    // The armed check is a callback on the manager's OnUpdate, so the count tells whether it is
    // still waiting.
    EXPECT_EQ(Manager().OnUpdate.Count(), 1u);
    Frames(3);
    EXPECT_EQ(Take(), Lines{});
    // The comparison is strict: at a distance of 1 three frames passed in silence, and 0.999 is
    // enough. Moving alone does nothing until the next frame runs the check.
    Find("B").SetPosition({0.999f, 0, 0});
    EXPECT_EQ(Take(), Lines{});
    const std::int64_t moved = Frame();
    Frames(1);
    // TakeTimed adds the frame number to each line; the event must come in the very next frame
    // after the move.
    EXPECT_EQ(TakeTimed(), (Lines{"approached@" + std::to_string(moved + 1)}));
    EXPECT_EQ(Manager().OnUpdate.Count(), 0u);  // the check took itself off
    EXPECT_TRUE(StageNamed("S1").StartDistanceTriggerTarget.IsCompleted());
    Frames(1);
    // The distance event and the stage's start are a frame apart: "approached" came in the
    // previous frame, the start lines only in this one.
    EXPECT_EQ(Take(), (Lines{"Stage: S1 started", "S1 start"}));
    Find("B").SetPosition({5, 0, 0});
    Find("B").SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_EQ(Take(), Lines{});  // a fired record never fires again
}

TEST_F(DistanceTest, AConditionHoldingAtArmingFiresAtTheNextHookNotDuringTheArming) {
    BuildApproach();
    // Moved before arming, so the condition already holds when the check is installed. Firing on
    // the spot would run ahead of the listener that Arm adds afterwards.
    Find("B").SetPosition({0.5f, 0, 0});
    Arm();
    EXPECT_FALSE(StageNamed("S1").StartDistanceTriggerTarget.IsCompleted());
    Frames(1);
    EXPECT_EQ(Take(), Lines{"approached"});
}

TEST_F(DistanceTest, AMissingObjectIsReportedEveryFrameUntilItExists) {
    // The record names only B, so A stays null.
    BuildApproach({{"B", Ref("B")}});
    Arm();
    Frames(2);
    EXPECT_EQ(Take(), (Lines{"Tutorial Distance Trigger Error: A is null !!",
                             "Tutorial Distance Trigger Error: A is null !!"}));
    // The message points at the end that is there, since the missing one can't be shown: B while A
    // is null, and A in the opposite case below.
    EXPECT_EQ(log.Lines().back().context, "B");
    // The check reads A and B afresh each frame, so exchanging them on the armed record takes
    // effect at once, without arming it again.
    StageNamed("S1").StartDistanceTriggerTarget.A = platform::Ref<platform::SceneObject>(Find("A"));
    StageNamed("S1").StartDistanceTriggerTarget.B = nullptr;
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"Tutorial Distance Trigger Error: B is null !!"}));
    EXPECT_EQ(log.Lines().back().context, "A");
    // A missing end counts neither as near nor as a reason to give up: the record stays open.
    EXPECT_FALSE(StageNamed("S1").StartDistanceTriggerTarget.IsCompleted());
}

TEST_F(DistanceTest, ADestroyedStageTakesItsCheckOffTheManager) {
    BuildApproach();
    Arm();
    log.Clear();
    // S1 is destroyed while its check still waits on the manager, which lives on. The check has to
    // leave OnUpdate along with the stage, or the manager would go on calling it.
    GetScene().Destroy(StageNamed("S1").Object());
    Frames(1);
    EXPECT_EQ(Manager().OnUpdate.Count(), 0u);
    // Puts B right on A, so a check left behind would fire in the next frames.
    Find("B").SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(log.Lines().size(), 0u);  // no call to a gone stage, no warning
}

TEST_F(DistanceTest, ChangesToOnUpdateDuringItsInvocationTakeEffectNextFrame) {
    // Arm is not called, so no distance check sits in OnUpdate and the list holds only the
    // callbacks added below.
    BuildApproach();
    std::vector<std::string> ran;
    // Kept as named objects because Remove needs the same callback that was added; a bare lambda,
    // like the first one, gives nothing to remove it by.
    platform::Callback<> second([&ran] { ran.push_back("second"); });
    platform::Callback<> third([&ran] { ran.push_back("third"); });
    bool once = true;
    Manager().OnUpdate.Add([&] {
        ran.push_back("first");
        // The list is changed on the first call only; otherwise third would be added again each
        // frame.
        if (!std::exchange(once, false)) return;
        Manager().OnUpdate.Remove(second);
        Manager().OnUpdate.Add(third);
    });
    Manager().OnUpdate.Add(second);
    Frames(1);
    // The frame works through the callbacks that were there when it began: second still runs after
    // its removal, and third waits although it has been added. The next frame shows both changes.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ran.clear();
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    // A switched-off manager runs none of them.
    Manager().Object().SetActive(false);
    ran.clear();
    Frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{});
}

}  // namespace
