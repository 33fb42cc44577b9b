// A set of object layers (0..31) as one 32-bit value; physics queries take one to filter the
// colliders they report by their object's layer.
#pragma once

#include <cstdint>

namespace platform {

struct LayerMask {
    std::uint32_t value = 0xFFFFFFFFu;  // every layer

    constexpr LayerMask() = default;
    // Implicit, so that masks written as bit patterns (1 << 8 | 1 << 9) read naturally.
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}

    static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask None() { return LayerMask(0u); }
    // Just `layer`; a layer outside 0..31 gives the empty mask.
    static constexpr LayerMask Only(int layer) {
        return InRange(layer) ? LayerMask(1u << layer) : None();
    }

    constexpr LayerMask With(int layer) const { return LayerMask(value | Only(layer).value); }
    constexpr LayerMask Without(int layer) const { return LayerMask(value & ~Only(layer).value); }
    // A layer outside 0..31 is in no mask.
    constexpr bool Contains(int layer) const {
        return InRange(layer) && (value >> layer & 1u) != 0;
    }

    friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return a.value | b.value; }
    friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return a.value & b.value; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;

private:
    static constexpr bool InRange(int layer) { return layer >= 0 && layer < 32; }
};

}  // namespace platform
