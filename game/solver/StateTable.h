// The positions a search has met, packed, with their ids in the order met.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "game/solver/Rows.h"

namespace dockyard::solver {

// Positions are packed into a few 64-bit words: per block its offset along its axis and its
// seats taken. The positions are kept once, in the order met (their ids); the membership test
// is an open-addressing table of ids alone, 4 bytes a slot, that reads the key through its id.
// Grown whole, it re-reads the keys in id order instead of the old slots, so the old slots are
// freed before the new ones are made. Grown gradually (for searches sliced between frames), the
// new slots are zeroed a few per call from half full on, then take every new key at once and
// the old ones' keys a few per call while lookups still read the old slots, so that no call
// stops for a whole rehash or a large clearing; both are alive meanwhile.
// A search that knows roughly how far it will go sizes the table up front and never grows it.
class StateTable {
public:
    // `expected`: the positions the search will likely meet (0: start small). The slots for
    // them are made at once (4 bytes each at most 70 % full), so a guess too high costs
    // memory: keep it to what the caller can be sure of.
    explicit StateTable(int words, std::size_t expected = 0, bool gradual = false)
        : words_(std::size_t(std::max(words, 1))), gradual_(gradual), keys_(words_) {
        capacity_ = SlotsFor(expected);
        slots_ = std::make_unique<std::uint32_t[]>(capacity_);
    }

    std::size_t Size() const { return keys_.Size(); }
    const std::uint64_t* At(std::uint32_t id) const { return keys_[id]; }

    // The position's id, and whether it was new (its id is then Size() - 1).
    std::pair<std::uint32_t, bool> Insert(const std::uint64_t* key) {
        if (gradual_) ReadyNext();
        if (!old_ && (Size() + 1) * 10 > capacity_ * 7) {
            if (gradual_)
                Grow();
            else
                GrowWhole();
        }
        const std::uint64_t hash = Hash(key);
        if (old_) {
            Migrate(kMovesPerCall);
            if (old_)
                if (const std::optional<std::uint32_t> id =
                        Lookup(old_.get(), oldCapacity_, hash, key))
                    return {*id, false};
        }
        const std::size_t mask = capacity_ - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                const auto id = std::uint32_t(Size());
                std::copy(key, key + words_, keys_.Append());
                slots_[i] = id + 1;
                return {id, true};
            }
            if (Same(keys_[slot - 1], key)) return {slot - 1, false};
        }
    }

    // Starts loading the slot where `key` is looked for, so that a search can ask for a
    // position's children together and insert them once their slots are near.
    void Prefetch(const std::uint64_t* key) const {
        __builtin_prefetch(slots_.get() + (Hash(key) & (capacity_ - 1)));
    }

    // The position's id, when the table holds it.
    std::optional<std::uint32_t> Find(const std::uint64_t* key) const {
        const std::uint64_t hash = Hash(key);
        if (old_)
            if (const std::optional<std::uint32_t> id = Lookup(old_.get(), oldCapacity_, hash, key))
                return id;
        return Lookup(slots_.get(), capacity_, hash, key);
    }

    // What the table holds now, in bytes.
    std::size_t Bytes() const {
        return keys_.Bytes() +
               (capacity_ + oldCapacity_ + (next_ ? capacity_ * 2 : 0)) * sizeof(std::uint32_t);
    }

private:
    // Old keys moved to the new slots per call while growing: more than the one new key a
    // call can add, so the move is over long before the new slots fill.
    static constexpr std::uint32_t kMovesPerCall = 4;
    // Growing gradually, the next slots are made once the table is half full and zeroed this
    // many per call, so that they are clear by the time it is 70 % full.
    static constexpr std::size_t kZeroesPerCall = 16;

    static std::size_t SlotsFor(std::size_t positions) {
        std::size_t slots = std::size_t(1) << 12;
        while (positions * 10 > slots * 7) slots *= 2;
        return slots;
    }

    // Most levels pack into one word; the loop is for the rest.
    bool Same(const std::uint64_t* a, const std::uint64_t* b) const {
        if (words_ == 1) return a[0] == b[0];
        for (std::size_t w = 0; w < words_; ++w)
            if (a[w] != b[w]) return false;
        return true;
    }

    std::uint64_t Hash(const std::uint64_t* key) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t i = 0; i < words_; ++i) {
            h = (h ^ key[i]) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return (h * 0x94D049BB133111EBull) >> 16;
    }

    std::optional<std::uint32_t> Lookup(const std::uint32_t* slots, std::size_t capacity,
                                        std::uint64_t hash, const std::uint64_t* key) const {
        const std::size_t mask = capacity - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots[i];
            if (slot == 0) return std::nullopt;
            if (Same(keys_[slot - 1], key)) return slot - 1;
        }
    }

    void GrowWhole() {
        slots_.reset();  // before the new slots: never both alive
        capacity_ *= 2;
        slots_ = std::make_unique<std::uint32_t[]>(capacity_);
        const std::size_t mask = capacity_ - 1;
        for (std::uint32_t id = 0; id < Size(); ++id) {
            std::size_t i = Hash(keys_[id]) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = id + 1;
        }
    }

    void ReadyNext() {
        if (!next_) {
            if (old_ || (Size() + 1) * 2 <= capacity_) return;
            next_.reset(new std::uint32_t[capacity_ * 2]);  // cleared below, a piece at a time
            zeroed_ = 0;
        }
        const std::size_t end = std::min(zeroed_ + kZeroesPerCall, capacity_ * 2);
        std::fill(next_.get() + zeroed_, next_.get() + end, 0u);
        zeroed_ = end;
    }

    // The old slots stay for lookups until every key they hold is in the new ones.
    void Grow() {
        if (!next_) {
            next_.reset(new std::uint32_t[capacity_ * 2]);  // cleared below, a piece at a time
            zeroed_ = 0;
        }
        std::fill(next_.get() + zeroed_, next_.get() + capacity_ * 2, 0u);
        old_ = std::move(slots_);
        oldCapacity_ = capacity_;
        oldCount_ = std::uint32_t(Size());
        moved_ = 0;
        capacity_ *= 2;
        slots_ = std::move(next_);
    }

    void Migrate(std::uint32_t count) {
        const std::size_t mask = capacity_ - 1;
        for (; count > 0 && moved_ < oldCount_; --count, ++moved_) {
            std::size_t i = Hash(keys_[moved_]) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = moved_ + 1;
        }
        if (moved_ == oldCount_) {
            old_.reset();
            oldCapacity_ = 0;
        }
    }

    std::size_t words_;
    bool gradual_;
    Rows<std::uint64_t> keys_;
    std::size_t capacity_ = 0;
    std::unique_ptr<std::uint32_t[]> slots_;  // id + 1 of the key there; 0 empty
    // While growing: the slots before, which hold ids below oldCount_; those below moved_ are
    // in the new slots as well.
    std::unique_ptr<std::uint32_t[]> old_;
    std::size_t oldCapacity_ = 0;
    std::uint32_t oldCount_ = 0, moved_ = 0;
    // Growing gradually: the slots after these, zeroed up to zeroed_.
    std::unique_ptr<std::uint32_t[]> next_;
    std::size_t zeroed_ = 0;
};

}  // namespace dockyard::solver
