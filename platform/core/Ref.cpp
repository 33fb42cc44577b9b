/*
 * Slots are recycled through a free list, last released first, and the generation tells successive
 * owners apart: once {3, 1} is released, the next Acquire returns {3, 2} and {3, 1} no longer
 * resolves.
 */
#include "platform/core/Ref.h"

namespace platform {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never handed out
    return slots;
}

std::vector<std::uint32_t>& HandleTable::FreeList() {
    static std::vector<std::uint32_t> free;
    return free;
}

SlotId HandleTable::Acquire(Referable* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].target = target;
    return {index, slots[index].generation};
}

void HandleTable::Release(SlotId id) {
    auto& slots = Slots();
    if (id.generation == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // A second release of the same handle stops here; otherwise the index would enter the free
    // list twice and two targets would share one slot.
    if (s.generation != id.generation) return;
    s.target = nullptr;
    // Skip generation 0, which marks the empty handle.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(id.index);
}

}  // namespace platform
