/*
 * Checks that a haptic request is recorded and traced whether or not haptics are enabled, and that
 * the output function is called only when they are. The one test switches haptics on and off over
 * four frames, then compares the record and the trace with the same table of steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameFixture.h"
#include "platform/TraceCapture.h"
#include "platform/media/Haptics.h"

namespace platform {
namespace {

class HapticsTest : public frame_test::FrameFixture {
protected:
    HapticsTest() { ResetHaptics(); }
    ~HapticsTest() override { ResetHaptics(); }

    // The haptics state is static and shared between tests. Resetting it before and after each one
    // also drops an output function that refers to locals of a finished test.
    static void ResetHaptics() {
        Haptics::SetEnabled(true);
        Haptics::SetOutput(nullptr);
        Haptics::ClearRecorded();
    }

    trace_test::TraceCapture trace{&engine->GetClock()};
};

TEST_F(HapticsTest, EveryRequestIsRecordedAndTracedAndOnlyUnmutedOnesReachTheOutput) {
    EXPECT_TRUE(Haptics::IsEnabled());
    int felt = 0;
    Haptics::SetOutput([&](HapticKind kind) {
        EXPECT_EQ(kind, HapticKind::Light);
        ++felt;
    });
    struct Step {
        bool enabled;
        int feltAfter;
    };
    // The second number is the running total of output calls: it stays at 1 through the two muted
    // steps and reaches 2 when haptics are on again.
    const Step steps[] = {{true, 1}, {false, 1}, {false, 1}, {true, 2}};
    std::vector<double> times;
    for (const Step& step : steps) {
        // One frame before each request gives every step its own time to compare with the record.
        Run(1);
        Haptics::SetEnabled(step.enabled);
        EXPECT_EQ(Haptics::IsEnabled(), step.enabled);
        Haptics::LightImpact();
        times.push_back(engine->GetClock().Time());
        EXPECT_EQ(felt, step.feltAfter);
    }

    const auto& recorded = Haptics::Recorded();
    auto lines = trace.Fields("haptic");
    ASSERT_EQ(recorded.size(), std::size(steps));
    ASSERT_EQ(lines.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        bool muted = !steps[i].enabled;
        EXPECT_EQ(recorded[i].kind, HapticKind::Light);
        EXPECT_EQ(recorded[i].muted, muted);
        EXPECT_EQ(recorded[i].time, times[i]);
        // The fields must match exactly, so an unmuted request may not carry a "muted" key, not
        // even as false.
        nlohmann::ordered_json expected = {{"kind", "light"}};
        if (muted) expected["muted"] = true;
        EXPECT_EQ(lines[i], expected);
    }
    // The first step ran one frame before its request, so the first trace line belongs to frame 1.
    EXPECT_EQ(trace.Lines()[0]["frame"], 1);
}

}  // namespace
}  // namespace platform
