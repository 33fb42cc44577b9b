// A level that cannot be played, met through the shipped game scene on the fixed clock: the
// panel names the file and the reason with its way on, nothing is started, lost or stored for
// it, and no lesson points at the board that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/recover/BrokenLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/services/EventLog.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::BrokenLevel;
using dockyard::SceneManagement;
using gamerun::Json;
using gamerun::SceneJson;
using gamerun::ScriptedRun;
namespace fs = std::filesystem;

fs::path LevelFile(const ScriptedRun& run, int n) {
    return run.Assets() / "Resources" / "LevelData" / ("Level " + std::to_string(n) + ".json");
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Rewrites level `n` of the copy through `edit` on its parsed tree.
void EditLevel(const ScriptedRun& run, int n, const std::function<void(SceneJson&)>& edit) {
    SceneJson level = SceneJson::parse(ReadText(LevelFile(run, n)));
    edit(level);
    WriteText(LevelFile(run, n), level.dump(1));
}

SceneJson& LevelFields(SceneJson& level) {
    return ScriptedRun::Fields(level["root"], "LevelProperties");
}

// The first ItemMover's fields in the level's tree.
SceneJson* BoatFields(SceneJson& o) {
    if (o.contains("components"))
        for (SceneJson& c : o["components"])
            if (c.value("type", "") == "ItemMover") return &c["fields"];
    if (o.contains("children"))
        for (SceneJson& child : o["children"])
            if (SceneJson* found = BoatFields(child)) return found;
    return nullptr;
}

bool Active(ScriptedRun& run, const std::string& name) {
    const platform::SceneObject* o = run.Scene().FindByName(name);
    return o && o->ActiveInHierarchy();
}

std::string Reason(ScriptedRun& run) {
    const platform::Text* text = run.Find<platform::Text>("Reason");
    return text ? text->text : "";
}

// The reason as one line again (the panel breaks it at spaces or inside a long word).
std::string Unwrapped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? ' ' : c;
    return out;
}

// What a start, a loss or a win would have told the outside services or the trace.
int Reports(ScriptedRun& run) {
    int reports = static_cast<int>(run.Events("level_event").size() + run.Events("stars").size());
    for (const Json& e : run.Events("analytics")) reports += e.value("status", "") != "";
    for (const Json& e : run.Events("status")) reports += e["value"] != "Null";
    return reports;
}

struct Hostile {
    std::string name;
    std::function<void(const ScriptedRun&, int)> breakLevel;
    std::string reason;  // in the panel's text and the log
};

const std::vector<Hostile>& HostileLevels() {
    static const std::vector<Hostile> cases = {
        {"board 1000 x 1000",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { LevelFields(l)["GridSize"] = {1000, 1000}; });
         },
         "GridSize 1000 x 1000 is outside 1 x 1 to 12 x 12"},
        {"board 13 x 13",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { LevelFields(l)["GridSize"] = {13, 13}; });
         },
         "GridSize 13 x 13 is outside 1 x 1 to 12 x 12"},
        {"wrong type",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { LevelFields(l)["LevelTime"] = "long"; });
         },
         "/LevelTime: expected a number, found a string"},
        {"duplicate id",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { l["root"]["id"] = "gridSpawn"; });
         },
         "the id \"gridSpawn\" is used twice"},
        {"unknown colour",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { (*BoatFields(l["root"]))["ItemColor"] = "Pink"; });
         },
         "/ItemColor: unknown name \"Pink\""},
        {"number for a colour",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { (*BoatFields(l["root"]))["ItemColor"] = 5; });
         },
         "/ItemColor: expected a name (one of Default, Blue, Red"},
        {"truncated file",
         [](const ScriptedRun& r, int n) {
             const std::string text = ReadText(LevelFile(r, n));
             WriteText(LevelFile(r, n), text.substr(0, text.size() / 2));
         },
         "parse error"},
        {"missing file (a gap in the numbering)",
         [](const ScriptedRun& r, int n) { fs::remove(LevelFile(r, n)); },
         "Resources/LevelData/Level 5.json: the file is missing"},
        {"LevelTime 0",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { LevelFields(l)["LevelTime"] = 0; });
         },
         "LevelTime 0 is outside 0 (excluded) to 3600"},
        {"LevelTime -5",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { LevelFields(l)["LevelTime"] = -5; });
         },
         "LevelTime -5 is outside 0 (excluded) to 3600"},
        {"LevelTime above the bound",
         [](const ScriptedRun& r, int n) {
             EditLevel(r, n, [](SceneJson& l) { LevelFields(l)["LevelTime"] = 86400; });
         },
         "LevelTime 86400 is outside 0 (excluded) to 3600"},
    };
    return cases;
}

// Each hostile level 5, met by a returning player on level 5: the panel with the file and the
// reason; nothing started, lost or stored; Next goes on to level 6 recording no win.
TEST(BrokenLevelTest, EachRefusedLevelShowsWhyWithTheWayOnAndRecordsNothing) {
    for (const Hostile& c : HostileLevels()) {
        SCOPED_TRACE(c.name);
        ScriptedRun run(/*authoredLevels=*/true);
        c.breakLevel(run, 5);
        run.SeedPrefs({{"SceneSaved", 5}, {"vk_tutorialManagerCompleted_", 1}});
        // The panel in place of the menu, then its next control.
        run.Start("2.5 click SkipLevelButton\n");
        run.Frames(60);

        EXPECT_TRUE(Active(run, "BrokenLevelPanel"));
        EXPECT_FALSE(Active(run, "MenuPanel"));
        EXPECT_FALSE(Active(run, "GamePanel"));
        EXPECT_FALSE(Active(run, "LosePanel"));
        const std::string reason = Unwrapped(Reason(run));
        EXPECT_EQ(reason.rfind("Level 5 could not be loaded (", 0), 0u) << reason;
        EXPECT_NE(reason.find("Resources/LevelData/Level 5.json"), std::string::npos) << reason;
        const std::string said = SceneManagement::Instance()->Refusal();
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_LE(BrokenLevel::Wrap(said, 38, 12).size(), reason.size());
        // One error, naming the file: no board, loop or lesson adds its own.
        int errors = 0;
        for (const Json& e : run.GameLogs()) errors += e["level"] == "error";
        EXPECT_EQ(errors, 1) << Json(run.GameLogs()).dump(1);

        run.Frames(60);  // two seconds with the panel
        EXPECT_TRUE(Active(run, "BrokenLevelPanel"));
        EXPECT_EQ(Reports(run), 0) << "a start, loss or win was reported";
        for (const std::string& line : platform::EventLog::Lines())
            EXPECT_EQ(line.find("progression_event"), std::string::npos) << line;
        EXPECT_FALSE(Active(run, "Drag Hand"));
        EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 5);
        EXPECT_EQ(run.Prefs().GetInt("stars_5", 0), 0);

        run.Frames(60);  // Next at 2.5 s
        EXPECT_EQ(SceneManagement::Instance()->PlayedLevel(), 6);
        EXPECT_TRUE(SceneManagement::Instance()->Refusal().empty());
        EXPECT_FALSE(Active(run, "BrokenLevelPanel"));
        EXPECT_TRUE(dockyard::GameManager::Instance()->IsPlaying());
        EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 6);
        EXPECT_EQ(run.Prefs().GetInt("stars_5", 0), 0);
        for (const Json& e : run.Events("analytics"))
            EXPECT_NE(e["status"], "complete") << e.dump();
        EXPECT_TRUE(run.Events("level_event").size() == 1 &&
                    run.Events("level_event")[0] ==
                        Json({{"event", "level_event"}, {"kind", "started"}, {"level", 6}}))
            << Json(run.Events("level_event")).dump();
    }
}

// A first launch whose level 1 is broken: the lesson does not start, so neither its mask on
// Play nor its hand over the board shows, and it is still to come once a level loads.
TEST(BrokenLevelTest, AFirstLaunchOnABrokenLevelShowsNoLesson) {
    ScriptedRun run(/*authoredLevels=*/true);
    EditLevel(run, 1, [](SceneJson& l) { LevelFields(l)["GridSize"] = {1000, 1000}; });
    run.Start();
    run.Frames(180);
    EXPECT_TRUE(Active(run, "BrokenLevelPanel"));
    for (const char* lesson : {"Tutorials", "Drag Hand", "Play Focus", "Tap Play", "Gate Hint"})
        EXPECT_FALSE(Active(run, lesson)) << lesson;
    EXPECT_EQ(run.Prefs().GetInt("vk_tutorialManagerCompleted_", 0), 0);
    EXPECT_EQ(Reports(run), 0);
}

// The panel's map control opens the level map over the menu; Play there, on the same broken
// level, brings the panel back and starts nothing.
TEST(BrokenLevelTest, TheMapControlOpensTheMapAndPlayComesBackToThePanel) {
    ScriptedRun run(/*authoredLevels=*/true);
    EditLevel(run, 3, [](SceneJson& l) { LevelFields(l)["LevelTime"] = -5; });
    run.SeedPrefs({{"SceneSaved", 3}, {"vk_tutorialManagerCompleted_", 1}});
    run.Start("0.5 click BrokenMapButton\n1.0 click CloseMapButton\n1.5 click PlayButton\n");
    run.Frames(45);
    EXPECT_TRUE(Active(run, "LevelMapPanel"));
    EXPECT_FALSE(Active(run, "BrokenLevelPanel"));
    run.Frames(30);
    EXPECT_TRUE(Active(run, "MenuPanel"));
    run.Frames(30);
    EXPECT_TRUE(Active(run, "BrokenLevelPanel"));
    EXPECT_FALSE(Active(run, "MenuPanel"));
    EXPECT_EQ(Reports(run), 0);
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 3);
}

// Next passes every level that cannot be played; when none can, it opens the level map and
// moves nothing.
TEST(BrokenLevelTest, NextPassesEveryBrokenLevelAndOpensTheMapWhenNoneCanBePlayed) {
    {
        ScriptedRun run(/*authoredLevels=*/true);
        for (int n : {5, 6, 7}) fs::remove(LevelFile(run, n));
        run.SeedPrefs({{"SceneSaved", 5}, {"vk_tutorialManagerCompleted_", 1}});
        run.Start("0.5 click SkipLevelButton\n");
        run.Frames(60);
        EXPECT_EQ(SceneManagement::Instance()->PlayedLevel(), 8);
        EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 8);
        EXPECT_TRUE(dockyard::GameManager::Instance()->IsPlaying());
    }
    {
        // Three levels, all broken; past the last the levels loop over 2 and 3.
        ScriptedRun run;
        run.EditScene("Game", [](SceneJson& scene) {
            ScriptedRun::Fields(*ScriptedRun::FindObject(scene, "Services"),
                                "SceneManagement")["MaxLevel"] = 3;
        });
        for (int n = 1; n <= 3; ++n) WriteText(LevelFile(run, n), "{\"root\": ");
        run.SeedPrefs({{"SceneSaved", 2}, {"vk_tutorialManagerCompleted_", 1}});
        run.Start("0.5 click SkipLevelButton\n");
        run.Frames(60);
        EXPECT_TRUE(Active(run, "LevelMapPanel"));
        EXPECT_FALSE(Active(run, "BrokenLevelPanel"));
        EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 2);
        EXPECT_EQ(Reports(run), 0);
    }
}

// A level replayed from the map that cannot be played: Next goes on through the replay, past
// it, and leaves the counter where the player got to.
TEST(BrokenLevelTest, NextFromABrokenReplayGoesOnWithTheReplay) {
    ScriptedRun run(/*authoredLevels=*/true);
    fs::remove(LevelFile(run, 4));
    run.SeedPrefs({{"SceneSaved", 9}, {"vk_tutorialManagerCompleted_", 1}});
    run.Start();
    run.Frames(5);
    SceneManagement::Instance()->PlayLevel(3);
    run.Frames(5);
    ASSERT_EQ(SceneManagement::ReplayedLevel(), 3);
    // Level 3 played and won would move on to 4; here 4 itself is the broken one.
    SceneManagement::Instance()->PlayLevel(4);
    run.Frames(5);
    EXPECT_TRUE(Active(run, "BrokenLevelPanel"));
    ASSERT_TRUE(SceneManagement::Instance()->SkipLevel());
    run.Frames(5);
    EXPECT_EQ(SceneManagement::Instance()->PlayedLevel(), 5);
    EXPECT_EQ(SceneManagement::ReplayedLevel(), 5);
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 9);
}

TEST(BrokenLevelTest, TheReasonIsBrokenIntoLinesThatFitThePanel) {
    struct Case {
        std::string text;
        int width, lines;
        std::string wrapped;
    };
    const std::vector<Case> cases = {
        {"Level 12 could not be loaded", 12, 5, "Level 12\ncould not be\nloaded"},
        {"a Resources/LevelData/Level.json b", 10, 9, "a\nResources/\nLevelData/\nLevel.json\nb"},
        {"one two three four five six", 8, 2, "one two\nthree..."},
        {"  spaced   out  ", 20, 3, "spaced out"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrokenLevel::Wrap(c.text, c.width, c.lines), c.wrapped) << c.text;
}

}  // namespace
