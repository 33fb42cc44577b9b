// Helpers for tests that drive the engine frame by frame on the fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace frame_test {

using Lines = std::vector<std::string>;

// What happened, each entry tagged with the clock's frame ("resume@12").
struct Journal {
    const platform::Clock* clock = nullptr;
    Lines lines;
    std::vector<double> times;

    void Note(const std::string& what) {
        lines.push_back(what + "@" + std::to_string(clock->Frame()));
        times.push_back(clock->Time());
    }
    void Clear() {
        lines.clear();
        times.clear();
    }
};

// A component whose steps the test fills in.
class Hooks : public platform::Component {
public:
    using Step = std::function<void(Hooks&)>;
    Step onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

protected:
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override {
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

// Counts its own destruction: a routine's locals are destroyed when the routine ends.
struct DestructionProbe {
    int* count;
    explicit DestructionProbe(int* c) : count(c) {}
    DestructionProbe(const DestructionProbe&) = delete;
    DestructionProbe& operator=(const DestructionProbe&) = delete;
    ~DestructionProbe() { ++*count; }
};

// One engine on the fixed clock, with a journal and a log capture. Members that routines,
// hooks or probes point at are declared before the engine so they outlive its shutdown.
class FrameFixture : public ::testing::Test {
protected:
    FrameFixture() {
        platform::Log::SetStderr(false);
        Restart(60);
    }
    ~FrameFixture() override { engine.reset(); }

    // A fresh engine at `fps` frames per second, clock at frame 0.
    void Restart(double fps) {
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        step_ = 1.0 / fps;
        engine->GetClock().UseFixedStep(step_);
        journal.clock = &engine->GetClock();
        journal.Clear();
        log.Clear();
    }

    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(step_);
    }
    // Runs frames until the clock shows `frame`.
    void RunTo(std::int64_t frame) {
        while (Frame() < frame) engine->Step(step_);
    }
    std::int64_t Frame() const { return engine->GetClock().Frame(); }
    double Step() const { return step_; }

    platform::Scene& GetScene() { return engine->GetScene(); }
    platform::SceneObject& MakeObject(std::string name, platform::SceneObject* parent = nullptr) {
        return GetScene().CreateObject(std::move(name), parent);
    }
    Hooks& AddHooks(std::string name, platform::SceneObject* parent = nullptr) {
        return *MakeObject(std::move(name), parent).AddComponent<Hooks>();
    }

    int ErrorLines() const { return CountLevel(platform::LogLevel::Error); }
    int WarningLines() const { return CountLevel(platform::LogLevel::Warning); }

    // First: every test starts from a fresh process's state and leaves one behind.
    platform::FreshRuntime runtime;
    platform::LogCapture log;
    Journal journal;
    int destroyedLocals = 0;
    std::unique_ptr<platform::Engine> engine;

private:
    int CountLevel(platform::LogLevel level) const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.level == level;
        return n;
    }
    double step_ = 1.0 / 60;
};

// Same rotation: the rotated axes agree (a quaternion and its negation are one rotation).
inline void ExpectSameRotation(platform::Quat actual, platform::Quat expected,
                               float tolerance = 1e-5f) {
    using platform::Vec3;
    for (Vec3 axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
        Vec3 a = actual * axis, e = expected * axis;
        EXPECT_NEAR(a.x, e.x, tolerance);
        EXPECT_NEAR(a.y, e.y, tolerance);
        EXPECT_NEAR(a.z, e.z, tolerance);
    }
}

inline void ExpectNear(platform::Vec3 actual, platform::Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace frame_test
