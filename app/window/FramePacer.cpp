#include "app/window/FramePacer.h"

#include <algorithm>

namespace dockyard {

FramePacer::FramePacer(double refreshRate, bool vsyncRequested)
    : refreshInterval_(1.0 / (refreshRate > 0 ? refreshRate : 60.0)), vsync_(vsyncRequested) {}

double FramePacer::Interval() const {
    const double game = target_ > 0 ? 1.0 / target_ : 0.0;
    return vsync_ ? game : std::max(game, refreshInterval_);
}

double FramePacer::FrameDone(double now) {
    if (!started_) {
        started_ = true;
        last_ = deadline_ = now;
    }
    if (vsync_) {
        // Frames well inside one refresh did not wait for the display. Sleeping for a game
        // rate well above the display's keeps them inside it; a game rate near the display's
        // hides them, but then it caps the loop near the display's rate anyway.
        const double took = now - last_;
        fastFrames_ = took < 0.75 * refreshInterval_ ? fastFrames_ + 1 : 0;
        if (fastFrames_ >= kFastFramesForNoVsync) vsync_ = false;
    }
    last_ = now;
    const double interval = Interval();
    if (interval <= 0) return 0;
    // The next start follows the previous one by an interval, so that the rate does not drift
    // below the cap by the sleep's lateness; a loop that fell behind by more than a frame
    // starts over from now instead of rushing to catch up.
    deadline_ += interval;
    if (deadline_ < now - interval) deadline_ = now;
    return std::max(0.0, deadline_ - now);
}

}  // namespace dockyard
