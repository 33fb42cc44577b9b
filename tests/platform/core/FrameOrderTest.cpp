/*
 * A component's update asks for a scene load in frame 3; the load callback empties the scene and
 * puts a new component in it at frame 4, and that component starts within the same frame. The
 * starts and the load go through one lambda that writes to the journal and to the trace, so the
 * clock is checked twice, once by each record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FrameFixture.h"
#include "platform/TraceCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace {

using frame_test::Hooks;
using frame_test::Lines;

class FrameOrderTest : public frame_test::FrameFixture {};

// A frame begins with its clock: the scene load and the start pass of a frame read that
// frame's number, time and delta, as its update pass does.
TEST_F(FrameOrderTest, TheLoadAndTheStartPassSeeTheirOwnFramesClock) {
    trace_test::TraceCapture trace(&engine->GetClock());
    auto noteClock = [&](const std::string& what) {
        journal.Note(what);
        EXPECT_FLOAT_EQ(engine->GetClock().DeltaTime(), static_cast<float>(Step())) << what;
        platform::Trace::Event(what);
    };
    Hooks& first = AddHooks("First");
    first.onStart = [&](Hooks&) { noteClock("first start"); };
    first.onUpdate = [&](Hooks&) {
        if (Frame() != 3) return;
        engine->RequestSceneLoad([&](platform::Scene& scene) {
            noteClock("load");
            scene.Clear();
            Hooks& loaded = *scene.CreateObject("Loaded").AddComponent<Hooks>();
            loaded.onStart = [&](Hooks&) { noteClock("loaded start"); };
        });
    };
    RunTo(5);
    EXPECT_EQ(journal.lines, (Lines{"first start@1", "load@4", "loaded start@4"}));
    EXPECT_EQ(journal.times, (std::vector<double>{1 * Step(), 4 * Step(), 4 * Step()}));

    std::vector<std::pair<std::string, std::int64_t>> frames;
    for (const auto& line : trace.Lines()) {
        frames.emplace_back(line["event"].get<std::string>(), line["frame"].get<std::int64_t>());
        // Every trace line must give its own frame's time, so the load at frame 4 reads 4 *
        // Step(); the tolerance takes up rounding in the double arithmetic.
        EXPECT_NEAR(line["time"].get<double>(), line["frame"].get<double>() * Step(), 1e-9);
    }
    EXPECT_EQ(frames, (std::vector<std::pair<std::string, std::int64_t>>{
                          {"first start", 1}, {"load", 4}, {"loaded start", 4}}));
}

}  // namespace
