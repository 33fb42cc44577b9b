// Game time. On the fixed clock `time` is the frame count times the step, not a running sum,
// so that waits of whole steps land on exact frames.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    // Due times are compared with this tolerance so float round-off never costs a frame.
    static constexpr double kTolerance = 1e-6;
    static constexpr double kMaxDelta = 1.0 / 3.0;

    // Fixed clock with the given step (headless runs) or real time (windowed).
    void UseFixedStep(double step) { fixedStep_ = step; }
    bool IsFixed() const { return fixedStep_ > 0; }
    double FixedStep() const { return fixedStep_; }

    // Step 1 of the frame, in this order: a new frame is under way, then its time advances
    // by one frame of `delta` seconds.
    void BeginFrame() { ++framesBegun_; }
    void Advance(double delta);
    // Frames begun so far, counting the one in progress; equal to Frame() once it advanced.
    std::int64_t FramesBegun() const { return framesBegun_; }

    double Time() const { return time_; }
    float DeltaTime() const { return deltaTime_; }
    std::int64_t Frame() const { return frame_; }
    // Whether `due` has come at the current time.
    bool Reached(double due) const { return time_ + kTolerance >= due; }

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    double fixedStep_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    std::int64_t frame_ = 0;
    std::int64_t framesBegun_ = 0;
    int targetFrameRate_ = -1;  // -1: the front end's own choice
};

}  // namespace platform
