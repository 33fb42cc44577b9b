// The game's level flow through the real program: a scripted run of the shipped scenes on a
// copy of the assets, with two extra buttons that declare the level won or lost, read back
// from the trace file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"

namespace {

namespace fs = std::filesystem;
using gamerun::Json;
using gamerun::SceneJson;
using gamerun::ScriptedRun;
using Events = std::vector<Json>;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A button in the bottom-left corner of the canvas that runs one GameManager operation.
SceneJson CornerButton(const std::string& name, int x, const std::string& operation) {
    return SceneJson::parse(R"({
        "name": ")" + name + R"(", "layer": "UI",
        "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [150, 150], "anchoredPosition": [)" +
                            std::to_string(x) + R"(, 0]}},
            {"type": "Image", "fields": {"sprite": "Sprites/Button.png"}},
            {"type": "Button", "fields": {"onClick": [{"target": {"ref": "gameManager"}, "operation": ")" +
                            operation + R"("}]}}
        ]})");
}

class GameRunTest : public ::testing::Test {
protected:
    GameRunTest() {
        folders.EditScene("Game", [](SceneJson& scene) {
            SceneJson& canvas = (*ScriptedRun::FindObject(scene, "Canvas"))["children"];
            canvas.push_back(CornerButton("WinButton", 0, "Win"));
            canvas.push_back(CornerButton("LoseButton", 200, "Fail"));
        });
    }

    // Runs the program for `frames` frames with `script`; returns the trace lines.
    std::vector<Json> Run(const std::string& name, const std::string& script, int frames) {
        const fs::path input = folders.Folder() / (name + ".txt");
        const fs::path trace = folders.Folder() / (name + ".jsonl");
        const fs::path err = folders.Folder() / (name + ".err");
        std::ofstream(input) << script;
        const std::string command =
            Quote(DOCKYARD_BINARY) + " --headless --frames " + std::to_string(frames) +
            " --assets " + Quote(folders.Assets().string()) + " --prefs " +
            Quote(folders.PrefsFolder().string()) + " --input " + Quote(input.string()) +
            " --trace " + Quote(trace.string()) + " 2>" + Quote(err.string());
        const int status = std::system(command.c_str());
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::vector<Json> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }

    static Events Flow(const std::vector<Json>& lines) {
        Events out;
        for (const Json& line : lines)
            for (const char* event :
                 {"status", "panel", "sound", "analytics", "level_event", "pref", "scene"})
                if (line["event"] == event) out.push_back(ScriptedRun::Bare(line));
        return out;
    }

    static std::int64_t FrameOf(const std::vector<Json>& lines, const Json& bare, int nth = 0) {
        for (const Json& line : lines)
            if (ScriptedRun::Bare(line) == bare && nth-- == 0) return line["frame"];
        return -1;
    }

    ScriptedRun folders;  // only its folders: the program runs on them
};

// The first launch's lesson at a scene start: it runs (again) until the player completes it; a
// store with progress but the lesson not done skips it there; once done it stays off.
enum class Lesson { Runs, SkippedHere, Done };

Events SceneStart(int coins = 0, Lesson lesson = Lesson::Runs) {
    Events out = {{{"event", "scene"}, {"name", "Game"}}};
    if (lesson == Lesson::SkippedHere)
        out.push_back({{"event", "pref"}, {"key", "vk_tutorialManagerCompleted_"}, {"value", 1}});
    out.push_back({{"event", "pref"}, {"key", "coin"}, {"value", coins}});
    out.push_back({{"event", "pref"}, {"key", "gem"}, {"value", 0}});
    if (lesson == Lesson::Runs)
        out.push_back({{"event", "pref"}, {"key", "vk_savedTutorialIndex_"}, {"value", 0}});
    return out;
}

Events PlayStarted(int counter) {
    return {{{"event", "status"}, {"value", "Playing"}},
            {{"event", "panel"}, {"name", "MenuPanel"}, {"active", false}},
            {{"event", "panel"}, {"name", "GamePanel"}, {"active", true}},
            {{"event", "level_event"}, {"kind", "started"}, {"level", counter}},
            {{"event", "analytics"},
             {"status", "start"},
             {"name", "Level_" + std::to_string(counter)}}};
}

// A reload by Next or Retry: play starts in the scene's own start pass, before the balances.
Events Reloaded(int counter, int coins, Lesson lesson) {
    const Events start = SceneStart(coins, lesson);
    Events out = {start[0]};
    for (const Json& e : PlayStarted(counter)) out.push_back(e);
    out.insert(out.end(), start.begin() + 1, start.end());
    return out;
}

Events Join(std::initializer_list<Events> parts) {
    Events out;
    for (const Events& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(GameRunTest, WinNextPlayLoseRetryAndTheCounterInTheNextRun) {
    const std::vector<Json> lines = Run("first",
                                        "0.25 click PlayButton\n"
                                        "0.5 click WinButton\n"
                                        "1 click NextButton\n"
                                        "2 click LoseButton\n"
                                        "2.5 click RetryButton\n",
                                        180);
    const Events won = {
        {{"event", "status"}, {"value", "Win"}},
        {{"event", "panel"}, {"name", "WinPanel"}, {"active", true}},
        // With no passenger on its way the panel shows at once, celebrating; no drag on the
        // empty board: three stars and their coins.
        {{"event", "sound"}, {"clip", "Celebrate"}, {"volume", 1.0}, {"pitch", 1.0}},
        {{"event", "pref"}, {"key", "stars_1"}, {"value", 3}},
        {{"event", "pref"}, {"key", "coin"}, {"value", 30}},
        {{"event", "sound"}, {"clip", "Win"}, {"volume", 1.0}, {"pitch", 1.0}},
        // The next level's counter is kept at the win; Next only reports and loads.
        {{"event", "pref"}, {"key", "SceneSaved"}, {"value", 2}},
        {{"event", "level_event"}, {"kind", "completed"}, {"level", 1}},
        {{"event", "analytics"}, {"status", "complete"}, {"name", "Level_1"}}};
    const Events lost = {{{"event", "status"}, {"value", "GameOver"}},
                         {{"event", "panel"}, {"name", "LosePanel"}, {"active", true}},
                         {{"event", "analytics"}, {"status", "fail"}, {"name", "Level_2"}},
                         {{"event", "level_event"}, {"kind", "failed"}, {"level", 2}}};
    EXPECT_EQ(Flow(lines), Join({{{{"event", "scene"}, {"name", "Boot"}}},
                                 SceneStart(),
                                 PlayStarted(1),
                                 won,
                                 // Next and Retry play at once: the scene's start plays.
                                 // Won without a drag on the empty board, level 1's lesson
                                 // is still open: past level 1 it is skipped.
                                 Reloaded(2, 30, Lesson::SkippedHere),
                                 lost,
                                 Reloaded(2, 30, Lesson::Done)}));
    const Json game = {{"event", "scene"}, {"name", "Game"}};
    // A load requested in one frame happens in the next, and its events carry that frame.
    EXPECT_EQ(FrameOf(lines, game, 0), 2);
    EXPECT_EQ(FrameOf(lines, won[0]), 30);
    EXPECT_EQ(FrameOf(lines, won[6]), 30);
    EXPECT_EQ(FrameOf(lines, won[7]), 60);
    EXPECT_EQ(FrameOf(lines, game, 1), 61);
    EXPECT_EQ(FrameOf(lines, lost[3]), 150);
    EXPECT_EQ(FrameOf(lines, game, 2), 151);
    for (const Json& line : lines) {
        if (!gamerun::ScriptedRun::IsTutorialLog(line)) {
            EXPECT_NE(line["event"], "log") << line;
        }
    }

    // The counter lives in the store: the next launch plays on from level 2.
    const std::vector<Json> next = Run("second", "0.25 click PlayButton\n", 30);
    EXPECT_EQ(Flow(next), Join({{{{"event", "scene"}, {"name", "Boot"}}},
                                SceneStart(30, Lesson::Done),
                                PlayStarted(2)}));
}

}  // namespace
