// An in-process headless run of the shipped game, set up as the runner does it: a temporary
// copy of the real assets (plus minimal level files), a temporary preference store, the fixed
// 1/60 s clock, a trace in a temporary file with the log written into it, the first scene
// "Boot" loaded, and an optional input script played into the input step.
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

#include "app/headless/InputScript.h"
#include "app/headless/InputScriptPlayer.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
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
        platform::Log::SetStderr(true);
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

    // Sets up the run and loads "Boot" (frame 0); the first Frames() step then starts it.
    void Start(const std::string& inputScript = "") {
        Stop();
        ++runs_;
        resources_ = std::make_unique<platform::Resources>(Assets());
        ASSERT_TRUE(resources_->SettingsError().empty()) << resources_->SettingsError();
        platform::Resources::SetCurrent(resources_.get());
        platform::RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        dockyard::RegisterTutorialComponents();
        platform::Random::Seed(0);
        platform::Services::Reset();
        // Process-wide switches and records: every run begins as a fresh program would.
        platform::Audio::SetPaused(false);
        platform::Audio::ClearRecorded();
        platform::Haptics::SetEnabled(true);
        platform::Haptics::ClearRecorded();
        platform::EventLog::Clear();

        engine_ = std::make_unique<platform::Engine>();
        engine_->GetClock().UseFixedStep(kStep);
        lines_.clear();
        OpenTrace();
        logSink_ = platform::Log::AddSink([](const platform::LogLine& line) {
            platform::Trace::Fields fields{{"level", platform::LogLevelName(line.level)},
                                           {"text", line.text}};
            if (!line.context.empty()) fields["context"] = line.context;
            platform::Trace::Event("log", fields);
        });
        prefs_ = std::make_unique<platform::PreferenceStore>(PrefsFolder());
        platform::PreferenceStore::SetCurrent(prefs_.get());

        std::string error;
        platform::SceneLoader loader(*resources_);
        ASSERT_TRUE(loader.LoadSceneInto("Boot", engine_->GetScene(), error)) << error;
        platform::Trace::Event("scene", {{"name", "Boot"}});

        if (!inputScript.empty()) {
            platform::InputScriptParse parsed =
                platform::InputScript::Parse(inputScript, "test script");
            ASSERT_TRUE(parsed.script) << parsed.error;
            player_.emplace(std::move(*parsed.script), "test script");
            engine_->onInput = [this] { player_->QueueDue(*engine_); };
        }
    }

    // Ends the run as the runner does; the folders stay for a later Start.
    void Stop() {
        if (!engine_) return;
        engine_->GetScene().Clear();
        ReadTrace();
        engine_->onInput = nullptr;
        player_.reset();
        engine_.reset();
        platform::PreferenceStore::SetCurrent(nullptr);
        prefs_.reset();
        platform::Resources::SetCurrent(nullptr);
        resources_.reset();
        platform::Log::RemoveSink(logSink_);
        platform::Trace::SetCurrent(nullptr, nullptr);
        platform::Audio::SetPaused(false);
        platform::Haptics::SetEnabled(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(kStep);
    }

    platform::Engine& Engine() { return *engine_; }
    platform::Scene& Scene() { return engine_->GetScene(); }
    platform::PreferenceStore& Prefs() { return *prefs_; }
    std::int64_t Frame() { return engine_->GetClock().Frame(); }

    // The component T on the scene object `name` (active or not), or nullptr.
    template <class T>
    T* Find(const std::string& name) {
        platform::SceneObject* o = Scene().FindByName(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Every trace line of this run so far (also after Stop, until the next Start).
    const std::vector<Json>& Lines() {
        if (engine_) {
            ReadTrace();
            OpenTrace();  // truncates: what was read stays in lines_
        }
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

    void ReadTrace() {
        trace_.Close();  // flushes
        std::ifstream in(TraceFile());
        for (std::string line; std::getline(in, line);) lines_.push_back(Json::parse(line));
    }

    void OpenTrace() {
        EXPECT_TRUE(trace_.Open(TraceFile().string()));
        platform::Trace::SetCurrent(&trace_, &engine_->GetClock());
    }

    std::filesystem::path folder_;
    int runs_ = 0;
    std::unique_ptr<platform::Resources> resources_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    std::unique_ptr<platform::Engine> engine_;
    std::optional<platform::InputScriptPlayer> player_;
    platform::Trace trace_;
    std::vector<Json> lines_;
    int logSink_ = -1;
};

}  // namespace gamerun
