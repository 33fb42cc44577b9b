// The level checker and the autoplayer through the real program: every shipped level passes
// the check with its measures, and the levels together climb as they should; each thing the
// checker refuses is named on a level edited to show it; autoplay wins every level in order
// from a fresh preference folder, and from one that holds progress it starts where the player
// stands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Sanitized.h"
#include "game/ScriptedRun.h"

namespace {

namespace fs = std::filesystem;
using gamerun::SceneJson;
using gamerun::ScriptedRun;

// The outcome of one program run, with the output split into lines so that tests can match a line
// on its own. A code of -1 stands for a run that gave no exit status.
struct Result {
    int code = -1;
    std::vector<std::string> lines;
    std::string err;
};

// Wraps the text in single quotes, inside which the shell takes every other character literally. A
// quote in the text closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// `environment`: words before the program, for `env`.
Result RunProgram(const fs::path& folder, const std::string& arguments,
                  const std::string& environment = "") {
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") +
                                Quote(DOCKYARD_BINARY) + " " + arguments + " >" +
                                Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(command.c_str());
    Result r;
    r.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    std::ifstream e(err);
    std::stringstream text;
    text << e.rdbuf();
    r.err = text.str();
    return r;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Takes the number from the scene's text with a pattern instead of parsing the JSON, so the
// spacing "MaxLevel": 40 matters. Without a match the expectation fails and 0 is returned.
int ShippedLevelCount() {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Scenes/Game.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex(R"("MaxLevel": (\d+))")));
    return m.empty() ? 0 : std::stoi(m[1]);
}

// Per level, what the checker printed of it.
struct Measures {
    // The starting values lie outside what the level test accepts for net par, board size and
    // playing time, so a level whose line was not matched fails there.
    int par = -1, netPar = -1, columns = 0, rows = 0;
    double greedy = -1, random = -1, play = -1, levelTime = -1;
};

TEST(LevelCommandsTest, CheckLevelsPassesEveryShippedLevelAndTheyClimbAsTheyShould) {
    // The checker's searches over every level take minutes in a sanitized debug build; the
    // normal build runs this test, and CI runs the checker itself on it as well.
    if (kSanitized) GTEST_SKIP() << "the shipped levels are checked by the normal build";
    ScriptedRun folders(/*authoredLevels=*/true);
    const Result r = RunProgram(folders.Folder(), "--check-levels");
    ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
    const int count = ShippedLevelCount();
    ASSERT_GE(count, 40);
    EXPECT_EQ(r.lines.back(), "all " + std::to_string(count) + " levels pass");

    const std::regex head(R"(Level (\d+): solvable, par (\d+) \((\d+) positions searched\))");
    const std::regex net(R"(  net par (\d+), optimal first drags (\d+))");
    const std::regex chances(
        R"(  win within (\d+) drags: greedy ([0-9.]+), random ([0-9.]+) \(2000 plays each\))");
    const std::regex play(R"(  solution plays in ([0-9.]+) s; LevelTime ([0-9.]+) s, .*)");
    std::map<int, Measures> levels;
    int at = 0;
    std::size_t noTiles = 0, noGates = 0, noneLeave = 0, signatures = 0, keptLines = 0;
    for (const std::string& l : r.lines) {
        std::smatch m;
        if (std::regex_match(l, m, head)) {
            at = std::stoi(m[1]);
            levels[at].par = std::stoi(m[2]);
        } else if (std::regex_match(l, m, net)) {
            levels[at].netPar = std::stoi(m[1]);
            EXPECT_GE(std::stoi(m[2]), 1) << l;
        } else if (std::regex_match(l, m, chances)) {
            EXPECT_EQ(std::stoi(m[1]), 2 * levels[at].par) << l;
            levels[at].greedy = std::stod(m[2]);
            levels[at].random = std::stod(m[3]);
        } else if (std::regex_match(l, m, play)) {
            levels[at].play = std::stod(m[1]);
            levels[at].levelTime = std::stod(m[2]);
        }
        noTiles += l == "  tiles on no cell: none";
        noGates += l == "  gates facing off the board: none";
        noneLeave += l == "  passengers that leave before the first drag: 0";
        keptLines += l == "  kept line: a win in par drags";
        signatures +=
            std::regex_match(l, std::regex(R"(  signature \d+x\d+( b\d+(g\d+)?:\d+)+ c\d+ r\d+)"));
        EXPECT_EQ(l.find("fails:"), std::string::npos) << l;
    }
    EXPECT_EQ(noTiles, std::size_t(count));
    EXPECT_EQ(noGates, std::size_t(count));
    EXPECT_EQ(noneLeave, std::size_t(count));
    EXPECT_EQ(signatures, std::size_t(count));
    EXPECT_EQ(keptLines, std::size_t(count));  // every level keeps its line, and it wins in par
    ASSERT_EQ(levels.size(), std::size_t(count)) << Joined(r.lines);
    // Each board's size, from its file.
    for (auto& [n, m] : levels) {
        std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Resources/LevelData/Level " +
                         std::to_string(n) + ".json");
        const gamerun::Json level = gamerun::Json::parse(in);
        for (const gamerun::Json& c : level["root"]["components"])
            if (c["type"] == "LevelProperties") {
                m.columns = c["fields"]["GridSize"][0];
                m.rows = c["fields"]["GridSize"][1];
            }
    }

    // The curve's own rules (relief in every block of ten, the depth at the end) are
    // tests/game/levels/LevelCurveTest's.
    for (const auto& [n, m] : levels) {
        SCOPED_TRACE("Level " + std::to_string(n));
        EXPECT_GE(m.netPar, 1);
        EXPECT_GE(m.columns, 4);
        EXPECT_LE(m.columns, 8);
        EXPECT_GE(m.rows, 4);
        EXPECT_LE(m.rows, 8);
        EXPECT_GT(m.play, 0);
        // A new player has 10 s a drag and 20 s beyond the solution's own time, and a minute
        // at least on the first three levels.
        EXPECT_GE(m.levelTime, m.play + 10 * m.par + 20);
        if (n <= 3) {
            EXPECT_GE(m.levelTime, 60);
        }
        if (n <= 3) {
            EXPECT_GE(m.levelTime, 60);
            EXPECT_EQ(m.par, 1);
        }
        // Past the twelve lessons, which teach one idea each, no level falls to a careless
        // player.
        if (n > 12) {
            EXPECT_LE(m.greedy, 0.2);
            EXPECT_LE(m.random, 0.05);
        }
    }
}

// A copy of the shipped levels, checked only up to `levels` (MaxLevel) to keep it short, with
// one level's file edited. The files past it are left out, and each level kept has time
// enough to think, so that only an edit makes a level fail.
class EditedLevels {
public:
    explicit EditedLevels(int levels) : folders_(/*authoredLevels=*/true) {
        const fs::path data = folders_.Assets() / "Resources" / "LevelData";
        for (int n = levels + 1; fs::exists(data / LevelFile(n)); ++n)
            fs::remove(data / LevelFile(n));
        for (int n = 1; n <= levels; ++n)
            Edit(n, [](SceneJson& root) {
                ScriptedRun::Fields(root, "LevelProperties")["LevelTime"] = kRoomyTime;
            });
        folders_.EditScene("Game", [&](SceneJson& scene) {
            std::function<void(SceneJson&)> walk = [&](SceneJson& o) {
                if (o.contains("components"))
                    for (SceneJson& c : o["components"])
                        if (c.value("type", "") == "SceneManagement")
                            c["fields"]["MaxLevel"] = levels;
                for (const char* list : {"objects", "children"})
                    if (o.contains(list))
                        for (SceneJson& child : o[list]) walk(child);
            };
            walk(scene);
        });
    }
    static constexpr int kRoomyTime = 600;
    static std::string LevelFile(int n) { return "Level " + std::to_string(n) + ".json"; }
    fs::path Data() const { return folders_.Assets() / "Resources" / "LevelData"; }
    // Each level's kept line, by level name; `edit` changes the whole document.
    void EditLines(const std::function<void(SceneJson&)>& edit) {
        const fs::path file = Data() / "Lines.json";
        SceneJson lines;
        {
            std::ifstream in(file);
            lines = SceneJson::parse(in);
        }
        edit(lines);
        std::ofstream(file) << lines.dump(1);
    }

    void Edit(int level, const std::function<void(SceneJson&)>& edit) {
        const fs::path file = Data() / LevelFile(level);
        SceneJson data;
        {
            std::ifstream in(file);
            data = SceneJson::parse(in);
        }
        edit(data["root"]);
        std::ofstream(file) << data.dump(2);
    }
    Result Run(const std::string& command, const std::string& environment = "") {
        return RunProgram(folders_.Folder(),
                          command + " --assets " + Quote(folders_.Assets().string()), environment);
    }
    fs::path Folder() const { return folders_.Folder(); }
    fs::path Assets() const { return folders_.Assets(); }

private:
    ScriptedRun folders_;
};

// Returns a reference into the given root, so assigning to a field changes the level that Edit
// will write.
SceneJson& LevelFields(SceneJson& root) {
    return ScriptedRun::Fields(root, "LevelProperties");
}

TEST(LevelCommandsTest, CheckLevelsNamesWhatItRefusesAndFailsTheLevel) {
    struct Case {
        const char* name;
        std::function<void(SceneJson&)> edit;
        std::string says;
    };
    const auto boat = [](SceneJson& root) -> SceneJson& {
        return *ScriptedRun::FindObject(root, "Red Boat");
    };
    const std::vector<Case> cases = {
        {"LevelTime too short for the solution",
         [](SceneJson& root) { LevelFields(root)["LevelTime"] = 5; },
         "  fails: LevelTime 5 s is shorter than the solution's "},
        {"stored par wrong", [](SceneJson& root) { LevelFields(root)["Par"] = 3; },
         "  fails: the stored Par 3 is not the solver's 1"},
        {"no LevelTime left", [](SceneJson& root) { LevelFields(root)["LevelTime"] = 0; },
         "  \"Level 2\": LevelTime 0 is outside 0 (excluded) to 3600"},
        {"LevelTime past int", [](SceneJson& root) { LevelFields(root)["LevelTime"] = 3e9; },
         "  \"Level 2\": LevelTime 3e+09 is outside 0 (excluded) to 3600"},
        {"board past the limit",
         [](SceneJson& root) {
             LevelFields(root)["GridSize"] = {1000, 1000};
         },
         "  \"Level 2\": GridSize 1000 x 1000 is outside 1 x 1 to 12 x 12"},
        {"camera far off", [](SceneJson& root) { LevelFields(root)["camPov"] = 1e38; },
         "  \"Level 2\": camPov 1e+38 is outside 0 (excluded) to 1000"},
        {"boat at 1e38",
         [&](SceneJson& root) {
             boat(root)["transform"]["position"] = {1e38, 0, 1};
         },
         "  \"Level 2\" > \"Red Boat\": position 1e+38 0 1 is outside -1000 to 1000"},
        {"collider of 1e38",
         [&](SceneJson& root) {
             for (SceneJson& c : boat(root)["components"])
                 if (c["type"] == "BoxCollider") c["fields"]["size"] = {1, 1, 1e38};
         },
         "  \"Level 2\" > \"Red Boat\": BoxCollider size 1 1 1e+38 is outside -1000 to 1000"},
        {"a boat without a gate",
         [&](SceneJson& root) {
             SceneJson* gate = ScriptedRun::FindObject(boat(root), "Gate Tile");
             ScriptedRun::Fields(*gate, "Item")["isDoorPart"] = false;
         },
         "  fails: block 1 \"Red Boat\" has no gate"},
        {"LevelTime under the first levels' floor",
         [](SceneJson& root) { LevelFields(root)["LevelTime"] = 59; },
         "  fails: LevelTime 59 s is shorter than the 60 s of levels 1 to 3"},
        // Red at the front: the red gate is open from the start, so a red passenger boards
        // before the player has done anything; the blues wait for the drag.
        {"a passenger leaves before any drag",
         [](SceneJson& root) {
             for (SceneJson& o : root["children"]) {
                 const std::string name = o.value("name", "");
                 if (name.rfind("Passenger", 0) != 0) continue;
                 SceneJson& colour = ScriptedRun::Fields(o, "WaterDrop")["Color"];
                 if (o["transform"]["position"][2] == 5.4)
                     colour = "Red";
                 else if (name == "Passenger Red")
                     colour = "Blue";
             }
         },
         "  fails: 1 passenger sets off before any drag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedLevels levels(2);
        levels.Edit(2, c.edit);
        const Result r = levels.Run("--check-levels");
        const std::string text = Joined(r.lines);
        EXPECT_EQ(r.code, 1) << text << r.err;
        EXPECT_NE(text.find("\n" + c.says), std::string::npos) << text;
        EXPECT_NE(text.find("Level 1: solvable, par 1"), std::string::npos) << text;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), "levels that fail the check: Level 2") << text;
    }
}

// A level file the game cannot load is refused by the checker with the game's own words.
TEST(LevelCommandsTest, CheckLevelsRefusesALevelTheGameCannotLoadWithItsReason) {
    EditedLevels levels(2);
    levels.Edit(2, [](SceneJson& root) {
        ScriptedRun::Fields(*ScriptedRun::FindObject(root, "Red Boat"), "ItemMover")["ItemColor"] =
            5;
    });
    const Result r = levels.Run("--check-levels");
    const std::string text = Joined(r.lines);
    EXPECT_EQ(r.code, 1) << text << r.err;
    EXPECT_NE(text.find("Level 2: REFUSED (Resources/LevelData/Level 2.json)\n  "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Level 2.json at /root/children/"), std::string::npos) << text;
    EXPECT_NE(text.find("/ItemColor: expected a name (one of Default, Blue, Red"),
              std::string::npos)
        << text;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "levels that fail the check: Level 2") << text;
}

// Level 3 with one passenger more than its seats: named, and the command fails; of a refused
// level nothing is printed that was not read.
TEST(LevelCommandsTest, CheckLevelsNamesALevelThatCannotBeSolvedAndShowsOnlyWhatItRead) {
    EditedLevels levels(3);
    levels.Edit(3, [](SceneJson& root) {
        std::function<void(SceneJson&)> walk = [&](SceneJson& o) {
            if (o.contains("components"))
                for (SceneJson& c : o["components"])
                    if (c.value("type", "") == "ItemMover") c["fields"]["seatPoses"].erase(0);
            if (o.contains("children"))
                for (SceneJson& child : o["children"]) walk(child);
        };
        walk(root);
    });
    // 13 columns is one past the limit of 12, so level 2 is refused before it is solved while
    // level 3 is read and searched. One run thus shows both kinds of failure, and that the checker
    // goes on after the first.
    levels.Edit(2, [](SceneJson& root) { LevelFields(root)["GridSize"] = {13, 5}; });
    const Result r = levels.Run("--check-levels");
    EXPECT_EQ(r.code, 1) << Joined(r.lines);
    const std::string text = Joined(r.lines);
    EXPECT_NE(text.find("Level 3: NOT SOLVABLE"), std::string::npos) << text;
    EXPECT_NE(text.find("Level 1: solvable"), std::string::npos) << text;
    // The refused board: its head and why, nothing of passengers, tiles or gates.
    const std::size_t two = text.find(
        "Level 2: REFUSED (Resources/LevelData/Level 2.json)\n"
        "  \"Level 2\": GridSize 13 x 5 is outside 1 x 1 to 12 x 12\n"
        "Level 3:");
    EXPECT_NE(two, std::string::npos) << text;
    EXPECT_EQ(r.lines.back(), "levels that fail the check: Level 2, Level 3") << text;
}

// Per level, the solution's play time, the LevelTime and the time the checker wants.
struct Timing {
    int par = -1;
    double play = -1, levelTime = -1, wanted = -1;
};
std::map<int, Timing> Timings(const std::vector<std::string>& lines) {
    const std::regex head(R"(Level (\d+): solvable, par (\d+) .*)");
    const std::regex play(
        R"(  solution plays in ([0-9.]+) s; LevelTime ([0-9.]+) s, at least ([0-9.]+) s wanted .*)");
    std::map<int, Timing> out;
    int at = 0;
    for (const std::string& l : lines) {
        std::smatch m;
        if (std::regex_match(l, m, head)) {
            at = std::stoi(m[1]);
            out[at].par = std::stoi(m[2]);
        } else if (std::regex_match(l, m, play)) {
            out[at].play = std::stod(m[1]);
            out[at].levelTime = std::stod(m[2]);
            out[at].wanted = std::stod(m[3]);
        }
    }
    return out;
}

// The time to think: the solution's play time + 20 s + 10 s per drag of par, and 60 s at
// least on levels 1 to 3; a LevelTime a second short of it fails, one that covers it passes.
TEST(LevelCommandsTest, CheckLevelsWantsTimeToThinkOnEveryLevel) {
    std::map<int, Timing> roomy;
    {
        EditedLevels levels(4);
        const Result r = levels.Run("--check-levels");
        ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
        EXPECT_EQ(r.lines.back(), "all 4 levels pass");
        roomy = Timings(r.lines);
    }
    ASSERT_EQ(roomy.size(), 4u);
    for (const auto& [n, t] : roomy) {
        SCOPED_TRACE("Level " + std::to_string(n));
        ASSERT_GT(t.play, 0);
        const double model = t.play + 20 + 10 * t.par;
        EXPECT_NEAR(t.wanted, n <= 3 ? std::max(model, 60.0) : model, 0.006);
    }
    // Past level 3 the floor is gone: level 4's model asks for less than it.
    ASSERT_LT(roomy[4].wanted, 60);
    struct Case {
        int level;
        double levelTime;
        bool passes;
    };
    const double four = roomy[4].wanted;
    const std::vector<Case> cases = {
        {4, std::floor(four) - 1, false},
        {4, std::ceil(four), true},
        {2, 59, false},
        {2, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Level " + std::to_string(c.level) + ", LevelTime " +
                     std::to_string(c.levelTime));
        EditedLevels levels(4);
        levels.Edit(c.level,
                    [&](SceneJson& root) { LevelFields(root)["LevelTime"] = c.levelTime; });
        const Result r = levels.Run("--check-levels");
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(),
                  c.passes ? "all 4 levels pass"
                           : "levels that fail the check: Level " + std::to_string(c.level))
            << Joined(r.lines);
    }
}

// A level file the game never plays, past MaxLevel, is named and fails the check; files of
// other names are not levels.
TEST(LevelCommandsTest, CheckLevelsNamesLevelFilesPastMaxLevel) {
    EditedLevels levels(2);
    for (const char* extra :
         {"Level 7.json", "Level 12.json", "Level 3.json.orig", "Level 07.json"})
        fs::copy_file(levels.Data() / "Level 1.json", levels.Data() / extra);
    const Result r = levels.Run("--check-levels");
    EXPECT_EQ(r.code, 1) << Joined(r.lines);
    const std::string text = Joined(r.lines);
    EXPECT_NE(
        text.find("\nLevel 7: NOT PLAYED (Resources/LevelData/Level 7.json is past MaxLevel 2)\n"
                  "Level 12: NOT PLAYED (Resources/LevelData/Level 12.json is past "
                  "MaxLevel 2)\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("Level 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Level 07"), std::string::npos) << text;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "levels that fail the check: Level 7, Level 12");
}

TEST(LevelCommandsTest, AutoplayFromAFreshFolderWinsEveryLevelInOrderInParMoves) {
    if (kSanitized) GTEST_SKIP() << "autoplay of the shipped levels runs in the normal build";
    ScriptedRun folders(/*authoredLevels=*/true);
    const fs::path prefs = folders.Folder() / "fresh";
    const Result r = RunProgram(folders.Folder(), "--autoplay --prefs " + Quote(prefs.string()));
    ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
    const int count = ShippedLevelCount();
    ASSERT_EQ(r.lines.size(), std::size_t(count)) << Joined(r.lines);
    const std::regex line(R"(Level (\d+): moves (\d+), par (\d+), (\d+\.\d\d) s)");
    for (int n = 1; n <= count; ++n) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.lines[std::size_t(n - 1)], m, line))
            << r.lines[std::size_t(n - 1)];
        EXPECT_EQ(std::stoi(m[1]), n);
        EXPECT_EQ(m[2], m[3]);  // the solution played is one of the fewest moves
        EXPECT_GT(std::stod(m[4]), 1.0);
    }
    // The game itself counted the levels: each win stored the next one, the last one's too,
    // though its Next is never pressed.
    std::ifstream stored(prefs / "prefs.json");
    std::stringstream text;
    text << stored.rdbuf();
    // The last win stores the counter past the last level, as Next would.
    EXPECT_NE(text.str().find("\"SceneSaved\": " + std::to_string(count + 1)), std::string::npos)
        << text.str();
}

// On a copy of five levels, from a store at level 3: the last three levels, and no more.
TEST(LevelCommandsTest, AutoplayOnAFolderWithProgressStartsAtTheStoredLevel) {
    EditedLevels levels(5);
    const fs::path prefs = levels.Folder() / "played";
    fs::create_directories(prefs);
    const int first = 5 - 2;  // the last three levels
    std::ofstream(prefs / "prefs.json") << "{\"SceneSaved\": " << first << "}\n";
    const Result r = levels.Run("--autoplay --prefs " + Quote(prefs.string()));
    ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << Joined(r.lines);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(
            r.lines[std::size_t(k)].rfind("Level " + std::to_string(first + k) + ": moves", 0), 0u)
            << r.lines[std::size_t(k)];
}

// A level the solver refuses is failed with the reason, not as one without a solution.
TEST(LevelCommandsTest, AutoplaySaysWhyTheSolverGaveNoSolution) {
    EditedLevels levels(2);
    levels.Edit(2, [](SceneJson& root) {
        // The red boat onto the blue boat's first cell: its tile stays on no cell.
        (*ScriptedRun::FindObject(root, "Red Boat"))["transform"]["position"] = {2, 0, 2};
    });
    const Result r = levels.Run("--autoplay");
    EXPECT_EQ(r.code, 1) << Joined(r.lines) << r.err;
    // Level 1 is won and printed before level 2 fails, so both lines are there although the
    // command ends with 1.
    ASSERT_EQ(r.lines.size(), 2u) << Joined(r.lines);
    EXPECT_EQ(r.lines[0].rfind("Level 1: moves 1, par 1", 0), 0u) << r.lines[0];
    EXPECT_EQ(r.lines[1].rfind("Level 2: FAILED (the solver refused the level: ", 0), 0u)
        << r.lines[1];
    EXPECT_NE(r.lines[1].find("tiles share a cell with an obstacle or another tile"),
              std::string::npos)
        << r.lines[1];
}

// A piped run shows each level's line as it is won: the first arrives while the program is
// still playing the rest. On a copy of two levels, the second a deep one (level 36's board,
// over a second of play here), so that the program is still busy when level 1's line arrives.
TEST(LevelCommandsTest, AutoplayLinesReachAPipeOneAtATime) {
    if (kSanitized) GTEST_SKIP() << "autoplay of the deep levels runs in the normal build";
    EditedLevels levels(2);
    fs::copy_file(
        fs::path(DOCKYARD_SOURCE_DIR) / "assets/Resources/LevelData" / EditedLevels::LevelFile(36),
        levels.Data() / EditedLevels::LevelFile(2), fs::copy_options::overwrite_existing);
    const fs::path pid = levels.Folder() / "pid", seen = levels.Folder() / "seen";
    const std::string command =
        "{ " + Quote(DOCKYARD_BINARY) + " --autoplay --assets " + Quote(levels.Assets().string()) +
        " & echo $! >" + Quote(pid.string()) +
        "; wait; } | { IFS= read -r first; if kill -0 \"$(cat " + Quote(pid.string()) +
        ")\" 2>/dev/null; then echo running; else echo ended; fi >" + Quote(seen.string()) +
        "; echo \"$first\" >>" + Quote(seen.string()) + "; cat >/dev/null; }";
    ASSERT_EQ(std::system(("bash -c " + Quote(command)).c_str()), 0);
    std::ifstream in(seen);
    std::string state, first;
    std::getline(in, state);
    std::getline(in, first);
    EXPECT_EQ(state, "running");
    EXPECT_EQ(first.rfind("Level 1: moves 1, par 1", 0), 0u) << first;
}

// The terminal of a level run: one line per level on standard output and nothing of the log
// below a warning on standard error, whether autoplay was asked for or a plain start found no
// display; --verbose brings the info lines back. Level 10 is played alone: its solution drags
// past gates that no path reaches, which the game logs at info level.
TEST(LevelCommandsTest, LevelRunsPrintOneLinePerLevelAndInfoLinesOnlyWhenVerbose) {
    const std::string noDisplay =
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u " + std::string("DOCKYARD_NO_DISPLAY");
    struct Case {
        const char* name;
        std::string arguments;
        std::string environment;
        bool verbose;
        std::string firstErrLine;  // the one line standard error starts with, if any
    };
    const std::vector<Case> cases = {
        {"autoplay", "--autoplay", "", false, ""},
        {"autoplay verbose", "--autoplay --verbose", "", true, ""},
        {"plain start without a display", "", noDisplay, false,
         "dockyard: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), playing the "
         "levels headless"},
        {"plain start verbose", "--verbose", noDisplay, true,
         "dockyard: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), playing the "
         "levels headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedLevels levels(10);
        const fs::path prefs = levels.Folder() / "at ten";
        fs::create_directories(prefs);
        std::ofstream(prefs / "prefs.json")
            << R"({"SceneSaved": 10, "vk_tutorialManagerCompleted_": 1})"
            << "\n";
        const Result r =
            levels.Run(c.arguments + " --prefs " + Quote(prefs.string()), c.environment);
        ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
        ASSERT_EQ(r.lines.size(), 1u) << Joined(r.lines);
        EXPECT_EQ(r.lines[0].rfind("Level 10: moves ", 0), 0u) << r.lines[0];
        std::istringstream err(r.err);
        std::vector<std::string> errLines;
        for (std::string line; std::getline(err, line);) errLines.push_back(line);
        if (!c.firstErrLine.empty()) {
            ASSERT_FALSE(errLines.empty());
            EXPECT_EQ(errLines[0], c.firstErrLine);
            errLines.erase(errLines.begin());
        }
        if (c.verbose) {
            EXPECT_NE(r.err.find("[info] wau\n"), std::string::npos) << r.err;
            for (const std::string& line : errLines)
                EXPECT_EQ(line.rfind("[info] ", 0), 0u) << line;
        } else {
            EXPECT_TRUE(errLines.empty()) << r.err;
        }
    }
}

TEST(LevelCommandsTest, TheCommandsTakeNoRunOptions) {
    ScriptedRun folders;
    for (const char* args :
         {"--check-levels --autoplay", "--autoplay --seconds 3", "--check-levels --input x.txt"}) {
        const Result r = RunProgram(folders.Folder(), args);
        // 2 marks a command line that was turned down, apart from the 1 that failing levels give;
        // the reason is looked for in the error output.
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("dockyard: --"), std::string::npos) << r.err;
    }
}

// The line kept with each level is held to par: a drag that cannot be made, a line that does
// not win or one longer than par fails its level and says why; a level without one only says
// so; a file that cannot be read fails every level, naming the file and the place.
TEST(LevelCommandsTest, CheckLevelsHoldsEachKeptLineToPar) {
    EditedLevels levels(5);
    levels.EditLines([](SceneJson& lines) {
        lines["Level 2"] = SceneJson::parse(R"([[0, "+Z", 1]])");  // its boat lies along X
        lines["Level 3"] = SceneJson::parse(R"([[1, "-X", 1], [1, "+X", 1], [1, "-X", 1]])");
        lines["Level 4"] = SceneJson::parse(R"([[0, "+X", 1]])");  // par 2: one cell short
        lines.erase("Level 5");
    });
    const Result r = levels.Run("--check-levels");
    EXPECT_EQ(r.code, 1);
    const std::string out = Joined(r.lines);
    const std::string fault =
        "  fails: the kept line in Resources/LevelData/Lines.json is not a win in par drags: ";
    for (const std::string& says :
         {fault + "drag 1 cannot be made", fault + "it takes 3 drags, and par is 1",
          fault + "it does not seat every passenger", std::string("  kept line: none"),
          std::string("  kept line: a win in par drags")})
        EXPECT_NE(out.find(says + "\n"), std::string::npos) << says << "\n" << out;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "levels that fail the check: Level 2, Level 3, Level 4");

    struct Case {
        const char* name;
        const char* text;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"cut short", "{\"Level 1\": [[0, ", "/: parse error at line 1"},
        {"a wrong direction", R"({"Level 1": [[0, "+Y", 1]]})",
         R"("Level 1" drag 1: the direction is none of +X, -X, +Z, -Z)"},
        {"not a drag", R"({"Level 1": [[0, "+X", 1], 5]})",
         R"("Level 1" drag 2: not [block, direction, cells])"},
        {"no cells", R"({"Level 1": [[0, "+X", 0]]})",
         R"("Level 1" drag 1: the block or the cells are out of range)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(levels.Data() / "Lines.json") << c.text;
        const Result d = levels.Run("--check-levels");
        EXPECT_EQ(d.code, 1);
        const std::string text = Joined(d.lines);
        const std::string says =
            "  fails: the kept lines cannot be read: "
            "Resources/LevelData/Lines.json: " +
            c.says;
        std::size_t count = 0;
        for (std::size_t at = text.find(says); at != std::string::npos;
             at = text.find(says, at + 1))
            ++count;
        EXPECT_EQ(count, 5u) << text;  // every level
    }
}

// Autoplay plays a level's kept line once the model shows it wins in the stored par, and
// searches a level whose line does not, or all of them when the file cannot be read; it wins
// every level either way.
TEST(LevelCommandsTest, AutoplayPlaysTheKeptLinesAndSearchesWhereOneFails) {
    EditedLevels levels(3);
    levels.EditLines(
        [](SceneJson& lines) { lines["Level 2"] = SceneJson::parse(R"([[0, "+Z", 1]])"); });
    const auto wins = [](const Result& r) {
        ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
        ASSERT_EQ(r.lines.size(), 3u) << Joined(r.lines);
        const std::regex line(R"(Level (\d+): moves (\d+), par (\d+), (\d+\.\d\d) s)");
        for (const std::string& l : r.lines) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, line)) << l;
            EXPECT_EQ(m[2], m[3]) << l;
        }
    };
    const Result r = levels.Run("--autoplay --verbose");
    wins(r);
    for (const char* says :
         {"[info] Level 1: playing its kept line\n",
          "[info] Level 2: searched (the kept line is not a win in par drags: drag 1 cannot be "
          "made)\n",
          "[info] Level 3: playing its kept line\n"})
        EXPECT_NE(r.err.find(says), std::string::npos) << says << r.err;

    std::ofstream(levels.Data() / "Lines.json") << "[1, 2";
    const Result d = levels.Run("--autoplay");
    wins(d);
    EXPECT_EQ(d.err.rfind("dockyard: Resources/LevelData/Lines.json: /: parse error at line 1", 0),
              0u)
        << d.err;
    EXPECT_NE(d.err.find("; the levels are searched instead\n"), std::string::npos) << d.err;
}

}  // namespace
