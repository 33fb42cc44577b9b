#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

namespace platform {

Runtime& Runtime::Instance() {
    static Runtime runtime;
    return runtime;
}

Runtime::~Runtime() {
    // At exit nothing may stay behind, not even parts made by other parts' destructors.
    while (DestroyParts()) {
    }
}

std::size_t Runtime::NewSlot() {
    static std::size_t next = 0;
    assert(next < kMaxParts && "Runtime: more parts than kMaxParts; raise it");
    if (next >= kMaxParts) std::abort();
    return next++;
}

void Runtime::Fill(Slot& slot, void* object, void (*destroy)(void*)) {
    slot.object = object;
    slot.destroy = destroy;
    slot.made = ++made_;
}

void Runtime::Reset() {
    Instance().DestroyParts();
}

bool Runtime::DestroyParts() {
    // Every part leaves its slot first, so that a destructor reaching any service finds a
    // fresh part; those made that way stay, as the fresh runtime's.
    std::vector<Slot> taken;
    for (Slot& s : slots_)
        if (s.object) taken.push_back(std::exchange(s, Slot{}));
    std::sort(taken.begin(), taken.end(),
              [](const Slot& a, const Slot& b) { return a.made > b.made; });
    for (const Slot& s : taken) s.destroy(s.object);
    return !taken.empty();
}

void Runtime::AddEngine(Engine* engine) {
    engines_.push_back(engine);
}

void Runtime::RemoveEngine(Engine* engine) {
    auto it = std::find(engines_.begin(), engines_.end(), engine);
    if (it != engines_.end()) engines_.erase(it);
}

}  // namespace platform
