/*
 * Advances time by the whole frame but caps the reported delta: on the real-time clock, 0.5 s adds
 * 0.5 to time_ yet gives a deltaTime_ of 1/3.
 */
#include "platform/core/Clock.h"

#include <algorithm>

namespace platform {

void Clock::Advance(double delta) {
    ++frame_;
    if (IsFixed()) {
        delta = fixedStep_;
        time_ = static_cast<double>(frame_) * fixedStep_;
    } else {
        time_ += delta;
    }
    deltaTime_ = static_cast<float>(std::min(delta, kMaxDelta));
}

}  // namespace platform
