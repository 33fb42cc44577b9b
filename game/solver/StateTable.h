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
// Growing it re-reads the keys in id order instead of the old slots, so the old table is freed
// before the new one is made. A search that knows roughly how far it will go sizes the table
// up front and never grows it.
class StateTable {
public:
    // `expected`: the positions the search will likely meet (0: start small). The slots for
    // them are made at once (4 bytes each at most 70 % full), so a guess too high costs
    // memory: keep it to what the caller can be sure of.
    explicit StateTable(int words, std::size_t expected = 0)
        : words_(std::size_t(std::max(words, 1))), keys_(words_) {
        Resize(SlotsFor(expected));
    }

    std::size_t Size() const { return keys_.Size(); }
    const std::uint64_t* At(std::uint32_t id) const { return keys_[id]; }

    // The position's id, and whether it was new (its id is then Size() - 1).
    std::pair<std::uint32_t, bool> Insert(const std::uint64_t* key) {
        if ((Size() + 1) * 10 > capacity_ * 7) Grow();
        const std::size_t mask = capacity_ - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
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

    // The position's id, when the table holds it.
    std::optional<std::uint32_t> Find(const std::uint64_t* key) const {
        const std::size_t mask = capacity_ - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) return std::nullopt;
            if (Same(keys_[slot - 1], key)) return slot - 1;
        }
    }

    // What the table holds now, in bytes.
    std::size_t Bytes() const { return keys_.Bytes() + capacity_ * sizeof(std::uint32_t); }

private:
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

    void Resize(std::size_t slots) {
        slots_.reset();  // before the new table: never both alive
        capacity_ = slots;
        slots_ = std::make_unique<std::uint32_t[]>(capacity_);
    }

    void Grow() {
        Resize(capacity_ * 2);
        const std::size_t mask = capacity_ - 1;
        for (std::uint32_t id = 0; id < Size(); ++id) {
            std::size_t i = Hash(keys_[id]) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = id + 1;
        }
    }

    std::size_t words_;
    Rows<std::uint64_t> keys_;
    std::size_t capacity_ = 0;
    std::unique_ptr<std::uint32_t[]> slots_;  // id + 1 of the key there; 0 empty
};

}  // namespace dockyard::solver
