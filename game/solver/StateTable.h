// The positions a search has met, packed, with their ids in the order met.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace dockyard::solver {

// Positions are packed into a few 64-bit words: per block its offset along its axis and its
// seats taken. The positions are kept in the order met (their ids) and, for the membership
// test, in an open-addressing table of the packed words themselves: most positions met are
// old ones, and a table of bare keys answers those in one cache line (a node-based hash set
// spends an allocation and a pointer chase per position). All-zero words mark an empty slot;
// the all-zero position itself is remembered apart.
class StateTable {
public:
    explicit StateTable(int words) : words_(std::size_t(words)) {
        capacity_ = 1u << 12;
        slots_.assign(capacity_ * words_, 0);
        ids_.assign(capacity_, 0);
    }

    std::size_t Size() const { return keys_.size() / words_; }
    const std::uint64_t* At(std::uint32_t id) const { return keys_.data() + id * words_; }

    // The position's id, and whether it was new (its id is then Size() - 1).
    std::pair<std::uint32_t, bool> Insert(const std::uint64_t* key) {
        if (IsZero(key)) {
            if (hasZero_) return {zeroId_, false};
            hasZero_ = true;
            zeroId_ = std::uint32_t(Size());
            keys_.insert(keys_.end(), key, key + words_);
            return {zeroId_, true};
        }
        if ((used_ + 1) * 10 > capacity_ * 7) Grow();
        const std::size_t mask = capacity_ - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            std::uint64_t* slot = slots_.data() + i * words_;
            if (Same(slot, key)) return {ids_[i], false};
            if (IsZero(slot)) {
                std::copy(key, key + words_, slot);
                ++used_;
                ids_[i] = std::uint32_t(Size());
                keys_.insert(keys_.end(), key, key + words_);
                return {ids_[i], true};
            }
        }
    }

    // The position's id, when the table holds it.
    std::optional<std::uint32_t> Find(const std::uint64_t* key) const {
        if (IsZero(key)) return hasZero_ ? std::optional(zeroId_) : std::nullopt;
        const std::size_t mask = capacity_ - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const std::uint64_t* slot = slots_.data() + i * words_;
            if (Same(slot, key)) return ids_[i];
            if (IsZero(slot)) return std::nullopt;
        }
    }

    // What the table holds now, in bytes.
    std::size_t Bytes() const {
        return keys_.capacity() * 8 + slots_.capacity() * 8 + ids_.capacity() * 4;
    }

private:
    // Most levels pack into one word; the loops below are for the rest.
    bool IsZero(const std::uint64_t* key) const {
        if (words_ == 1) return key[0] == 0;
        for (std::size_t w = 0; w < words_; ++w)
            if (key[w] != 0) return false;
        return true;
    }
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
        return h * 0x94D049BB133111EBull;
    }

    void Grow() {
        std::vector<std::uint64_t> old;
        std::vector<std::uint32_t> oldIds;
        old.swap(slots_);
        oldIds.swap(ids_);
        capacity_ *= 2;
        slots_.assign(capacity_ * words_, 0);
        ids_.assign(capacity_, 0);
        const std::size_t mask = capacity_ - 1;
        for (std::size_t j = 0; j < old.size(); j += words_) {
            if (IsZero(&old[j])) continue;
            std::size_t i = Hash(&old[j]) & mask;
            while (!IsZero(&slots_[i * words_])) i = (i + 1) & mask;
            std::copy(&old[j], &old[j] + words_, &slots_[i * words_]);
            ids_[i] = oldIds[j / words_];
        }
    }

    std::size_t words_;
    std::size_t capacity_ = 0, used_ = 0;
    bool hasZero_ = false;
    std::uint32_t zeroId_ = 0;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint64_t> slots_;
    std::vector<std::uint32_t> ids_;  // per slot, the id of the key in it
};

}  // namespace dockyard::solver
