// Start-up, the game status and level progression, played through the shipped Boot and Game
// scenes with scripted clicks and read back from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/base/Manager.h"
#include "game/levels/ShippedLevels.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/core/TweenSystem.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using dockyard::Manager;
using dockyard::SceneManagement;
using gamerun::Json;
using gamerun::ScriptedRun;
using Events = std::vector<Json>;

// What the services say about play, in the order they say it.
const std::vector<std::string> kFlow = {"status",      "panel", "sound", "analytics",
                                        "level_event", "pref",  "scene"};

// Dereferences the instance without a check, so call it only once a scene with a GameManager is
// loaded. The tests here step at least two frames first, since Game loads in the second.
GameStatus Status() {
    return Manager<GameManager>::Instance()->GameStatus;
}

// A missing label gives a placeholder text instead of a null dereference, so the comparison fails
// with a readable message and the test goes on.
std::string LevelLabel(ScriptedRun& run) {
    platform::Text* label = run.Find<platform::Text>("LevelText");
    return label ? label->text : "<no label>";
}

// Either the service or its level may be absent, for instance before Game has loaded; both cases
// give the same placeholder, which equals no level's name.
std::string LoadedLevel() {
    SceneManagement* s = Manager<SceneManagement>::Instance().Get();
    return s && s->Level() ? s->Level()->name : "<no level>";
}

// Asks for activity through the parents too, so an active object under a hidden panel counts as
// hidden. A name not found also gives false, so a false result does not tell hidden from absent.
bool Shown(ScriptedRun& run, const std::string& name) {
    platform::SceneObject* o = run.Scene().FindByName(name);
    return o && o->ActiveInHierarchy();
}

Events PlayStarted(int counter) {
    return {
        {{"event", "status"}, {"value", "Playing"}},
        {{"event", "panel"}, {"name", "MenuPanel"}, {"active", false}},
        {{"event", "panel"}, {"name", "GamePanel"}, {"active", true}},
        {{"event", "level_event"}, {"kind", "started"}, {"level", counter}},
        {{"event", "analytics"}, {"status", "start"}, {"name", "Level_" + std::to_string(counter)}},
    };
}

// `from` is a position taken with Mark(); the default reads the trace from its beginning. A scene
// loaded twice is listed twice, in load order.
std::vector<std::string> SceneNames(ScriptedRun& run, std::size_t from = 0) {
    std::vector<std::string> names;
    for (const Json& e : run.Events("scene", from)) names.push_back(e["name"]);
    return names;
}

TEST(GameFlowTest, BootLoadsGameWhichWaitsForTheStartControl) {
    ScriptedRun run;
    // The run steps 60 frames to a scripted second, so a click at 0.5 s falls in frame 30.
    run.Start("0.5 click PlayButton");
    run.Frames(1);
    EXPECT_EQ(SceneNames(run), (std::vector<std::string>{"Boot"}));
    // The first scene's initialisers.
    EXPECT_EQ(run.Events("analytics_init").size(), 1u);
    EXPECT_EQ(run.Events("social"), (Events{{{"event", "social"}, {"call", "initialize"}},
                                            {{"event", "social"}, {"call", "activate_app"}}}));

    run.Frames(1);
    EXPECT_EQ(SceneNames(run), (std::vector<std::string>{"Boot", "Game"}));
    EXPECT_EQ(LoadedLevel(), "Level 1");
    EXPECT_EQ(LevelLabel(run), "Level 1");  // authored as "Level"

    // This is only the rate the game asks for. The scripted run keeps its own step, which is why
    // 0.5 s is still frame 30 below.
    EXPECT_EQ(run.Engine().GetClock().TargetFrameRate(), 300);

    run.Frames(27);  // frame 29, just before the click
    EXPECT_EQ(Status(), GameStatus::Null);
    EXPECT_TRUE(run.Events("status").empty());
    EXPECT_TRUE(Shown(run, "MenuPanel"));
    EXPECT_FALSE(Shown(run, "GamePanel"));

    // Marked after frame 29, so the comparison holds exactly what frame 30 says and the events of
    // start-up stay out of it.
    const std::size_t mark = run.Mark();
    run.Frames(1);
    EXPECT_EQ(run.EventsOf(kFlow, mark), PlayStarted(1));
    EXPECT_EQ(run.Lines().back()["frame"], 30);
    EXPECT_EQ(Status(), GameStatus::Playing);
    EXPECT_FALSE(Shown(run, "MenuPanel"));
    EXPECT_TRUE(Shown(run, "GamePanel"));
    EXPECT_EQ(LevelLabel(run), "Level 1");  // in the game panel, now shown
}

TEST(GameFlowTest, WithoutPlayModeInStartTheMenuStaysForAsLongAsNobodyClicks) {
    ScriptedRun run;
    run.Start();
    // Ten seconds of game time, far past the frame in which the other tests click.
    run.Frames(600);
    EXPECT_EQ(Status(), GameStatus::Null);
    EXPECT_TRUE(Shown(run, "MenuPanel"));
    EXPECT_FALSE(Shown(run, "GamePanel"));
    EXPECT_TRUE(run.EventsOf({"status", "panel", "analytics", "level_event"}).empty());
}

TEST(GameFlowTest, PlayModeInStartPlaysInTheSceneStartWithoutTheControl) {
    ScriptedRun run;
    // The scene has to be edited before Start, so that the run loads the changed version.
    // FindObject's result is dereferenced at once, so the scene must keep an object named
    // "Services".
    run.EditScene("Game", [](gamerun::SceneJson& scene) {
        ScriptedRun::Fields(*ScriptedRun::FindObject(scene, "Services"),
                            "GameManager")["PlayModeInStart"] = true;
    });
    run.Start();
    run.Frames(1);
    // Only Boot is loaded after the first frame; the edited GameManager arrives with Game in the
    // second.
    EXPECT_TRUE(run.Events("status").empty());
    run.Frames(1);  // Game's start pass
    EXPECT_EQ(Status(), GameStatus::Playing);
    Events expected = {{{"event", "scene"}, {"name", "Boot"}},
                       {{"event", "scene"}, {"name", "Game"}}};
    // Starting without the control must say the same things in the same order as a click does,
    // including the hiding of the menu panel. The filter below leaves out "pref", so the lesson's
    // write is not expected.
    for (const Json& e : PlayStarted(1)) expected.push_back(e);
    EXPECT_EQ(run.EventsOf({"scene", "status", "panel", "analytics", "level_event"}), expected);
    EXPECT_FALSE(Shown(run, "MenuPanel"));
}

struct CounterCase {
    const char* name;
    std::optional<int> saved;  // "SceneSaved" before the run, missing when empty
    const char* level;         // the level resource instantiated
    int counter;               // what the label and the reports carry
    bool pastMax = false;      // saved and counter count on from the shipped MaxLevel
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages; without it, it would dump the struct's bytes.
void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(LevelCounterTest, PicksTheLevelAndNamesLabelAndReportsByTheCounter) {
    CounterCase c = GetParam();
    if (c.pastMax) {
        c.saved = shipped::MaxLevel() + *c.saved;
        c.counter = *c.saved;
    }
    ScriptedRun run;
    run.Start("0.5 click PlayButton");
    if (c.saved) run.Prefs().SetInt("SceneSaved", *c.saved);
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), c.level);
    EXPECT_EQ(LevelLabel(run), "Level " + std::to_string(c.counter));
    const std::size_t mark = run.Mark();
    run.Frames(28);
    EXPECT_EQ(run.EventsOf(kFlow, mark), PlayStarted(c.counter));
}

INSTANTIATE_TEST_SUITE_P(GameFlowTest, LevelCounterTest,
                         ::testing::Values(CounterCase{"FirstRun", std::nullopt, "Level 1", 1},
                                           CounterCase{"SecondLevel", 2, "Level 2", 2},
                                           // Past MaxLevel the levels loop, skipping 1
                                           CounterCase{"Looped", 2, "Level 3", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first call's events are compared as a whole list, so a case must name everything in kFlow
// that its ending says, in order.
struct EndingCase {
    const char* name;
    bool playFirst;
    int saved;
    const char* first;  // "Win" or "Fail"
    Events firstSays;   // the flow events of the first call
    GameStatus status;
    const char* panel;  // shown by the first call
};
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

// Ends the level directly, without playing it. Any text other than "Win" means Fail.
void Call(const std::string& what) {
    if (what == "Win")
        Manager<GameManager>::Instance()->Win();
    else
        Manager<GameManager>::Instance()->Fail();
}

class LevelEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(LevelEndingTest, FirstEndingHoldsAndTheOtherChangesNothing) {
    const EndingCase& c = GetParam();
    ScriptedRun run;
    // The click at 0.25 s is frame 15, inside the 20 frames below; an empty script leaves the
    // status at Null.
    run.Start(c.playFirst ? "0.25 click PlayButton" : "");
    run.Prefs().SetInt("SceneSaved", c.saved);
    run.Frames(20);  // the sound pool is built by now
    ASSERT_EQ(Status(), c.playFirst ? GameStatus::Playing : GameStatus::Null);

    std::size_t mark = run.Mark();
    Call(c.first);
    run.Frames(1);
    EXPECT_EQ(run.EventsOf(kFlow, mark), c.firstSays);
    EXPECT_EQ(Status(), c.status);

    mark = run.Mark();
    // The opposite ending comes first, then the repeat. The 30 frames after them give a delayed
    // sound or panel time to appear in the trace.
    Call(std::string(c.first) == "Win" ? "Fail" : "Win");
    Call(c.first);  // and the same one again
    run.Frames(30);
    // kFlow includes "pref", so an empty list also means that a repeated win stores no stars and
    // pays no coins again.
    EXPECT_EQ(run.EventsOf(kFlow, mark), Events{});
    EXPECT_EQ(Status(), c.status);
    EXPECT_TRUE(Shown(run, c.panel));
    EXPECT_FALSE(Shown(run, std::string(c.panel) == "WinPanel" ? "LosePanel" : "WinPanel"));
}

// With no passenger on its way the panel shows at once, celebrating; on the empty board a win
// takes no drag: three stars, kept, and their coins paid.
const Events kWinSays = {
    {{"event", "status"}, {"value", "Win"}},
    {{"event", "panel"}, {"name", "WinPanel"}, {"active", true}},
    {{"event", "sound"}, {"clip", "Celebrate"}, {"volume", 1.0}, {"pitch", 1.0}},
    {{"event", "pref"}, {"key", "stars_1"}, {"value", 3}},
    {{"event", "pref"}, {"key", "coin"}, {"value", 30}},
    {{"event", "sound"}, {"clip", "Win"}, {"volume", 1.0}, {"pitch", 1.0}},
    // What Next would store, kept at once: a run closed on the win panel goes on from there.
    {{"event", "pref"}, {"key", "SceneSaved"}, {"value", 2}}};

// Both win cases share one list: a win from Null must say just what a win during play says. A loss
// reports to analytics at once, while a win's report waits for the Next click, as NextLevelTest
// shows.
INSTANTIATE_TEST_SUITE_P(
    GameFlowTest, LevelEndingTest,
    ::testing::Values(
        EndingCase{"WinThenFail", true, 1, "Win", kWinSays, GameStatus::Win, "WinPanel"},
        EndingCase{"FailThenWin",
                   true,
                   3,
                   "Fail",
                   {{{"event", "status"}, {"value", "GameOver"}},
                    {{"event", "panel"}, {"name", "LosePanel"}, {"active", true}},
                    {{"event", "analytics"}, {"status", "fail"}, {"name", "Level_3"}}},
                   GameStatus::GameOver,
                   "LosePanel"},
        // Neither checks for Playing.
        EndingCase{"WinFromNull", false, 1, "Win", kWinSays, GameStatus::Win, "WinPanel"}),
    [](const auto& info) { return std::string(info.param.name); });

// Plays level 1 to a win at 0.5 s and starts a tween on a marker that completes at 1 s, the
// frame of the scripted next click when there is one.
struct WonWithTween {
    // The marker belongs to the Game scene, so read it only before the reload in frame 61. The
    // flag lives in the test and can be checked afterwards.
    platform::SceneObject* marker = nullptr;
    bool completed = false;
};

// The tween's callback keeps a reference to `won`, so the caller's object must last until the
// tween has ended or been killed. A failed ASSERT in here returns from this helper only; the
// calling test carries on.
void PlayToWinWithTween(ScriptedRun& run, WonWithTween& won) {
    run.Frames(30);
    ASSERT_EQ(Status(), GameStatus::Playing);
    Manager<GameManager>::Instance()->Win();
    won.marker = &run.Scene().CreateObject("Marker");
    // Started after frame 30 with a length of 0.5 s, or 30 frames, the tween is due in frame 60.
    // Linear easing keeps the position proportional to time: 29/30, about 0.97, after frame 59,
    // hence the bound of 0.9 below.
    run.Engine()
        .Tweens()
        .Move(*won.marker, {1, 0, 0}, 0.5f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([&won] { won.completed = true; });
    run.Frames(29);  // frame 59
    ASSERT_FALSE(won.completed);
    ASSERT_GT(won.marker->Position().x, 0.9f);
}

// The control for NextLevelTest: it proves that the tween would finish in frame 60 if left alone,
// so its not finishing there is the click's doing.
TEST(GameFlowTest, WithoutTheNextClickTheMarkerTweenCompletesAtOneSecond) {
    ScriptedRun run;
    run.Start("0.25 click PlayButton");
    WonWithTween won;
    PlayToWinWithTween(run, won);
    run.Frames(1);
    EXPECT_TRUE(won.completed);
    EXPECT_EQ(won.marker->Position().x, 1.0f);
}

struct NextCase {
    const char* name;
    std::optional<int> saved;
    int counter;  // of the level won
};
void PrintTo(const NextCase& c, std::ostream* os) {
    *os << c.name;
}

class NextLevelTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextLevelTest, NextAfterAWinReportsStoresTheCounterAndPlaysTheNextLevelAtOnce) {
    const int n = GetParam().counter;
    const std::string next = "Level " + std::to_string(n + 1);
    ScriptedRun run;
    run.Start("0.25 click PlayButton\n1 click NextButton");
    if (GetParam().saved) run.Prefs().SetInt("SceneSaved", *GetParam().saved);
    WonWithTween won;
    PlayToWinWithTween(run, won);
    const float before = won.marker->Position().x;

    // The win stored the next counter already.
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), n + 1);
    std::size_t mark = run.Mark();
    run.Frames(1);  // frame 60: the click
    // It reports the level won and advances nothing more.
    EXPECT_EQ(run.EventsOf(kFlow, mark),
              (Events{{{"event", "level_event"}, {"kind", "completed"}, {"level", n}},
                      {{"event", "analytics"},
                       {"status", "complete"},
                       {"name", "Level_" + std::to_string(n)}}}));
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), n + 1);
    // Killed before this frame's tween step: neither its end value nor its callback.
    EXPECT_EQ(run.Engine().Tweens().Count(), 0u);
    EXPECT_FALSE(won.completed);
    EXPECT_EQ(won.marker->Position().x, before);

    mark = run.Mark();
    run.Frames(1);  // the reload, in frame 61, right after its clock
    EXPECT_EQ(SceneNames(run, mark), (std::vector<std::string>{"Game"}));
    const std::vector<Json>& lines = run.Lines();
    for (std::size_t i = mark; i < lines.size(); ++i) {
        // Written by the load, which carries the frame it happens in.
        if (lines[i]["event"] == "scene") {
            EXPECT_EQ(lines[i]["frame"], 61);
        }
    }
    EXPECT_FALSE(won.completed);
    EXPECT_EQ(LoadedLevel(), next);
    EXPECT_EQ(LevelLabel(run), next);
    // Play begins in the reloaded scene's start pass, without the menu.
    Events expected = {{{"event", "scene"}, {"name", "Game"}}};
    for (const Json& e : PlayStarted(n + 1)) expected.push_back(e);
    EXPECT_EQ(run.EventsOf({"scene", "status", "panel", "level_event", "analytics"}, mark),
              expected);
    EXPECT_EQ(Status(), GameStatus::Playing);
    EXPECT_FALSE(Shown(run, "MenuPanel"));
    EXPECT_TRUE(Shown(run, "GamePanel"));
    EXPECT_FALSE(Shown(run, "WinPanel"));

    // A new launch of the program shows the menu again.
    run.Stop();
    run.Start();
    run.Frames(30);
    EXPECT_EQ(LoadedLevel(), "Level " + std::to_string(std::min(n + 1, 3)));
    EXPECT_EQ(Status(), GameStatus::Null);
    EXPECT_TRUE(Shown(run, "MenuPanel"));
}

INSTANTIATE_TEST_SUITE_P(GameFlowTest, NextLevelTest,
                         ::testing::Values(NextCase{"FromTheFirstRun", std::nullopt, 1},
                                           NextCase{"FromLevel2", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameFlowTest, RetryAfterALossReportsTheSameCounterAndPlaysTheSameLevelAtOnce) {
    ScriptedRun run;
    run.Start("0.25 click PlayButton\n1 click RetryButton");
    run.Prefs().SetInt("SceneSaved", 2);
    // Marked after the test's own write of "SceneSaved", which the last loop would otherwise find
    // and take for the game's.
    const std::size_t afterSetUp = run.Mark();
    run.Frames(30);

    std::size_t mark = run.Mark();
    Manager<GameManager>::Instance()->Fail();
    // The window covers both the loss and the click: status, panel and analytics come from Fail(),
    // the "failed" level event from Retry.
    run.Frames(30);  // frame 60: the click
    EXPECT_EQ(run.EventsOf(kFlow, mark),
              (Events{{{"event", "status"}, {"value", "GameOver"}},
                      {{"event", "panel"}, {"name", "LosePanel"}, {"active", true}},
                      {{"event", "analytics"}, {"status", "fail"}, {"name", "Level_2"}},
                      {{"event", "level_event"}, {"kind", "failed"}, {"level", 2}}}));

    mark = run.Mark();
    run.Frames(1);
    EXPECT_EQ(SceneNames(run, mark), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 2);
    EXPECT_EQ(LoadedLevel(), "Level 2");
    EXPECT_EQ(LevelLabel(run), "Level 2");
    EXPECT_EQ(Status(), GameStatus::Playing);
    EXPECT_FALSE(Shown(run, "LosePanel"));
    EXPECT_FALSE(Shown(run, "MenuPanel"));
    // Comparing the last event is enough here: it is the analytics start, which carries the
    // counter in "Level_2".
    EXPECT_EQ(run.EventsOf({"status", "level_event", "analytics"}, mark).back(),
              PlayStarted(2).back());

    // Half a second more, so that a late write of the counter after the reload would be caught
    // too.
    run.Frames(30);
    for (const Json& pref : run.Events("pref", afterSetUp))
        EXPECT_NE(pref["key"], "SceneSaved") << pref;
}

}  // namespace
