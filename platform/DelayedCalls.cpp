#include "platform/DelayedCalls.h"

#include <algorithm>

#include "platform/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Scene.h"

namespace platform {

void DelayedCalls::Schedule(Component& target, const OperationInfo& operation, double due) {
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
