// The drawing resolution a front end uses, stepped down from the device's pixel ratio while
// frames come too slowly and back up while they keep up, from frame intervals measured by the
// front end's clock. Decisions are made per window of frames, with a gap between the slow and
// the fast thresholds, so one odd frame moves nothing. A display caps the frame rate, so the
// only sign of room is that frames keep up: a step up that makes them slow again is undone at
// once, and the next try waits twice as long (up to a limit), so a ratio the device cannot
// hold is not retried every second.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class ResolutionScale {
public:
    struct Settings {
        double slowSeconds = 1.0 / 45;  // a window's mean interval above this steps down
        double fastSeconds = 1.0 / 55;  // below this it counts towards a step up
        int windowFrames = 30;
        int fastWindows = 3;       // fast windows in a row before the first step up
        int maxFastWindows = 48;   // the longest wait after undone step ups
        double stepFactor = 0.75;  // each step down multiplies the ratio by this
        double lowestRatio = 1;
        // An interval longer than this is a pause (a hidden page, a debugger), not a slow frame.
        double gapSeconds = 0.5;
    };

    ResolutionScale() : ResolutionScale(Settings{}) {}
    explicit ResolutionScale(const Settings& settings);

    // Starts again at `ratio` (the device's pixel ratio changed: a zoom, another screen).
    void SetDeviceRatio(double ratio);
    // One frame's interval; true when the ratio changed with it.
    bool AddFrame(double seconds);
    // Drops the window so far (the loop was paused): frames before and after do not mix.
    void Forget();

    double Ratio() const { return ratios_[static_cast<std::size_t>(level_)]; }
    double DeviceRatio() const { return device_; }
    // 0 at the device's ratio, one more for each step down.
    int Level() const { return level_; }
    int Levels() const { return static_cast<int>(ratios_.size()); }

private:
    Settings settings_;
    double device_ = 1;
    std::vector<double> ratios_;  // by level
    int level_ = 0;
    int frames_ = 0;
    double sum_ = 0;
    int fastInARow_ = 0;
    int fastNeeded_;
    bool justUp_ = false;  // the last window stepped up
};

}  // namespace platform
