// A small harness for scene tests: an engine on the fixed 1/60 s clock, a frame stepper, and a
// probe component that writes each lifecycle step as "Object.label.Step".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace enginetest {

using Events = std::vector<std::string>;

// Where probes write; null outside a test body, so that probes destroyed with the engine at
// tear-down neither record nor run hooks that may capture the test's locals.
inline Events* recording = nullptr;

inline void Record(std::string event) {
    if (recording) recording->push_back(std::move(event));
}

class Probe : public platform::Component {
public:
    using Hook = std::function<void(Probe&)>;

    // The creation step runs inside AddComponent, so the label is handed over beforehand.
    static inline std::string nextLabel;

    std::string label = std::exchange(nextLabel, std::string());
    Hook onCreate, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

    static void Describe(platform::ClassBuilder<Probe>& c) { c.Field("label", &Probe::label); }

protected:
    void OnCreate() override { Step("Create", onCreate); }
    void OnEnable() override { Step("Enable", onEnable); }
    void Start() override { Step("Start", onStart); }
    void Update() override { Step("Update", onUpdate); }
    void LateUpdate() override { Step("LateUpdate", onLateUpdate); }
    void OnDisable() override { Step("Disable", onDisable); }
    void OnDestroy() override { Step("Destroy", onDestroy); }

private:
    void Step(const char* step, const Hook& hook) {
        if (!recording) return;
        Record(Object().name + "." + label + "." + step);
        if (hook) hook(*this);
    }
};

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60;

    EngineFixture() {
        platform::Log::SetStderr(false);
        platform::ClassRegistry::Global().Register<Probe>("LifecycleProbe");
        engine.GetClock().UseFixedStep(kStep);
        recording = &events;
    }
    ~EngineFixture() override { recording = nullptr; }

    platform::Scene& scene() { return engine.GetScene(); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(kStep);
    }

    // Events recorded since the last call.
    Events Take() { return std::exchange(events, Events()); }

    // Steps one frame and returns what was recorded since the last Take, that frame included.
    Events Frame() {
        Frames(1);
        return Take();
    }

    Probe& AddProbe(platform::SceneObject& object, std::string label) {
        Probe::nextLabel = std::move(label);
        return *object.AddComponent<Probe>();
    }

    // An object that is inactive from the start, so components can be set up before any step.
    platform::SceneObject& CreateInactive(std::string name,
                                          platform::SceneObject* parent = nullptr) {
        platform::SceneObject& o = scene().CreateObject(std::move(name), parent);
        o.SetActive(false);
        return o;
    }

    // First: every test starts from a fresh process's state and leaves one behind.
    platform::FreshRuntime runtime;
    // Declared before the engine: the engine's tear-down may still log.
    Events events;
    platform::LogCapture log;
    platform::Engine engine;
};

}  // namespace enginetest
