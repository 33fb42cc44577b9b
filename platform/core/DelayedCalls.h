// Delayed calls by name: a registered operation of a component, run when game time reaches
// its due time. They run on inactive objects and disabled components alike, and are dropped
// once their component is destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Component;
struct OperationInfo;
class Clock;

class DelayedCalls {
public:
    void Schedule(Component& target, const OperationInfo& operation, double due);
    // Frame step 7: everything due, by due time and then by scheduling order. Calls scheduled
    // while this runs wait for the next frame.
    void RunDue(const Clock& clock);
    std::size_t Count() const { return heap_.size(); }
    void Clear() { heap_.clear(); }

private:
    struct Entry {
        double due;
        std::uint64_t sequence;
        Ref<Component> target;
        const OperationInfo* operation;
    };
    static bool Later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
    std::vector<Entry> heap_;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace platform
