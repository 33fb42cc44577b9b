#include "platform/render/ResolutionScale.h"

#include <algorithm>
#include <utility>

namespace platform {

ResolutionScale::ResolutionScale(const Settings& settings)
    : settings_(settings), fastNeeded_(std::max(1, settings.fastWindows)) {
    settings_.windowFrames = std::max(1, settings_.windowFrames);
    settings_.stepFactor = std::clamp(settings_.stepFactor, 0.1, 0.95);
    SetDeviceRatio(1);
}

void ResolutionScale::SetDeviceRatio(double ratio) {
    if (!(ratio > 0)) ratio = 1;
    device_ = ratio;
    ratios_.assign(1, ratio);
    // Down in steps to the lowest ratio, which is the last step when the device is above it.
    for (double r = ratio; r > settings_.lowestRatio && ratios_.size() < 16;) {
        r = std::max(r * settings_.stepFactor, settings_.lowestRatio);
        ratios_.push_back(r);
    }
    level_ = 0;
    fastInARow_ = 0;
    fastNeeded_ = std::max(1, settings_.fastWindows);
    justUp_ = false;
    Forget();
}

void ResolutionScale::Forget() {
    frames_ = 0;
    sum_ = 0;
}

bool ResolutionScale::AddFrame(double seconds) {
    if (!(seconds >= 0) || seconds > settings_.gapSeconds) {
        Forget();
        return false;
    }
    sum_ += seconds;
    if (++frames_ < settings_.windowFrames) return false;
    const double mean = sum_ / frames_;
    Forget();
    const bool wasUp = std::exchange(justUp_, false);
    if (mean > settings_.slowSeconds) {
        fastInARow_ = 0;
        // A step up that did not hold: back down, and wait longer before the next.
        if (wasUp) fastNeeded_ = std::min(fastNeeded_ * 2, std::max(1, settings_.maxFastWindows));
        if (level_ + 1 >= Levels()) return false;
        ++level_;
        return true;
    }
    // A window at a good rate after a step up: that step held, the patience starts over.
    if (wasUp) fastNeeded_ = std::max(1, settings_.fastWindows);
    if (mean >= settings_.fastSeconds) {
        fastInARow_ = 0;
        return false;
    }
    if (++fastInARow_ < fastNeeded_ || level_ == 0) return false;
    fastInARow_ = 0;
    --level_;
    justUp_ = true;
    return true;
}

}  // namespace platform
