// The window's frame pacing on a fake clock: each frame takes some work, then the pacer says how
// long to sleep; the frames started in a stretch of time give the rate.
#include <gtest/gtest.h>

#include <functional>

#include "app/window/FramePacer.h"

namespace {

using dockyard::FramePacer;

// Runs frames from time 0 to `seconds`: each works `work(frame)` seconds (the swap included),
// then sleeps what the pacer says. Returns the frames started in [from, seconds).
int FramesStarted(FramePacer& pacer, double from, double seconds,
                  const std::function<double(int)>& work, double* slept = nullptr) {
    double now = 0;
    int started = 0;
    for (int frame = 0; now < seconds; ++frame) {
        if (now >= from) ++started;
        now += work(frame);
        const double sleep = pacer.FrameDone(now);
        EXPECT_GE(sleep, 0);
        if (slept && now >= from) *slept += sleep;
        now += sleep;
    }
    return started;
}

TEST(FramePacerTest, CapsTheRateToTheDisplayAndSleepsTheRestWhenVsyncIsNotInEffect) {
    struct Case {
        const char* name;
        double refresh;
        int target;
        int expected;  // frames a second
    };
    const Case cases[] = {
        {"game above the display", 60, 300, 60},
        {"game below the display", 60, 30, 30},
        {"no game rate", 75, 0, 75},
        {"display rate unknown", 0, 300, 60},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.refresh, false);
        pacer.SetTargetFrameRate(c.target);
        double slept = 0;
        const int frames = FramesStarted(
            pacer, 1, 2, [](int) { return 0.002; }, &slept);
        EXPECT_NEAR(frames, c.expected, 1) << c.name;
        // Everything but the 2 ms of work is slept.
        EXPECT_NEAR(slept, 1 - frames * 0.002, 0.02) << c.name;
    }
}

TEST(FramePacerTest, WithVsyncTheSwapPacesAndOnlyAGameRateBelowTheDisplaysSleeps) {
    const double refresh = 1.0 / 60;
    // The swap blocks to the next refresh.
    auto vsynced = [&, now = 0.0](int) mutable {
        const double start = now;
        now = (static_cast<int>(now / refresh + 1e-9) + 1) * refresh;
        return now - start;
    };
    FramePacer fast(60, true);
    fast.SetTargetFrameRate(300);
    double slept = 0;
    EXPECT_NEAR(FramesStarted(fast, 1, 3, vsynced, &slept), 120, 1);
    EXPECT_EQ(slept, 0);
    EXPECT_TRUE(fast.VsyncInEffect());

    FramePacer slow(60, true);
    slow.SetTargetFrameRate(30);
    EXPECT_NEAR(FramesStarted(slow, 1, 3, vsynced), 60, 1);
    EXPECT_TRUE(slow.VsyncInEffect());
}

TEST(FramePacerTest, AcceptedVsyncThatDoesNotWaitIsFoundAndCapped) {
    FramePacer pacer(60, true);
    pacer.SetTargetFrameRate(300);
    // The driver said yes, but every swap returns at once: first the game's 300 fps, then the
    // display's 60 once enough fast frames have shown it.
    EXPECT_GE(FramesStarted(pacer, 0, 0.2, [](int) { return 0.001; }),
              FramePacer::kFastFramesForNoVsync);
    EXPECT_FALSE(pacer.VsyncInEffect());
    FramePacer later(60, true);
    later.SetTargetFrameRate(300);
    EXPECT_NEAR(FramesStarted(later, 1, 2, [](int) { return 0.001; }), 60, 1);
}

TEST(FramePacerTest, AFewQuickFramesUnderVsyncDoNotTurnItOff) {
    FramePacer pacer(60, true);
    pacer.SetTargetFrameRate(300);
    // Blocked swaps, with a quick frame every tenth (a compositor letting one through).
    FramesStarted(pacer, 0, 10, [](int frame) { return frame % 10 == 0 ? 0.001 : 1.0 / 60; });
    EXPECT_TRUE(pacer.VsyncInEffect());
}

TEST(FramePacerTest, AFrameThatRunsLongIsNotMadeUpWithABurst) {
    FramePacer pacer(60, false);
    // A 200 ms hitch at frame 30, then 2 ms frames: the frames after it still sleep.
    double now = 0;
    bool burst = false;
    for (int frame = 0; frame < 60; ++frame) {
        now += frame == 30 ? 0.2 : 0.002;
        const double sleep = pacer.FrameDone(now);
        if (frame > 31 && sleep < 0.01) burst = true;
        now += sleep;
    }
    EXPECT_FALSE(burst);
}

}  // namespace
