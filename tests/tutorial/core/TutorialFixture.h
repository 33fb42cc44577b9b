// A harness for tutorial tests: the game fixture (fixed 1/60 s clock, own preference store and
// assets folder) with the tutorial classes registered, a compact way to write a tutorial scene
// file and load it, and a journal of the framework's events and messages with their frames.
//
//   Build({MakeManager({{"SaveTutorialProgress", true}},
//                  {MakeTutorial("T0", {MakeStage("S0", {{"StageEndTrigger", "ManualCall"}})})})});
//   Frames(1);                       // the start pass: tutorials registered, T0 started
//   EXPECT_EQ(Take(), (Lines{"T0 started"}));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/GameFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tutorial/Registration.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"

namespace tutorialtest {

using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

// A scene object carrying one component of `type` (with `fields`), and `children`.
inline Json Object(const std::string& name, const std::string& type, Json fields = nullptr,
                   std::vector<Json> children = {}) {
    if (fields.is_null()) fields = Json::object();
    Json o = {{"name", name},
              {"id", name},
              {"components", Json::array({{{"type", type}, {"fields", fields}}})}};
    if (!children.empty()) o["children"] = children;
    return o;
}

inline Json MakeStage(const std::string& name, Json fields = nullptr,
                      std::vector<Json> children = {}) {
    if (fields.is_null()) fields = Json::object();
    fields["TutorialStageName"] = name;
    return Object(name, "TutorialStage", std::move(fields), std::move(children));
}

inline Json MakeTutorial(const std::string& name, std::vector<Json> stages) {
    return Object(name, "Tutorial", {{"TutorialName", name}}, std::move(stages));
}

inline Json MakeManager(Json fields, std::vector<Json> tutorials) {
    return Object("Manager", "TutorialManager", std::move(fields), std::move(tutorials));
}

// An object with a presentation module, for a stage's MyModules.
inline Json MakeModule(const std::string& name) {
    return Object(name, "TutorialModule");
}

inline Json Ref(const std::string& id) {
    return {{"ref", id}};
}

class TutorialFixture : public gametest::GameFixture {
protected:
    TutorialFixture() {
        dockyard::RegisterTutorialComponents();
        sink_ = platform::Log::AddSink([this](const platform::LogLine& line) {
            const std::string plain = Plain(line.text);
            if (!plain.empty()) Note(plain);
        });
    }
    ~TutorialFixture() override { platform::Log::RemoveSink(sink_); }

    // Writes the objects as the scene "Tutorials", builds it (creation steps run now) and
    // starts watching every tutorial and stage in it.
    bool Build(std::vector<Json> objects) {
        folder.Write("Scenes/Tutorials.json", Json{{"objects", objects}}.dump(2));
        if (!LoadScene("Tutorials")) return false;
        Watch();
        return true;
    }

    dockyard::TutorialManager& Manager() { return *dockyard::TutorialManager::Instance; }

    template <class T>
    T& Get(const std::string& objectName) {
        platform::SceneObject* o = GetScene().FindByName(objectName);
        EXPECT_TRUE(o) << "no object " << objectName;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_TRUE(c) << objectName << " has no such component";
        return *c;
    }
    dockyard::TutorialStage& StageNamed(const std::string& name) {
        return Get<dockyard::TutorialStage>(name);
    }
    dockyard::Tutorial& TutorialNamed(const std::string& name) {
        return Get<dockyard::Tutorial>(name);
    }
    bool Shown(const std::string& module) { return GetScene().FindByName(module)->ActiveSelf(); }

    // Every event and framework message since the last Take, in order; framework messages
    // appear as their plain text ("Stage: S0 started").
    Lines Take() {
        Lines out;
        for (const auto& [what, frame] : std::exchange(journal_, {})) out.push_back(what);
        return out;
    }
    // The same as "what@frame", for tests of timing on the fixed clock.
    Lines TakeTimed() {
        Lines out;
        for (const auto& [what, frame] : std::exchange(journal_, {}))
            out.push_back(what + "@" + std::to_string(frame));
        return out;
    }

    // The message inside a framework log line, or "" for any other line.
    static std::string Plain(const std::string& text) {
        const std::string prefix = "<color=#9F7FFF>VELMORAK TUTORIAL SYSTEM:</color>\n<color=#";
        if (text.rfind(prefix, 0) != 0) return "";
        const std::size_t open = text.find('>', prefix.size());
        const std::size_t close = text.rfind("</color>");
        if (open == std::string::npos || close == std::string::npos || close < open) return "";
        return text.substr(open + 1, close - open - 1);
    }

    void Note(const std::string& what) { journal_.emplace_back(what, Frame()); }

    // Stored values of the framework's keys (with an empty save key).
    int Stored(const std::string& key, int missing = -1) { return Prefs().GetInt(key, missing); }

private:
    void Watch() {
        for (platform::SceneObject* root : GetScene().Roots()) {
            for (dockyard::TutorialManager* m :
                 root->GetComponentsInChildren<dockyard::TutorialManager>(true))
                m->OnAllTutorialsCompleted.AddListener([this] { Note("all done"); });
            for (dockyard::Tutorial* t : root->GetComponentsInChildren<dockyard::Tutorial>(true)) {
                const std::string name = t->TutorialName;
                t->OnThisTutorialStarted.AddListener([this, name] { Note(name + " started"); });
                t->OnThisTutorialCompleted.AddListener([this, name] { Note(name + " completed"); });
            }
            for (dockyard::TutorialStage* s :
                 root->GetComponentsInChildren<dockyard::TutorialStage>(true)) {
                const std::string name = s->TutorialStageName;
                s->OnStageStart.AddListener([this, name] { Note(name + " start"); });
                s->OnStageEnd.AddListener([this, name] { Note(name + " end"); });
            }
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> journal_;
    int sink_ = -1;
};

}  // namespace tutorialtest
