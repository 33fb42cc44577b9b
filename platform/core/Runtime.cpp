#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace platform {

Runtime& Runtime::Instance() {
    static Runtime runtime;
    return runtime;
}

Runtime::~Runtime() {
    DestroyParts();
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

void Runtime::DestroyParts() {
    // A part's destructor may make parts again (a service logging as it goes); repeat until
    // none is left.
    for (;;) {
        Slot* newest = nullptr;
        for (Slot& s : slots_)
            if (s.object && (!newest || s.made > newest->made)) newest = &s;
        if (!newest) return;
        Slot taken = *newest;
        *newest = Slot{};
        taken.destroy(taken.object);
    }
}

void Runtime::AddEngine(Engine* engine) {
    engines_.push_back(engine);
}

void Runtime::RemoveEngine(Engine* engine) {
    auto it = std::find(engines_.begin(), engines_.end(), engine);
    if (it != engines_.end()) engines_.erase(it);
}

}  // namespace platform
