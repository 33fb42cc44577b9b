// The level checker and the autoplayer through the real program: every shipped level passes
// the check and is won in order from a fresh preference folder; a level that cannot be solved
// is named and fails the command.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"

namespace {

namespace fs = std::filesystem;
using gamerun::SceneJson;
using gamerun::ScriptedRun;

struct Result {
    int code = -1;
    std::vector<std::string> lines;
    std::string err;
};

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Result RunProgram(const fs::path& folder, const std::string& arguments) {
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    const std::string command = Quote(DOCKYARD_BINARY) + " " + arguments + " >" +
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

TEST(LevelCommandsTest, CheckLevelsPassesEveryShippedLevel) {
    ScriptedRun folders(/*authoredLevels=*/true);
    const Result r = RunProgram(folders.Folder(), "--check-levels");
    ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
    const std::string text = Joined(r.lines);
    for (int n = 1; n <= 10; ++n) {
        const std::regex head("(^|\n)Level " + std::to_string(n) + ": solvable, par [1-9]");
        EXPECT_TRUE(std::regex_search(text, head)) << n << "\n" << text;
    }
    // Per level: the seats line, and none of the faults the checker looks for.
    std::size_t seats = 0, noTiles = 0, noGates = 0;
    for (const std::string& l : r.lines) {
        seats += l.rfind("  passengers/seats:", 0) == 0;
        noTiles += l == "  tiles on no cell: none";
        noGates += l == "  gates facing off the board: none";
    }
    EXPECT_EQ(seats, 10u);
    EXPECT_EQ(noTiles, 10u);
    EXPECT_EQ(noGates, 10u);
    EXPECT_EQ(r.lines.back(), "all 10 levels pass");
}

// Level 3 with one passenger more than its seats: named, and the command fails.
TEST(LevelCommandsTest, CheckLevelsNamesALevelThatCannotBeSolvedAndFails) {
    ScriptedRun folders(/*authoredLevels=*/true);
    const fs::path file = folders.Assets() / "Resources" / "LevelData" / "Level 3.json";
    SceneJson level;
    {
        std::ifstream in(file);
        level = SceneJson::parse(in);
    }
    // Every boat loses its last seat.
    std::function<void(SceneJson&)> walk = [&](SceneJson& o) {
        if (o.contains("components"))
            for (SceneJson& c : o["components"])
                if (c.value("type", "") == "ItemMover") c["fields"]["seatPoses"].erase(0);
        if (o.contains("children"))
            for (SceneJson& child : o["children"]) walk(child);
    };
    walk(level["root"]);
    std::ofstream(file) << level.dump(2);
    const Result r =
        RunProgram(folders.Folder(), "--check-levels --assets " + Quote(folders.Assets().string()));
    EXPECT_EQ(r.code, 1) << Joined(r.lines);
    const std::string text = Joined(r.lines);
    EXPECT_NE(text.find("Level 3: NOT SOLVABLE"), std::string::npos) << text;
    EXPECT_NE(text.find("Level 2: solvable"), std::string::npos) << text;
    EXPECT_EQ(r.lines.back(), "levels that fail the check: Level 3") << text;
}

TEST(LevelCommandsTest, AutoplayFromAFreshFolderWinsLevelsOneToTenInOrder) {
    ScriptedRun folders(/*authoredLevels=*/true);
    const fs::path prefs = folders.Folder() / "fresh";
    const Result r = RunProgram(folders.Folder(), "--autoplay --prefs " + Quote(prefs.string()));
    ASSERT_EQ(r.code, 0) << Joined(r.lines) << r.err;
    ASSERT_EQ(r.lines.size(), 10u) << Joined(r.lines);
    const std::regex line(R"(Level (\d+): moves (\d+), par (\d+), (\d+\.\d\d) s)");
    for (int n = 1; n <= 10; ++n) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.lines[std::size_t(n - 1)], m, line))
            << r.lines[std::size_t(n - 1)];
        EXPECT_EQ(std::stoi(m[1]), n);
        EXPECT_EQ(m[2], m[3]);  // the solution played is one of the fewest moves
        EXPECT_GT(std::stod(m[4]), 1.0);
    }
    // The game itself counted the levels: each NextButton stored the next one.
    std::ifstream stored(prefs / "prefs.json");
    std::stringstream text;
    text << stored.rdbuf();
    EXPECT_NE(text.str().find("\"SceneSaved\": 10"), std::string::npos) << text.str();
}

TEST(LevelCommandsTest, TheCommandsTakeNoRunOptions) {
    ScriptedRun folders;
    for (const char* args :
         {"--check-levels --autoplay", "--autoplay --seconds 3", "--check-levels --input x.txt"}) {
        const Result r = RunProgram(folders.Folder(), args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("dockyard: --"), std::string::npos) << r.err;
    }
}

}  // namespace
