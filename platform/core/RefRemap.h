// Maps the handles of an original subtree to those of its copy, so that references inside an
// instantiated copy point into the copy while references outside it keep their targets.
#pragma once

#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class RefRemap {
public:
    void Add(SlotId from, SlotId to) { map_[Key(from)] = to; }
    // The copy's slot, or `id` itself when it lies outside the copied subtree.
    SlotId Map(SlotId id) const {
        if (watching_ && id == watched_) seen_ = true;
        auto it = map_.find(Key(id));
        return it == map_.end() ? id : it->second;
    }

    // A walk that maps nothing and notes whether `id` is among the handles it visits: the
    // same walk that remaps a field finds out whether the field holds a handle.
    static RefRemap Watching(SlotId id) {
        RefRemap r;
        r.watching_ = true;
        r.watched_ = id;
        return r;
    }
    bool Seen() const { return seen_; }

private:
    static std::uint64_t Key(SlotId id) {
        return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
    }
    std::unordered_map<std::uint64_t, SlotId> map_;
    bool watching_ = false;
    SlotId watched_;
    mutable bool seen_ = false;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
class RecordBuilder;
template <class T>
void RemapRecord(T& record, const RefRemap& remap);

// A plain struct that lists its authored fields (see Record.h).
template <class M>
concept IsRecordType = !std::is_polymorphic_v<M> && requires(RecordBuilder<M> & b) {
    M::Describe(b);
};

// Whether a field type can hold references: a handle, a list of them, or a type with its
// own RemapRefs member (events, authored records).
template <class M>
constexpr bool HasRefs() {
    if constexpr (IsRef<M>::value)
        return true;
    else if constexpr (IsVector<M>::value)
        return HasRefs<typename M::value_type>();
    else if constexpr (requires(M & m, const RefRemap& r) { m.RemapRefs(r); })
        return true;
    else if constexpr (IsRecordType<M>)
        return true;  // the walk finds out at run time
    else
        return false;
}

template <class M>
void RemapRefs(M& value, const RefRemap& remap) {
    if constexpr (IsRef<M>::value) {
        value = M::FromId(remap.Map(value.Id()));
    } else if constexpr (IsVector<M>::value) {
        for (auto& item : value) RemapRefs(item, remap);
    } else if constexpr (requires(M & m, const RefRemap& r) { m.RemapRefs(r); }) {
        value.RemapRefs(remap);
    } else if constexpr (IsRecordType<M>) {
        RemapRecord(value, remap);
    }
}

}  // namespace platform
