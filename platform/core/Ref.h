// Weak handles to scene objects and components.
//
// Every scene object and component owns a slot in one process-wide table; a handle is the
// slot's index and generation. Destruction bumps the generation, so every handle to the
// destroyed thing reads as missing from then on and nothing ever dereferences freed memory.
// Using a missing handle throws MissingReference, which the engine catches at the step that
// used it, logs, and ignores.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: the empty handle
    friend constexpr bool operator==(SlotId, SlotId) = default;
};

class Referable;

class HandleTable {
public:
    static SlotId Acquire(Referable* target);
    static void Release(SlotId id);
    static Referable* Resolve(SlotId id) {
        auto& slots = Slots();
        if (id.generation == 0 || id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    struct Slot {
        Referable* target = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<std::uint32_t>& FreeList();
};

// Base of everything a handle can point at. Not copyable: identity is the slot.
class Referable {
public:
    Referable() : self_(HandleTable::Acquire(this)) {}
    Referable(const Referable&) : Referable() {}
    Referable& operator=(const Referable&) { return *this; }
    virtual ~Referable() { HandleTable::Release(self_); }

    SlotId Slot() const { return self_; }

private:
    SlotId self_;
};

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what, SlotId handle = {})
        : std::runtime_error(what), handle_(handle) {}
    // The handle that was used, so that the step's guard can tell which field held it.
    SlotId Handle() const { return handle_; }

private:
    SlotId handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : id_(target ? target->Slot() : SlotId{}) {}
    Ref(const T& target) : id_(target.Slot()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}

    // The target when it is live, otherwise nullptr.
    T* Get() const {
        Referable* r = HandleTable::Resolve(id_);
        return r ? static_cast<T*>(r) : nullptr;
    }
    bool Live() const { return Get() != nullptr; }
    explicit operator bool() const { return Live(); }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    SlotId Id() const { return id_; }
    void Reset() { id_ = {}; }
    // Handles are equal when they name the same slot; two missing handles of different
    // targets stay distinct, as identity must.
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.Live(); }

    // Rebuilds a handle from a slot; the caller vouches that the slot holds a T.
    static Ref FromId(SlotId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    T& Checked() const {
        T* p = Get();
        if (!p)
            throw MissingReference(id_.generation == 0 ? "use of an empty reference"
                                                       : "use of a reference to a destroyed object",
                                   id_);
        return *p;
    }

    SlotId id_;
};

}  // namespace platform
