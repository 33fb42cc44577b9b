#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/Runner.h"
#include "app/session/RunnerOptions.h"

namespace dockyard {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Args = std::vector<std::string>;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the real program in a fresh temporary folder, which also holds its preference store,
// so that nothing is written in the user's own folders.
class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        std::string pattern = (fs::temp_directory_path() / "dockyard-runner-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        fs::create_directory(Prefs());
    }
    ~RunnerTest() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path Dir() const { return dir_; }
    std::string Prefs() const { return (dir_ / "prefs").string(); }

    // `--prefs` comes first, so that a case that leaves the last option without a value
    // keeps it last.
    RunResult Run(const Args& args) {
        return RunCommand(ShellQuote(DOCKYARD_BINARY) + " --prefs " + ShellQuote(Prefs()), args);
    }

    // Without --prefs, with the per-user folder and the temporary folder inside the test's
    // own folder.
    RunResult RunWithoutPrefs(const Args& args) {
        fs::create_directories(Home());
        fs::create_directories(Temp());
        return RunCommand("env -u XDG_DATA_HOME HOME=" + ShellQuote(Home().string()) + " TMPDIR=" +
                              ShellQuote(Temp().string()) + " " + ShellQuote(DOCKYARD_BINARY),
                          args);
    }
    fs::path Home() const { return dir_ / "home"; }
    fs::path UserPrefs() const { return Home() / ".local" / "share" / "dockyard"; }
    fs::path Temp() const { return dir_ / "tmp"; }

    RunResult RunCommand(std::string command, const Args& args) {
        for (const std::string& a : args) command += " " + ShellQuote(a);
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
        RunResult r;
        int status = std::system(command.c_str());
        r.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }

    // A headless run of the demo scene that writes its trace to `name` in the temporary
    // folder.
    std::string Trace(const std::string& name, Args args) {
        const fs::path path = dir_ / name;
        args.insert(args.begin(), {"--headless", "--scene", "Demo", "--trace", path.string()});
        RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(path)) << path;
        return ReadFile(path);
    }

private:
    fs::path dir_;
};

std::vector<Json> ParseTrace(const std::string& text) {
    std::vector<Json> events;
    for (const std::string& line : SplitLines(text)) {
        Json j = Json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        if (!j.is_discarded()) events.push_back(std::move(j));
    }
    return events;
}

// The first log line whose text begins with `prefix`, or null.
const Json* FindLog(const std::vector<Json>& events, const std::string& prefix) {
    for (const Json& e : events)
        if (e.value("event", "") == "log" && e.value("text", "").rfind(prefix, 0) == 0) return &e;
    return nullptr;
}

std::int64_t LastFrame(const std::vector<Json>& events) {
    std::int64_t last = -1;
    for (const Json& e : events) last = std::max(last, e["frame"].get<std::int64_t>());
    return last;
}

struct WrongCommandLine {
    Args args;
    std::string names;  // the option the message must name
};

const std::vector<WrongCommandLine> kWrongCommandLines = {
    {{"--bogus"}, "--bogus"},
    {{"--headless", "-x"}, "-x"},
    {{"--fps"}, "--fps"},
    {{"--fps", "fast"}, "--fps"},
    {{"--fps", "30fps"}, "--fps"},
    {{"--fps", "0"}, "--fps"},
    {{"--size"}, "--size"},
    {{"--size", "1920"}, "--size"},
    {{"--size", "1920x"}, "--size"},
    {{"--size", "0x1080"}, "--size"},
    {{"--size", "9000x1080"}, "--size"},
    {{"--size", "wide"}, "--size"},
    {{"--fps", "-60"}, "--fps"},
    {{"--fps", "12.5"}, "--fps"},
    {{"--frames"}, "--frames"},
    {{"--frames", "-1"}, "--frames"},
    {{"--frames", "ten"}, "--frames"},
    {{"--seconds"}, "--seconds"},
    {{"--seconds", "nan"}, "--seconds"},
    {{"--seconds", "inf"}, "--seconds"},
    {{"--seconds", "-1"}, "--seconds"},
    {{"--seconds", ""}, "--seconds"},
    {{"--frames", "10", "--seconds", "1"}, "--frames"},
    {{"--seconds", "1", "--frames", "10"}, "--seconds"},
    {{"--seed", "seven"}, "--seed"},
    {{"--seed", "-7"}, "--seed"},
    {{"--trace", ""}, "--trace"},
    {{"--trace"}, "--trace"},
    {{"--prefs", ""}, "--prefs"},
    {{"--assets"}, "--assets"},
    {{"--scene", ""}, "--scene"},
    {{"--input"}, "--input"},
    {{"--screenshot"}, "--screenshot"},
    {{"--at", "1"}, "--at"},
    {{"--screenshot", "a.png", "--at", "soon"}, "--at"},
    {{"--screenshot", "a.png", "--at", "-1"}, "--at"},
    {{"--screenshot", "a.png", "--at", "1e17", "--fps", "10000"}, "--at"},
    {{"--seconds", "1", "--screenshot", "a.png", "--at", "1.5"}, "--at"},
    {{"--frames", "30", "--screenshot", "a.png", "--at", "0.6"}, "--at"},
};

std::string Describe(const Args& args) {
    std::string s;
    for (const std::string& a : args) s += "[" + a + "] ";
    return s;
}

TEST(RunnerOptionsTest, WrongCommandLinesGiveAMessageNamingTheOption) {
    for (const WrongCommandLine& c : kWrongCommandLines) {
        SCOPED_TRACE(Describe(c.args));
        ParseResult r = ParseRunnerOptions(c.args);
        EXPECT_FALSE(r.options.has_value());
        EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST(RunnerOptionsTest, ReadsEveryValue) {
    ParseResult r = ParseRunnerOptions({"--headless", "--fps", "30", "--frames", "0", "--seed",
                                        "18446744073709551615", "--prefs", "p", "--trace", "-"});
    ASSERT_TRUE(r.options.has_value()) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_FALSE(r.options->help);
    EXPECT_EQ(r.options->fps, 30);
    EXPECT_EQ(r.options->frames, 0);
    EXPECT_FALSE(r.options->seconds.has_value());
    EXPECT_EQ(r.options->seed, 18446744073709551615ull);
    EXPECT_EQ(r.options->prefsDir, "p");
    EXPECT_EQ(r.options->tracePath, "-");

    r = ParseRunnerOptions({"--seconds", "2.5"});
    ASSERT_TRUE(r.options.has_value()) << r.error;
    EXPECT_EQ(r.options->seconds, 2.5);
    EXPECT_FALSE(r.options->frames.has_value());
    EXPECT_EQ(r.options->fps, 60);
    EXPECT_FALSE(r.options->verbose);

    r = ParseRunnerOptions({"--autoplay", "--verbose"});
    ASSERT_TRUE(r.options.has_value()) << r.error;
    EXPECT_TRUE(r.options->verbose);
}

// A run longer than any frame count cannot be played: converting it to a frame count would
// overflow, and the run would silently play no frame at all.
TEST(RunnerOptionsTest, SecondsBeyondAnyFrameCountAreRefused) {
    for (const Args& args : {Args{"--seconds", "1e300"}, Args{"--seconds", "1e18"},
                             Args{"--seconds", "1e17", "--fps", "10000"}}) {
        SCOPED_TRACE(Describe(args));
        ParseResult r = ParseRunnerOptions(args);
        EXPECT_FALSE(r.options.has_value());
        EXPECT_NE(r.error.find("--seconds"), std::string::npos) << r.error;
    }
}

TEST_F(RunnerTest, WrongCommandLineExitsWithTwoAndOneMessage) {
    for (const WrongCommandLine& c : kWrongCommandLines) {
        SCOPED_TRACE(Describe(c.args));
        RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(RunnerTest, WrongCommandLineWritesNoTrace) {
    const fs::path trace = Dir() / "t.jsonl";
    RunResult r = Run({"--headless", "--trace", trace.string(), "--fps", "0"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(fs::exists(trace));
}

TEST_F(RunnerTest, TraceThatCannotBeWrittenExitsWithOneNamingTheFile) {
    const std::string trace = (Dir() / "no such folder" / "t.jsonl").string();
    RunResult r = Run({"--headless", "--frames", "5", "--trace", trace});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(trace), std::string::npos) << r.err;
}

// A full disk: the trace's writes fail, so the run must not end as if it had been written.
TEST_F(RunnerTest, TraceWriteFailureIsOneMessageAndANonZeroExit) {
    for (const std::string& trace : {std::string("/dev/full"), std::string("-")}) {
        SCOPED_TRACE(trace);
        // "-" goes to standard output, sent to /dev/full by the shell.
        std::string command = ShellQuote(DOCKYARD_BINARY) + " --prefs " + ShellQuote(Prefs()) +
                              " --headless --scene Demo --frames 120 --trace " + ShellQuote(trace) +
                              (trace == "-" ? " >/dev/full" : " >/dev/null") + " 2>" +
                              ShellQuote((Dir() / "err.txt").string());
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        std::string err = ReadFile(Dir() / "err.txt");
        // The demo's own log lines go to standard error too; the runner says one thing.
        int messages = 0;
        for (const std::string& line : SplitLines(err)) messages += line.rfind("dockyard:", 0) == 0;
        EXPECT_EQ(messages, 1) << err;
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        EXPECT_NE(err.find(trace == "-" ? "standard output" : "/dev/full"), std::string::npos)
            << err;
    }
}

struct StartFailure {
    Args args;
    int exitCode;
    std::vector<std::string> names;  // what the message must name
};

// A run that cannot start says why in one line and writes nothing else.
TEST_F(RunnerTest, StartFailuresGiveOneMessageAndTheirExitCode) {
    const fs::path assets = Dir() / "assets";
    fs::create_directories(assets / "Scenes");
    std::ofstream(assets / "Scenes" / "Broken.json") << R"({"objects": [{"name": 3}]})";
    std::ofstream(assets / "Scenes" / "Cut.json") << R"({"objects": [)";
    const fs::path script = Dir() / "input.txt";
    std::ofstream(script) << "# a comment\n\n0.5 pointer down 10 20\n1 jump\n";

    const std::vector<StartFailure> cases = {
        {{"--scene", "NoSuchScene"}, 1, {"Scenes/NoSuchScene.json"}},
        {{"--assets", (Dir() / "no assets").string()}, 1, {"no assets"}},
        {{"--assets", assets.string(), "--scene", "Broken"}, 1, {"Broken.json", "/objects/0/name"}},
        {{"--assets", assets.string(), "--scene", "Cut"}, 1, {"Cut.json", "line"}},
        {{"--scene", "Demo", "--input", script.string()}, 2, {"input.txt:4"}},
        {{"--scene", "Demo", "--input", (Dir() / "no script.txt").string()}, 2, {"no script.txt"}},
        // Only a regular file is a script: a folder is not an empty one, a device never ends.
        {{"--scene", "Demo", "--input", assets.string()},
         2,
         {assets.string(), "not a regular file"}},
        {{"--scene", "Demo", "--input", "/dev/zero"}, 2, {"/dev/zero", "not a regular file"}},
    };
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        Args args = c.args;
        args.insert(args.begin(), {"--headless", "--frames", "3"});
        RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
        for (const std::string& name : c.names)
            EXPECT_NE(r.err.find(name), std::string::npos) << name << " in " << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// What the first scene loads later (the game scene, then its level) failing to load fails the
// run too: exit 1, the failure's message last on stderr, the run played to its end.
TEST_F(RunnerTest, AGameSceneOrLevelThatFailsToLoadFailsTheRun) {
    struct Case {
        std::string broken;  // a file under the copied assets, cut short
        std::string names;
    };
    const std::vector<Case> cases = {
        {"Scenes/Game.json", "Game.json"},
        {"Resources/LevelData/Level 1.json", "Level 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        const fs::path assets = Dir() / "copied-assets";
        fs::remove_all(assets);
        fs::copy(fs::path(DOCKYARD_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
        std::ofstream(assets / c.broken, std::ios::trunc) << R"({"objects": [)";
        fs::remove_all(Prefs());
        fs::create_directory(Prefs());
        RunResult r = Run({"--headless", "--frames", "30", "--assets", assets.string()});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        std::vector<std::string> lines = SplitLines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("dockyard: ", 0), 0u) << lines.back();
        EXPECT_NE(lines.back().find(c.names), std::string::npos) << lines.back();
    }
    // The untouched assets still run clean.
    fs::remove_all(Prefs());
    fs::create_directory(Prefs());
    EXPECT_EQ(Run({"--headless", "--frames", "30"}).exitCode, 0);
}

// Every level the game refuses fails a headless run the same way, with the panel's words last:
// a board past the limit once exited 0, and a LevelTime of 0 said nothing at all.
TEST_F(RunnerTest, EveryRefusedLevelFailsTheRunWithItsReasonLast) {
    struct Case {
        std::string name;
        std::function<void(Json& fields)> edit;  // on level 1's LevelProperties fields
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"board 1000 x 1000",
         [](Json& f) {
             f["GridSize"] = {1000, 1000};
         },
         "GridSize 1000 x 1000 is outside 1 x 1 to 12 x 12"},
        {"LevelTime 0", [](Json& f) { f["LevelTime"] = 0; }, "LevelTime 0 is outside"},
        {"LevelTime -5", [](Json& f) { f["LevelTime"] = -5; }, "LevelTime -5 is outside"},
        {"LevelTime 3601", [](Json& f) { f["LevelTime"] = 3601; }, "LevelTime 3601 is outside"},
        {"wrong type", [](Json& f) { f["GridSize"] = "big"; }, "/GridSize: expected"},
    };
    const fs::path assets = Dir() / "copied-assets";
    fs::copy(fs::path(DOCKYARD_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const fs::path level = assets / "Resources" / "LevelData" / "Level 1.json";
    const std::string original = ReadFile(level);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json file = Json::parse(original);
        for (Json& component : file["root"]["components"])
            if (component["type"] == "LevelProperties") c.edit(component["fields"]);
        std::ofstream(level, std::ios::trunc) << file.dump();
        fs::remove_all(Prefs());
        fs::create_directory(Prefs());
        RunResult r = Run({"--headless", "--frames", "30", "--assets", assets.string()});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        std::vector<std::string> lines = SplitLines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("dockyard: Level 1 could not be loaded (", 0), 0u)
            << lines.back();
        EXPECT_NE(lines.back().find("Level 1.json"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
    }
}

TEST_F(RunnerTest, HelpPrintsUsageAndExitsWithZero) {
    RunResult r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("usage:", 0), 0u) << r.out;
    for (const char* option : {"--headless", "--fps", "--frames", "--seconds", "--seed", "--prefs",
                               "--trace", "--assets", "--scene", "--input", "--help"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_EQ(r.err, "");
}

TEST_F(RunnerTest, SameSeedGivesTheSameTrace) {
    const std::string a = Trace("a.jsonl", {"--seconds", "4", "--seed", "7"});
    const std::string b = Trace("b.jsonl", {"--seconds", "4", "--seed", "7"});
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(RunnerTest, TraceLinesAreEventsInFrameOrder) {
    const std::string text = Trace("a.jsonl", {"--seconds", "4", "--seed", "7"});
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    const std::vector<Json> events = ParseTrace(text);
    ASSERT_EQ(events.size(), SplitLines(text).size());

    std::int64_t previousFrame = 0;
    for (const Json& e : events) {
        SCOPED_TRACE(e.dump());
        ASSERT_TRUE(e.is_object());
        ASSERT_GE(e.size(), 3u);
        auto it = e.begin();
        EXPECT_EQ(it.key(), "frame");
        EXPECT_TRUE(it.value().is_number_integer());
        ++it;
        EXPECT_EQ(it.key(), "time");
        EXPECT_TRUE(it.value().is_number());
        ++it;
        EXPECT_EQ(it.key(), "event");
        EXPECT_TRUE(it.value().is_string());
        if (!e["frame"].is_number_integer() || !e["time"].is_number()) continue;
        const std::int64_t frame = e["frame"].get<std::int64_t>();
        EXPECT_GE(frame, previousFrame);
        previousFrame = frame;
        // The fixed clock: time is the frame count times the step.
        EXPECT_NEAR(e["time"].get<double>(), frame / 60.0, 1e-9);
        if (e["event"] == "log") {
            EXPECT_TRUE(e.contains("level") && e["level"].is_string());
            EXPECT_TRUE(e.contains("text") && e["text"].is_string());
        }
    }
    EXPECT_LE(LastFrame(events), 240);

    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["event"], "scene");
    EXPECT_EQ(events.front().value("name", ""), "Demo");
    const Json* sails = FindLog(events, "boat sails with wind ");
    ASSERT_NE(sails, nullptr);
    EXPECT_EQ((*sails)["level"], "info");
    // The delayed call is due 0.25 s after the boat's start step in frame 1.
    EXPECT_EQ((*sails)["frame"], 16);
    EXPECT_NE(FindLog(events, "boat is home at "), nullptr);
    EXPECT_NE(FindLog(events, "the buoy has sunk"), nullptr);
}

TEST_F(RunnerTest, DifferentSeedDrawsADifferentWind) {
    const std::vector<Json> seven = ParseTrace(Trace("a.jsonl", {"--seconds", "1", "--seed", "7"}));
    const std::vector<Json> eight = ParseTrace(Trace("b.jsonl", {"--seconds", "1", "--seed", "8"}));
    const Json* a = FindLog(seven, "boat sails with wind ");
    const Json* b = FindLog(eight, "boat sails with wind ");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE((*a)["text"], (*b)["text"]);
}

TEST_F(RunnerTest, TraceToStandardOutputMatchesTheFile) {
    const std::string file = Trace("a.jsonl", {"--seconds", "2", "--seed", "3"});
    RunResult r =
        Run({"--headless", "--scene", "Demo", "--seconds", "2", "--seed", "3", "--trace", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(r.out, file);
}

// The bell's second ring falls on a known frame: a run of exactly that many frames shows it,
// one frame fewer does not.
TEST_F(RunnerTest, FramesRunsExactlyThatManyFrames) {
    const std::vector<Json> full = ParseTrace(Trace("full.jsonl", {"--seconds", "2"}));
    const Json* ring = FindLog(full, "bell rings 2");
    ASSERT_NE(ring, nullptr);
    const std::int64_t n = (*ring)["frame"].get<std::int64_t>();
    ASSERT_EQ(n, 31);  // half a second at 60 frames per second after the first, in frame 1

    const std::vector<Json> exact =
        ParseTrace(Trace("exact.jsonl", {"--frames", std::to_string(n)}));
    EXPECT_NE(FindLog(exact, "bell rings 2"), nullptr);
    EXPECT_EQ(LastFrame(exact), n);

    const std::vector<Json> shorter =
        ParseTrace(Trace("shorter.jsonl", {"--frames", std::to_string(n - 1)}));
    EXPECT_EQ(FindLog(shorter, "bell rings 2"), nullptr);
    EXPECT_NE(FindLog(shorter, "bell rings 1"), nullptr);
    EXPECT_LE(LastFrame(shorter), n - 1);
}

TEST_F(RunnerTest, SecondsStopAtTheFirstFrameThatReachesThem) {
    // The second ring falls on frame 31 (time 0.5167).
    const std::vector<Json> more = ParseTrace(Trace("more.jsonl", {"--seconds", "0.51"}));
    EXPECT_NE(FindLog(more, "bell rings 2"), nullptr);
    EXPECT_EQ(LastFrame(more), 31);
    const std::vector<Json> less = ParseTrace(Trace("less.jsonl", {"--seconds", "0.501"}));
    EXPECT_NE(FindLog(less, "bell rings 2"), nullptr);
    const std::vector<Json> half = ParseTrace(Trace("half.jsonl", {"--seconds", "0.5"}));
    EXPECT_EQ(FindLog(half, "bell rings 2"), nullptr);
    EXPECT_LE(LastFrame(half), 30);
}

TEST_F(RunnerTest, FpsSetsTheFixedStep) {
    const std::vector<Json> events =
        ParseTrace(Trace("a.jsonl", {"--fps", "30", "--seconds", "1"}));
    ASSERT_FALSE(events.empty());
    for (const Json& e : events)
        EXPECT_NEAR(e["time"].get<double>(), e["frame"].get<std::int64_t>() / 30.0, 1e-9)
            << e.dump();
    const Json* ring = FindLog(events, "bell rings 2");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ((*ring)["frame"], 16);
    EXPECT_LE(LastFrame(events), 30);
}

// Without --prefs the same scene, input and seed give the same trace whatever the per-user
// store holds: the run plays on a fresh empty store in a temporary folder, removed at the end,
// and the per-user folder is left alone.
TEST_F(RunnerTest, WithoutPrefsARunStartsFromAFreshStoreAndLeavesNothingBehind) {
    fs::create_directories(UserPrefs());
    const std::string stored = "{\n  \"SceneSaved\": 3,\n  \"coin\": 500\n}\n";
    std::ofstream(UserPrefs() / "prefs.json") << stored;
    const Args args = {"--headless", "--seconds", "2"};

    const fs::path emptyStore = Dir() / "empty";
    fs::create_directories(emptyStore);
    const fs::path reference = Dir() / "reference.jsonl";
    RunResult r =
        RunCommand(ShellQuote(DOCKYARD_BINARY) + " --prefs " + ShellQuote(emptyStore.string()),
                   {"--headless", "--seconds", "2", "--trace", reference.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    for (const char* name : {"a.jsonl", "b.jsonl"}) {
        SCOPED_TRACE(name);
        Args withTrace = args;
        withTrace.insert(withTrace.end(), {"--trace", (Dir() / name).string()});
        r = RunWithoutPrefs(withTrace);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadFile(Dir() / name), ReadFile(reference));
        EXPECT_TRUE(fs::is_empty(Temp())) << "a temporary store was left behind";
    }
    // The game wrote its balances: into the temporary store, not the per-user one.
    EXPECT_NE(ReadFile(reference).find("\"event\":\"pref\""), std::string::npos);
    EXPECT_EQ(ReadFile(UserPrefs() / "prefs.json"), stored);
    EXPECT_FALSE(fs::exists(UserPrefs() / "events.log"));
}

// With --prefs the trace begins with what the store held at the start, one event per key in
// key order, so that the trace still tells everything the run depended on.
TEST_F(RunnerTest, WithPrefsTheTraceBeginsWithTheStoresStartingContents) {
    std::ofstream(fs::path(Prefs()) / "prefs.json") << R"({"zeta": -1, "alpha": 7})";
    const std::vector<Json> events = ParseTrace(Trace("a.jsonl", {"--frames", "1"}));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], Json::parse(R"({"frame": 0, "time": 0.0, "event": "pref_loaded",
                                         "key": "alpha", "value": 7})"));
    EXPECT_EQ(events[1], Json::parse(R"({"frame": 0, "time": 0.0, "event": "pref_loaded",
                                         "key": "zeta", "value": -1})"));
    EXPECT_EQ(events[2]["event"], "scene");
    for (std::size_t i = 2; i < events.size(); ++i) EXPECT_NE(events[i]["event"], "pref_loaded");
}

// Info lines reach standard error only with --verbose; the trace has them either way, the
// same byte for byte.
TEST_F(RunnerTest, InfoLogLinesGoToStandardErrorOnlyWhenVerbose) {
    RunResult quiet = Run({"--headless", "--scene", "Demo", "--frames", "1"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
    RunResult verbose = Run({"--headless", "--scene", "Demo", "--frames", "1", "--verbose"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("[info] bell rings 1"), std::string::npos) << verbose.err;
    EXPECT_EQ(verbose.out, "");

    const std::string plain = Trace("plain.jsonl", {"--frames", "120"});
    EXPECT_NE(FindLog(ParseTrace(plain), "bell rings 1"), nullptr);
    EXPECT_EQ(Trace("verbose.jsonl", {"--frames", "120", "--verbose"}), plain);
}

}  // namespace
}  // namespace dockyard
