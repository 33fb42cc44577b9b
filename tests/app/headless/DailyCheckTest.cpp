// The daily level of three dates through the level checker, as the only level of a copy of
// the game: the game loads its file, plays its solution to a win, and finds its countdown at
// least the solution's play time plus 10 s per drag of par and 20 s.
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
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyMaker.h"
#include "platform/core/Calendar.h"

namespace {

namespace fs = std::filesystem;
using gamerun::SceneJson;
using gamerun::ScriptedRun;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class DailyCheckTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DailyCheckTest, TheCheckerWinsItInTheGameWithinItsCountdown) {
    const int day = platform::Calendar::DayFromText(GetParam()).value_or(0);
    const std::optional<dockyard::DailyPuzzle> puzzle = dockyard::DailyMaker::Make(day);
    ASSERT_TRUE(puzzle);
    ScriptedRun folders(/*authoredLevels=*/true);
    folders.EditScene("Game", [](SceneJson& scene) {
        std::function<void(SceneJson&)> walk = [&](SceneJson& o) {
            if (o.contains("components"))
                for (SceneJson& c : o["components"])
                    if (c.value("type", "") == "SceneManagement") c["fields"]["MaxLevel"] = 1;
            for (const char* list : {"objects", "children"})
                if (o.contains(list))
                    for (SceneJson& child : o[list]) walk(child);
        };
        walk(scene);
    });
    // The checker reads a level by its number: the file as the game makes it, named so, and
    // alone (it names any level file past MaxLevel); the shipped levels' kept lines go with them.
    const fs::path levels = folders.Assets() / "Resources" / "LevelData";
    for (const fs::directory_entry& e :
         std::vector<fs::directory_entry>(fs::directory_iterator(levels), fs::directory_iterator()))
        if (e.path().filename().string().rfind("Level ", 0) == 0 ||
            e.path().filename() == "Lines.json")
            fs::remove(e.path());
    SceneJson level = SceneJson::parse(dockyard::DailyLevel::LevelText(day, *puzzle));
    level["root"]["name"] = "Level 1";
    std::ofstream(folders.Assets() / "Resources" / "LevelData" / "Level 1.json") << level.dump(1);

    const fs::path out = folders.Folder() / "out.txt";
    const std::string command = Quote(DOCKYARD_BINARY) + " --check-levels --assets " +
                                Quote(folders.Assets().string()) + " >" + Quote(out.string()) +
                                " 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    EXPECT_NE(text.str().find("Level 1: solvable, par " + std::to_string(puzzle->par) + " "),
              std::string::npos)
        << text.str();
    std::smatch m;
    const std::string s = text.str();
    ASSERT_TRUE(std::regex_search(
        s, m, std::regex(R"(solution plays in ([0-9.]+) s; LevelTime ([0-9.]+) s)")))
        << s;
    const double played = std::stod(m[1]), levelTime = std::stod(m[2]);
    EXPECT_EQ(levelTime, dockyard::DailyMaker::LevelTime(puzzle->model, puzzle->par));
    EXPECT_GE(levelTime, played + 10.0 * puzzle->par + 20.0) << s;
}

INSTANTIATE_TEST_SUITE_P(Dates, DailyCheckTest,
                         ::testing::Values("2027-01-03", "2027-06-15", "2028-02-29"));

}  // namespace
