/*
 * Keeps lists of ids per grid cell in a hash table with linear probing. Insert and Remove walk an
 * inclusive block of cells; FindOrAdd claims slots and Grow rehashes them. A cell holds its first
 * ids inline and the rest in a list in spills_. Remove needs the range given to Insert, or ids
 * stay behind.
 */
#include "platform/physics/SpatialGrid.h"

namespace platform {

SpatialGrid::SpatialGrid(float cell, int dims, float touch) : dims_(dims), touch_(touch) {
    SetCell(cell);
    Clear();
}

void SpatialGrid::Clear() {
    cells_.assign(64, Empty());
    // Kept at 64 minus the base-2 logarithm of the table size: 58 for 64 slots, 57 for 128.
    shift_ = 64 - 6;
    used_ = 0;
    spills_.clear();
    any_ = false;
}

void SpatialGrid::Insert(std::uint32_t id, const CellRange& r) {
    for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) Push(FindOrAdd(x, y, z), id);
    // The occupied range only widens until Clear; Remove does not shrink it.
    for (int i = 0; i < 3; ++i) {
        occLo_[i] = any_ ? std::min(occLo_[i], r.lo[i]) : r.lo[i];
        occHi_[i] = any_ ? std::max(occHi_[i], r.hi[i]) : r.hi[i];
    }
    any_ = true;
    float extent = 0;
    for (int i = 0; i < dims_; ++i)
        extent = std::max({extent, std::fabs(float(occLo_[i]) - 0.5f) * cell_,
                           std::fabs(float(occHi_[i]) + 0.5f) * cell_});
    walkPad_ = Pad(extent);
}

// An emptied cell keeps its key and slot, so probe chains running past it stay whole.
void SpatialGrid::Remove(std::uint32_t id, const CellRange& r) {
    for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                Cell* c = const_cast<Cell*>(Find(x, y, z));
                if (!c) continue;
                for (std::uint32_t k = 0; k < c->count; ++k) {
                    if (At(*c, k) != id) continue;
                    At(*c, k) = At(*c, c->count - 1);
                    // A reduced count still at or above kInline means the last id sat in the spill
                    // list.
                    if (--c->count >= kInline) spills_[c->spill - 1].pop_back();
                    break;
                }
            }
}

// At most half the slots fill: 40 cells more in an empty 64-slot table double it to 128.
void SpatialGrid::Reserve(std::size_t cells) {
    std::size_t size = cells_.size();
    while ((used_ + cells) * 2 > size) size *= 2;
    if (size != cells_.size()) Grow(size);
}

SpatialGrid::Cell& SpatialGrid::FindOrAdd(std::int32_t x, std::int32_t y, std::int32_t z) {
    // Growing first leaves empty slots to end the probe, but moves cells, so earlier references
    // die.
    if ((used_ + 1) * 2 > cells_.size()) Grow(cells_.size() * 2);
    const std::uint64_t key = Key(x, y, z);
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = SlotOf(key);; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.key == key) return c;
        if (c.key == kEmpty) {
            c.key = key;
            ++used_;
            return c;
        }
    }
}

void SpatialGrid::Grow(std::size_t size) {
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(size, Empty());
    for (std::size_t s = old.size(); s < size; s *= 2) --shift_;
    const std::size_t mask = cells_.size() - 1;
    for (const Cell& c : old) {
        if (c.key == kEmpty) continue;
        std::size_t i = SlotOf(c.key);
        while (cells_[i].key != kEmpty) i = (i + 1) & mask;
        // The spill number is copied along, so the list itself need not move.
        cells_[i] = c;
    }
}

void SpatialGrid::Push(Cell& c, std::uint32_t id) {
    if (c.count < kInline) {
        c.ids[c.count++] = id;
        return;
    }
    if (c.spill == 0) {  // spill lists are numbered from 1; 0 is none
        spills_.emplace_back();
        c.spill = std::uint32_t(spills_.size());
    }
    ++c.count;
    spills_[c.spill - 1].push_back(id);
}

}  // namespace platform
