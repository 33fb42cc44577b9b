#include <gtest/gtest.h>

#include <vector>

#include "platform/render/ResolutionScale.h"

namespace {

using platform::ResolutionScale;

constexpr double kVsync = 1.0 / 60;

// Frames at `seconds` each for `windows` windows; the ratio after each window.
std::vector<double> RunWindows(ResolutionScale& scale, double seconds, int windows) {
    std::vector<double> ratios;
    for (int w = 0; w < windows; ++w) {
        for (int f = 0; f < 30; ++f) scale.AddFrame(seconds);
        ratios.push_back(scale.Ratio());
    }
    return ratios;
}

TEST(ResolutionScaleTest, SlowFramesStepDownToTheLowestRatioAndRoomStepsBackUp) {
    ResolutionScale scale;
    scale.SetDeviceRatio(3);
    EXPECT_EQ(scale.Ratio(), 3);
    // 3, 2.25, 1.6875, 1.265625, then 1 itself.
    ASSERT_EQ(scale.Levels(), 5);
    EXPECT_EQ(RunWindows(scale, 1.0 / 20, 6),
              (std::vector<double>{2.25, 1.6875, 1.265625, 1, 1, 1}));
    // Each step up after three windows that keep up, none undone.
    const std::vector<double> up = RunWindows(scale, kVsync, 12);
    EXPECT_EQ(up[1], 1);
    EXPECT_EQ(up[2], 1.265625);
    EXPECT_EQ(up[5], 1.6875);
    EXPECT_EQ(up[11], 3);
}

TEST(ResolutionScaleTest, OneSlowFrameOrAMiddlingRateMovesNothing) {
    ResolutionScale scale;
    scale.SetDeviceRatio(2);
    // A hitch of 100 ms in a window of vsync frames: the mean stays under the slow line.
    for (int w = 0; w < 4; ++w) {
        scale.AddFrame(0.1);
        for (int f = 0; f < 29; ++f) scale.AddFrame(kVsync);
    }
    EXPECT_EQ(scale.Level(), 0);
    // Between the thresholds (50 fps) after a step down: neither down nor up.
    RunWindows(scale, 1.0 / 30, 1);
    ASSERT_EQ(scale.Level(), 1);
    RunWindows(scale, 1.0 / 50, 20);
    EXPECT_EQ(scale.Level(), 1);
}

TEST(ResolutionScaleTest, AStepUpThatCannotHoldIsUndoneAndRetriedLessOften) {
    ResolutionScale scale;
    scale.SetDeviceRatio(2);
    RunWindows(scale, 1.0 / 30, 1);
    ASSERT_EQ(scale.Level(), 1);
    // A device that keeps up at the lower ratio only: vsync there, slow at the full one.
    std::vector<int> upsAt;
    for (int w = 0; w < 60; ++w) {
        const double interval = scale.Level() == 0 ? 1.0 / 30 : kVsync;
        const int before = scale.Level();
        for (int f = 0; f < 30; ++f) scale.AddFrame(interval);
        if (scale.Level() < before) upsAt.push_back(w);
    }
    // Tries after 3, 6, 12, 24 windows of room (each undone one window later).
    ASSERT_GE(upsAt.size(), 3u);
    EXPECT_EQ(upsAt[0], 2);
    EXPECT_EQ(upsAt[1] - upsAt[0], 1 + 6);
    EXPECT_EQ(upsAt[2] - upsAt[1], 1 + 12);
    EXPECT_EQ(scale.Level(), 1) << "ends undone, at the lower ratio";
}

TEST(ResolutionScaleTest, PausesAndANewDeviceRatioStartAfresh) {
    ResolutionScale scale;
    scale.SetDeviceRatio(2);
    // Slow frames split by a pause never fill a window together.
    for (int f = 0; f < 20; ++f) scale.AddFrame(1.0 / 20);
    scale.AddFrame(3.0);  // the page was hidden
    for (int f = 0; f < 20; ++f) scale.AddFrame(1.0 / 20);
    EXPECT_EQ(scale.Level(), 0);
    scale.Forget();
    for (int f = 0; f < 29; ++f) scale.AddFrame(1.0 / 20);
    EXPECT_EQ(scale.Level(), 0);
    scale.AddFrame(1.0 / 20);
    EXPECT_EQ(scale.Level(), 1);

    scale.SetDeviceRatio(1);
    EXPECT_EQ(scale.Levels(), 1);
    RunWindows(scale, 1.0 / 10, 3);
    EXPECT_EQ(scale.Ratio(), 1);  // nothing below the lowest ratio
}

}  // namespace
