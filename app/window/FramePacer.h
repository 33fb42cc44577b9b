// When the window's next frame may start. The game asks for a frame rate (often above the
// display's); with vsync in effect the swap already waits for the display, without it (a
// virtual display, some desktops) nothing would, and the loop would draw frames nobody sees.
// So without vsync the frame rate is capped to the display's refresh rate as well, and the time
// left is slept, not spun.
//
// Whether vsync is in effect shows only in the frames: a driver may accept the swap interval
// and still return from every swap at once. Frames that keep coming faster than the display
// refreshes mean it is not.
#pragma once

namespace dockyard {

class FramePacer {
public:
    // `refreshRate` in Hz (0 or less when the display does not say: 60 is assumed);
    // `vsyncRequested` whether the driver accepted a swap interval of 1.
    FramePacer(double refreshRate, bool vsyncRequested);

    // The game's frame rate; 0 or less for none.
    void SetTargetFrameRate(int fps) { target_ = fps; }

    // Called once a frame has been swapped, at `now` seconds on a steady clock; returns the
    // seconds to sleep before the next frame starts (0: start it at once).
    double FrameDone(double now);

    bool VsyncInEffect() const { return vsync_; }
    // The shortest time between frame starts that is kept now.
    double Interval() const;

    // Consecutive fast frames that prove vsync absent.
    static constexpr int kFastFramesForNoVsync = 30;

private:
    double refreshInterval_;
    bool vsync_;
    int target_ = 0;
    int fastFrames_ = 0;
    bool started_ = false;
    double last_ = 0;      // when the previous frame was done
    double deadline_ = 0;  // when the next frame may start
};

}  // namespace dockyard
