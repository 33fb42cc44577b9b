#include "platform/core/DelayedCalls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"

namespace platform {

void DelayedCalls::Schedule(Component& target, const OperationInfo& operation, double due) {
    // Delays arrive as floats: 0.2f from time 0 and 0.1f from time 0.1 differ by a few
    // nanoseconds. Snapping to the clock's tolerance makes such calls due together, so they
    // keep their scheduling order.
    due = std::round(due / Clock::kTolerance) * Clock::kTolerance;
    heap_.push_back({due, nextSequence_++, Ref<Component>(target), &operation});
    std::push_heap(heap_.begin(), heap_.end(), Later);
}

void DelayedCalls::RunDue(const Clock& clock) {
    // Take everything due before running any: calls scheduled by these go to the heap and
    // wait for the next frame.
    std::vector<Entry> due;
    while (!heap_.empty() && clock.Reached(heap_.front().due)) {
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        due.push_back(heap_.back());
        heap_.pop_back();
    }
    for (const Entry& e : due)
        if (Component* c = e.target.Get())
            Scene::Guarded(*c, e.operation->name.c_str(), [&] { e.operation->call(*c, {}); });
}

}  // namespace platform
