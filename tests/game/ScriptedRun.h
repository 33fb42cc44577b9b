// An in-process headless run of the shipped game through the runner's own RunSession: a
// temporary copy of the real assets (plus minimal level files), a preference store in a
// temporary folder, the fixed 1/60 s clock, a trace in a temporary file with the log written
// into it, the first scene "Boot" loaded, and an optional input script played into the input
// step.
//
//   ScriptedRun run;
//   run.Start("0.5 click PlayButton");
//   run.Frames(30);
//   for (const Json& e : run.Events("status")) ...
//
// Stop() ends a run the way the runner does; a later Start() begins a new run on the same
// assets and preference folders, as a second launch of the program would.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/session/RunSession.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"
#include "tutorial/Registration.h"

namespace gamerun {

// Trace lines compare as plain objects: key order does not matter.
using Json = nlohmann::json;
// Scene files keep their key order when edited.
using SceneJson = nlohmann::ordered_json;

class ScriptedRun {
public:
    static constexpr double kStep = 1.0 / 60;
    static constexpr int kLevelFiles = 3;

    // With `authoredLevels` the copy keeps the shipped levels; otherwise levels 1 to 3 are
    // replaced by an empty one-cell board, so that a run shows the services alone.
    explicit ScriptedRun(bool authoredLevels = false) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "dockyard-game-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        fs::copy(DOCKYARD_SOURCE_DIR "/assets", Assets(), fs::copy_options::recursive);
        for (int n = 1; n <= kLevelFiles && !authoredLevels; ++n) {
            const std::string name = "Level " + std::to_string(n);
            const SceneJson empty = SceneJson::parse(R"({"root": {"name": ")" + name + R"(",
                "id": "root", "components": [{"type": "LevelProperties", "fields": {
                "LevelTime": 600, "GridSize": [1, 1], "SpawnPoint": {"ref": "root"},
                "GridSpawnPoint": {"ref": "root"}}}]}})");
            WriteFile(Assets() / "Resources" / "LevelData" / (name + ".json"), empty.dump());
        }
        fs::create_directories(PrefsFolder());
        platform::Log::SetStderr(false);
    }

    ~ScriptedRun() {
        Stop();
        platform::Runtime::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    std::filesystem::path Assets() const { return folder_ / "assets"; }
    std::filesystem::path PrefsFolder() const { return folder_ / "prefs"; }
    std::filesystem::path Folder() const { return folder_; }

    // Rewrites a scene file of the copy (call before Start).
    void EditScene(const std::string& name, const std::function<void(SceneJson&)>& edit) const {
        const std::filesystem::path file = Assets() / "Scenes" / (name + ".json");
        std::ifstream in(file);
        SceneJson scene = SceneJson::parse(in);
        edit(scene);
        WriteFile(file, scene.dump(2));
    }

    // Writes the preference store a run starts from (call before Start).
    void SeedPrefs(const Json& values) const {
        WriteFile(PrefsFolder() / "prefs.json", values.dump());
    }
    // A player who has been through the tutorials: the first launch's focus mask, which takes
    // every press but Play's, does not show.
    void AsReturningPlayer() const { SeedPrefs({{"vk_tutorialManagerCompleted_", 1}}); }

    // Sets up the run and loads `scene` (frame 0); the first Frames() step then starts it.
    void Start(const std::string& inputScript = "", const std::string& scene = "Boot") {
        Stop();
        // Every run begins as a fresh program would: switches, records, services, reports.
        platform::Runtime::Reset();
        platform::Log::SetStderr(false);
        ++runs_;
        lines_.clear();
        readOffset_ = 0;

        dockyard::RunSessionOptions options;
        options.assets = Assets();
        options.prefsFolder = PrefsFolder();
        options.tracePath = TraceFile().string();
        options.scene = scene;
        options.seed = 0;
        options.fixedStep = kStep;
        session_ = std::make_unique<dockyard::RunSession>(options);
        ASSERT_TRUE(session_->Started()) << session_->Error();

        if (!inputScript.empty()) {
            platform::InputScriptParse parsed =
                platform::InputScript::Parse(inputScript, "test script");
            ASSERT_TRUE(parsed.script) << parsed.error;
            player_.emplace(std::move(*parsed.script), "test script");
            Engine().onInput = [this] { player_->QueueDue(Engine()); };
        }
    }

    // Ends the run as the runner does; the folders stay for a later Start.
    void Stop() {
        if (!session_) return;
        if (session_->Started()) Engine().onInput = nullptr;
        session_.reset();  // clears the scene, then closes the trace
        player_.reset();
        ReadTrace();
        // What the process held goes with it: a next Start finds a fresh program's state.
        platform::Runtime::Reset();
        platform::Log::SetStderr(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) session_->Step(kStep);
    }

    platform::Engine& Engine() { return session_->Engine(); }
    platform::Scene& Scene() { return Engine().GetScene(); }
    platform::PreferenceStore& Prefs() { return *platform::PreferenceStore::Current(); }
    std::int64_t Frame() { return Engine().GetClock().Frame(); }

    // The component T on the scene object `name` (active or not), or nullptr.
    template <class T>
    T* Find(const std::string& name) {
        platform::SceneObject* o = Scene().FindByName(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Every trace line of this run so far (also after Stop, until the next Start).
    const std::vector<Json>& Lines() {
        if (session_) ReadTrace();
        return lines_;
    }

    // The lines of one event, from line index `from` on, without "frame" and "time".
    std::vector<Json> Events(const std::string& event, std::size_t from = 0) {
        std::vector<Json> out;
        const std::vector<Json>& lines = Lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i]["event"] == event) out.push_back(Bare(lines[i]));
        return out;
    }

    // The lines from index `from` on whose event is one of `events`, without "frame" and
    // "time": the order in which several services spoke.
    std::vector<Json> EventsOf(const std::vector<std::string>& events, std::size_t from = 0) {
        std::vector<Json> out;
        const std::vector<Json>& lines = Lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            for (const std::string& event : events)
                if (lines[i]["event"] == event) out.push_back(Bare(lines[i]));
        return out;
    }

    // Whether a trace line is one of the tutorial framework's log lines (its debug mode is on
    // in the shipped scene), which tests of the game's own logging leave aside.
    static bool IsTutorialLog(const Json& line) {
        return line.value("event", "") == "log" &&
               line.value("text", "")
                       .rfind("<color=#9F7FFF>VELMORAK TUTORIAL SYSTEM:</color>", 0) == 0;
    }
    // The log lines from index `from` on, without the tutorial framework's.
    std::vector<Json> GameLogs(std::size_t from = 0) {
        std::vector<Json> out;
        for (const Json& line : Events("log", from))
            if (!IsTutorialLog(line)) out.push_back(line);
        return out;
    }

    // A mark to read only what follows: Events(name, run.Mark()).
    std::size_t Mark() { return Lines().size(); }

    // The object named `name` in a scene file's tree, or nullptr.
    static SceneJson* FindObject(SceneJson& scene, const std::string& name) {
        SceneJson* list = scene.contains("objects") ? &scene["objects"] : nullptr;
        if (!list && scene.contains("children")) list = &scene["children"];
        if (!list) return nullptr;
        for (SceneJson& o : *list) {
            if (o.value("name", "") == name) return &o;
            if (SceneJson* found = FindObject(o, name)) return found;
        }
        return nullptr;
    }

    // The fields of the first component of `type` on `object`.
    static SceneJson& Fields(SceneJson& object, const std::string& type) {
        for (SceneJson& c : object["components"])
            if (c.value("type", "") == type) return c["fields"];
        throw std::runtime_error("no component " + type + " on " + object.value("name", "?"));
    }

    static Json Bare(Json line) {
        line.erase("frame");
        line.erase("time");
        return line;
    }

private:
    static void WriteFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
    }

    std::filesystem::path TraceFile() const {
        return folder_ / ("trace-" + std::to_string(runs_) + ".jsonl");
    }

    // Reads the lines written since the last read. The session's trace is a C stream:
    // flushing every output stream makes what it wrote so far readable.
    void ReadTrace() {
        std::fflush(nullptr);
        std::ifstream in(TraceFile(), std::ios::binary);
        in.seekg(readOffset_);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t done = 0;
        for (std::size_t end; (end = text.find('\n', done)) != std::string::npos; done = end + 1)
            lines_.push_back(Json::parse(text.substr(done, end - done)));
        readOffset_ += static_cast<std::streamoff>(done);
    }

    std::filesystem::path folder_;
    int runs_ = 0;
    // Before the session: its engine's input hook plays the script.
    std::optional<platform::InputScriptPlayer> player_;
    std::unique_ptr<dockyard::RunSession> session_;
    std::vector<Json> lines_;
    std::streamoff readOffset_ = 0;
};

}  // namespace gamerun
