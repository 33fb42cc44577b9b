// Level choice from the stored counter, the level's instantiation at the creation step, the
// level label, and advancing or restarting through a reload of "Game".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::SceneManagement;

// One row of the pure level-choice table. The counter goes straight into LevelNumberFor, so these
// rows need no store, scene or level files.
struct LevelCase {
    int saved;  // the stored counter; 0 stands for a missing key
    int maxLevel;
    int level;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelCase. A failing row then prints as "counter 11, MaxLevel 10 -> level 2".
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "counter " << c.saved << ", MaxLevel " << c.maxLevel << " -> level " << c.level;
}

class LevelNumberTest : public gametest::GameFixture,
                        public ::testing::WithParamInterface<LevelCase> {};
// The loop tests walk their own ranges of counters and take no parameter, so they have a fixture
// apart from the parameterised one.
class LevelLoopTest : public gametest::GameFixture {};

TEST_P(LevelNumberTest, PicksTheLevelResource) {
    EXPECT_EQ(SceneManagement::LevelNumberFor(GetParam().saved, GetParam().maxLevel),
              GetParam().level);
    // Choosing a number stays silent even when it asks for level 2 with MaxLevel 1. The missing
    // file is reported only when the scene tries to instantiate it.
    EXPECT_EQ(AllLines(), 0);
}

// Past MaxLevel the expected values equal counter % MaxLevel + 1, with a result of 1 raised to 2.
// For MaxLevel 10, counter 19 gives 9 + 1 = 10, counter 20 gives 0 + 1 = 1 and so 2, and counter
// 21 gives 1 + 1 = 2. That is where the doubled level 2 comes from.
INSTANTIATE_TEST_SUITE_P(
    Counters, LevelNumberTest,
    ::testing::Values(
        // MaxLevel 10: the first pass plays the counter, then the levels loop over 2..10 and
        // every wrap plays level 2 twice.
        LevelCase{0, 10, 1}, LevelCase{1, 10, 1}, LevelCase{2, 10, 2}, LevelCase{3, 10, 3},
        LevelCase{4, 10, 4}, LevelCase{5, 10, 5}, LevelCase{6, 10, 6}, LevelCase{7, 10, 7},
        LevelCase{8, 10, 8}, LevelCase{9, 10, 9}, LevelCase{10, 10, 10}, LevelCase{11, 10, 2},
        LevelCase{12, 10, 3}, LevelCase{19, 10, 10}, LevelCase{20, 10, 2}, LevelCase{21, 10, 2},
        LevelCase{22, 10, 3}, LevelCase{30, 10, 2}, LevelCase{31, 10, 2},
        // MaxLevel 1: every counter above 1 asks for level 2, which is not authored.
        LevelCase{0, 1, 1}, LevelCase{1, 1, 1}, LevelCase{2, 1, 2}, LevelCase{3, 1, 2},
        LevelCase{100, 1, 2},
        // MaxLevel 2: after level 1 it is level 2 for ever.
        LevelCase{3, 2, 2}, LevelCase{4, 2, 2}));

TEST_F(LevelLoopTest, LoopNeverReturnsToLevelOneAndVisitsEveryOther) {
    for (int max : {2, 3, 10}) {
        // One slot more than MaxLevel lets the level number index directly; slots 0 and 1 stay at
        // zero.
        std::vector<int> seen(static_cast<std::size_t>(max) + 1, 0);
        // Starts just past the first pass, since counter 1 rightly plays level 1. For MaxLevel 10
        // this covers counters 11 to 200.
        for (int s = max + 1; s <= 20 * max; ++s) {
            int n = SceneManagement::LevelNumberFor(s, max);
            // Both bounds are ASSERTs because the number indexes the vector below; an EXPECT would
            // go on and write out of range.
            ASSERT_GE(n, 2) << "counter " << s << ", MaxLevel " << max;
            ASSERT_LE(n, max) << "counter " << s << ", MaxLevel " << max;
            ++seen[static_cast<std::size_t>(n)];
        }
        for (int n = 2; n <= max; ++n) EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << n;
    }
}

TEST_F(LevelLoopTest, MaxLevelOfZeroOrBelowPlaysLevelOneWithOneErrorPerRun) {
    for (int max : {0, -1}) {
        // The report is remembered across calls for the whole run. Without this reset the pass for
        // -1 would log nothing, and the count of one would fail.
        SceneManagement::ResetRunReports();
        log.Clear();
        // Six bad calls share a single report. Counters 0 and 1 would play level 1 anyway; 2 and
        // above show that the fallback overrides the normal choice.
        for (int s : {0, 1, 2, 5, 11, 1000})
            EXPECT_EQ(SceneManagement::LevelNumberFor(s, max), 1) << s;
        ASSERT_EQ(AllLines(), 1) << "MaxLevel " << max;
        EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
        EXPECT_EQ(log.Count("MaxLevel is " + std::to_string(max)), 1);
    }
}

// A "Game" scene of its own: the level service with the given MaxLevel, and the level label.
class LevelSceneTest : public gametest::GameFixture {
protected:
    // Writes levels 1 to last, each a bare root whose GridSpawnPoint refers to itself. The root's
    // name matches its file name, which is what LevelRoots and the name checks rely on.
    void WriteLevels(int last) {
        for (int n = 1; n <= last; ++n)
            folder.Write("Resources/LevelData/Level " + std::to_string(n) + ".json",
                         R"({"root": {"name": "Level )" + std::to_string(n) + R"(", "id": "root",
                             "components": [{"type": "LevelProperties", "fields": {
                             "LevelTime": 60, "GridSpawnPoint": {"ref": "root"}}}]}})");
    }
    // MaxLevel is independent of how many levels WriteLevels made, so a test can author a
    // mismatch. Calling it again replaces the scene file for the next load.
    void WriteGame(int maxLevel) {
        folder.Write("Scenes/Game.json", R"({"objects": [
            {"name": "Services", "components": [
                {"type": "SceneManagement", "fields": {"MaxLevel": )" +
                                             std::to_string(maxLevel) + R"(}},
                {"type": "TextManager", "fields": {"levelText": {"ref": "label"}}}]},
            {"name": "LevelText", "components": [{"type": "Text", "id": "label"}]}
        ]})");
    }
    // Stores the counter, or leaves the key missing for 0.
    void SetCounter(int saved) {
        if (saved == 0)
            Prefs().DeleteKey("SceneSaved");
        else
            Prefs().SetInt("SceneSaved", saved);
    }

    // The names of the root objects that are levels.
    std::vector<std::string> LevelRoots() {
        std::vector<std::string> out;
        // The trailing space in the prefix matters: the label object is also a root and is called
        // "LevelText", which "Level" alone would match.
        for (platform::SceneObject* o : GetScene().Roots())
            if (o->name.rfind("Level ", 0) == 0) out.push_back(o->name);
        return out;
    }
    platform::SceneObject* Level() { return SceneManagement::Instance()->Level(); }
    // Needs a loaded "Game" scene, as neither the object nor its component is checked for null.
    // The tests read it after at least one frame, once the start step has run.
    std::string Label() {
        return GetScene().FindByName("LevelText")->GetComponent<platform::Text>()->text;
    }
};

// Level and label are separate because they part after the first pass: counter 11 plays level 2
// while the label says "Level 11".
struct SceneCase {
    int saved;  // 0: missing key
    int level;
    std::string label;
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << "counter " << c.saved << " -> level " << c.level;
}

class LevelChoiceTest : public LevelSceneTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(LevelChoiceTest, CreationStepInstantiatesTheChosenLevel) {
    WriteLevels(10);
    WriteGame(10);
    SetCounter(GetParam().saved);
    ASSERT_TRUE(LoadScene("Game"));
    // Inside the creation step, before any start step.
    const std::string name = "Level " + std::to_string(GetParam().level);
    EXPECT_EQ(LevelRoots(), std::vector<std::string>{name});
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->name, name);
    EXPECT_EQ(Level()->Parent(), nullptr);
    EXPECT_EQ(Level(), GetScene().FindByName(name));

    // The first frame runs the start step, which puts the counter into the label; the authored
    // Text has no text of its own.
    Frames(1);
    EXPECT_EQ(Label(), GetParam().label);
    EXPECT_EQ(AllLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, LevelChoiceTest,
    ::testing::Values(SceneCase{0, 1, "Level 1"}, SceneCase{1, 1, "Level 1"},
                      SceneCase{7, 7, "Level 7"}, SceneCase{10, 10, "Level 10"},
                      SceneCase{11, 2, "Level 11"}, SceneCase{19, 10, "Level 19"},
                      SceneCase{20, 2, "Level 20"}, SceneCase{21, 2, "Level 21"},
                      SceneCase{31, 2, "Level 31"}));

// With MaxLevel 1 the remainder is always 0, so counter 5 ends at level 2, and WriteLevels(1) made
// no such file.
TEST_F(LevelSceneTest, MaxLevelOneAsksForLevelTwoWhichIsMissing) {
    WriteLevels(1);
    WriteGame(1);
    SetCounter(5);
    ASSERT_TRUE(LoadScene("Game"));
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(LevelRoots().empty());
    ASSERT_EQ(AllLines(), 1);
    EXPECT_EQ(log.Count("Resources/LevelData/Level 2.json: the file is missing"), 1);

    Frames(3);  // the scene stays usable
    EXPECT_EQ(Label(), "Level 5");
    // Still the one line from the load: the later frames neither retry the level nor report it
    // again.
    EXPECT_EQ(AllLines(), 1);

    // The counter of the first pass still plays level 1.
    GetScene().Clear();
    log.Clear();
    SetCounter(1);
    ASSERT_TRUE(LoadScene("Game"));
    EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 1"});
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(LevelSceneTest, MissingLevelResourceLeavesTheSceneWithoutALevel) {
    WriteLevels(10);
    WriteGame(12);  // authored as 12 while only 10 levels exist
    // Counter 11 is within MaxLevel 12, so it is taken as it stands and does not loop; the file
    // for level 11 was never written.
    SetCounter(11);
    ASSERT_TRUE(LoadScene("Game"));
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(LevelRoots().empty());
    ASSERT_EQ(AllLines(), 1);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log.Count("Resources/LevelData/Level 11.json: the file is missing"), 1);
    Frames(2);
    EXPECT_EQ(Label(), "Level 11");
    EXPECT_EQ(AllLines(), 1);
}

TEST_F(LevelSceneTest, NoAssetsFolderIsReportedAndLeavesNoLevel) {
    WriteGame(10);
    // Built while the folder is there, created once it is gone.
    platform::Scene staging(platform::Scene::Dormant{});
    std::vector<platform::SceneObject*> roots;
    std::string error;
    // The scene is built by hand rather than with LoadScene, so that the assets can be taken away
    // between building the objects and creating them.
    platform::SceneLoader loader(UseAssets());
    ASSERT_TRUE(loader.BuildScene(folder.Assets() / "Scenes/Game.json", staging, roots, error))
        << error;
    // Has to fall between BuildScene, which reads the scene file, and InstantiateAll, whose
    // creation step asks for the level. No counter is stored, so that is level 1.
    platform::Resources::SetCurrent(nullptr);
    GetScene().InstantiateAll(roots);
    EXPECT_EQ(Level(), nullptr);
    ASSERT_EQ(AllLines(), 1);
    EXPECT_EQ(log.Count("Resources/LevelData/Level 1.json: there is no assets folder"), 1);
    Frames(1);
    EXPECT_EQ(Label(), "Level 1");
    EXPECT_EQ(AllLines(), 1);
}

TEST_F(LevelSceneTest, MaxLevelOfZeroOrBelowPlaysLevelOneAndReportsOncePerRun) {
    WriteLevels(10);
    for (int max : {0, -1}) {
        SCOPED_TRACE("MaxLevel " + std::to_string(max));
        SceneManagement::ResetRunReports();  // a new run of the game
        GetScene().Clear();
        log.Clear();
        WriteGame(max);
        // Level 2 would follow from the remainder for -1, level 8 for 0.
        SetCounter(7);
        ASSERT_TRUE(LoadScene("Game"));
        EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 1"});
        ASSERT_EQ(ErrorLines(), 1);
        EXPECT_EQ(log.Count("MaxLevel is " + std::to_string(max)), 1);

        // Reloads within the run keep quiet; the first run (no counter) plays level 1 too.
        SetCounter(0);
        // The reload happens in the next frame, hence the Frames(1) before the roots are read.
        SceneManagement::Instance()->RestartScene();
        Frames(1);
        EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 1"});
        EXPECT_EQ(Label(), "Level 1");
        // The missing counter reads as 1, so advancing stores 2. The label follows the counter to
        // "Level 2" while the fallback keeps playing level 1.
        SceneManagement::Instance()->LoadNextScene();
        Frames(1);
        EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 1"});
        EXPECT_EQ(Label(), "Level 2");
        // The first load and both reloads together logged one line, so the report outlives the
        // scene that made it.
        EXPECT_EQ(AllLines(), 1);
    }
}

TEST_F(LevelSceneTest, CounterIsOneWhenMissingAndSaveStoresItPlusOne) {
    EXPECT_FALSE(Prefs().HasKey("SceneSaved"));
    EXPECT_EQ(SceneManagement::loadLastIndex(), 1);
    // A missing key reads as 1, so the first save stores 2, not 1.
    SceneManagement::save();
    EXPECT_EQ(Prefs().GetInt("SceneSaved", -1), 2);
    SceneManagement::save();
    EXPECT_EQ(SceneManagement::loadLastIndex(), 3);
    Prefs().SetInt("SceneSaved", 20);
    SceneManagement::save();
    ReopenStore();  // it reached the disk
    EXPECT_EQ(SceneManagement::loadLastIndex(), 21);

    // Without a store the counter reads 1 and saving is dropped.
    platform::PreferenceStore::SetCurrent(nullptr);
    EXPECT_EQ(SceneManagement::loadLastIndex(), 1);
    EXPECT_NO_THROW(SceneManagement::save());
    platform::PreferenceStore::SetCurrent(store.get());
    // Still 21: the save made without a store was neither written nor kept for later.
    EXPECT_EQ(SceneManagement::loadLastIndex(), 21);
}

TEST_F(LevelSceneTest, AdvancingStoresCounterPlusOneAndRetryingKeepsIt) {
    WriteLevels(10);
    WriteGame(10);
    SetCounter(10);
    ASSERT_TRUE(LoadScene("Game"));
    Frames(1);
    EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 10"});

    SceneManagement::Instance()->LoadNextScene();
    // The counter is stored during the call, but the scene changes only with the next frame. Here
    // 10 becomes 11, which loops to level 2.
    EXPECT_EQ(Prefs().GetInt("SceneSaved", 0), 11);
    EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 10"});  // until the next frame
    Frames(1);
    // The list holds just one name, so the reload also removed the old level's root.
    EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 2"});
    EXPECT_EQ(Label(), "Level 11");

    // Restarting picks the level from the unchanged counter 11 again, so level and label both
    // stay.
    SceneManagement::Instance()->RestartScene();
    Frames(1);
    EXPECT_EQ(Prefs().GetInt("SceneSaved", 0), 11);
    EXPECT_EQ(LevelRoots(), std::vector<std::string>{"Level 2"});
    EXPECT_EQ(Label(), "Level 11");
    EXPECT_EQ(AllLines(), 0);
}

}  // namespace
