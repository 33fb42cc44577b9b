// A harness for game-service tests: an engine on the fixed 1/60 s clock, a preference store
// and an assets folder of their own in a temporary directory, every engine and game component
// registered, and a fresh runtime (outside SDKs, audio and haptics recordings and switches,
// the once-per-run reports all at their start state).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/Registration.h"
#include "platform/AssetsFolder.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace gametest {

class GameFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60;

    GameFixture() {
        platform::Log::SetStderr(false);
        platform::RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        engine.GetClock().UseFixedStep(kStep);
        ReopenStore();
    }
    ~GameFixture() override {
        // The scene goes first: destruction steps may still reach the store or the assets.
        engine.GetScene().Clear();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(kStep);
    }
    std::int64_t Frame() { return engine.GetClock().Frame(); }
    double Time() { return engine.GetClock().Time(); }
    platform::Scene& GetScene() { return engine.GetScene(); }

    // The store as a new run of the game finds it: whatever reached the disk, nothing more.
    void ReopenStore() {
        platform::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        store = std::make_unique<platform::PreferenceStore>(folder.Outside() / "prefs");
        platform::PreferenceStore::SetCurrent(store.get());
    }
    platform::PreferenceStore& Prefs() { return *store; }

    // Game code loads from folder.Assets() from here on. Write the files first: templates
    // are read once and kept.
    platform::Resources& UseAssets() {
        if (!resources) {
            resources = std::make_unique<platform::Resources>(folder.Assets());
            platform::Resources::SetCurrent(resources.get());
        }
        return *resources;
    }
    // Builds the scene file Scenes/<name>.json into the live scene now (creation steps in file
    // order); a failure is a test failure.
    bool LoadScene(std::string_view name) {
        platform::SceneLoader loader(UseAssets());
        std::string error;
        bool ok = loader.LoadSceneInto(name, engine.GetScene(), error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    // An object that stays inactive until the test has set its components up.
    platform::SceneObject& CreateInactive(std::string name,
                                          platform::SceneObject* parent = nullptr) {
        platform::SceneObject& o = engine.GetScene().CreateObject(std::move(name), parent);
        o.SetActive(false);
        return o;
    }

    int LinesAt(platform::LogLevel level) const {
        int n = 0;
        for (const platform::LogLine& l : log.Lines()) n += l.level == level;
        return n;
    }
    int ErrorLines() const { return LinesAt(platform::LogLevel::Error); }
    int AllLines() const { return static_cast<int>(log.Lines().size()); }

    // First: reset again after everything below is gone.
    platform::FreshRuntime runtime;
    // Declared before the engine so that they outlive its shutdown.
    platform::LogCapture log;
    testing_assets::AssetsFolder folder;
    std::unique_ptr<platform::PreferenceStore> store;
    std::unique_ptr<platform::Resources> resources;
    platform::Engine engine;
};

}  // namespace gametest
