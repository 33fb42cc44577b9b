// The spatial index under the physics world: a uniform grid over 2 or 3 axes whose occupied
// cells live in an open-addressing hash table. It knows ids and axis-aligned bounds only; what
// an id stands for, and the exact shape tests, belong to the world.
//
// Cell k spans [(k - 1/2) size, (k + 1/2) size): cells are centred on multiples of the size,
// so a unit object on whole coordinates sits in one cell. An id is listed in every cell its
// bounds overlap, the first few of a cell inside the table itself so that a lookup costs one
// memory access. Bounds are listed with an open upper side; queries and rays are padded by the
// touching tolerance instead, so shapes that only touch across a border stay in view and a
// query on a border sees both sides.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// A box of cells, bounds included on both sides. Unused axes stay 0 .. 0.
struct CellRange {
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    friend bool operator==(const CellRange&, const CellRange&) = default;
    std::int64_t Count() const {
        std::int64_t n = 1;
        for (int i = 0; i < 3; ++i) n *= std::int64_t(hi[i]) - lo[i] + 1;
        return n;
    }
};

class SpatialGrid {
public:
    static constexpr std::uint32_t kInline = 6;

    struct Cell {
        std::uint64_t key;
        std::uint32_t count;
        std::uint32_t spill;  // 1 + index in spills_ once count has passed kInline
        std::uint32_t ids[kInline];
    };

    // `dims` is 2 (x, y; z is ignored) or 3. Bounds closer than `touch` count as touching.
    SpatialGrid(float cell, int dims, float touch);

    void SetCell(float cell) {
        cell_ = cell;
        inv_ = 1.0f / cell;
        padBase_ = touch_ + cell_ * 1e-5f;
    }
    float CellSize() const { return cell_; }
    // Forgets every id.
    void Clear();

    // The cells bounds are listed in: the upper side is open, so bounds that end exactly on a
    // cell border stay out of the next cell.
    // Inline and written out per axis: every query and every placed collider asks for one.
    CellRange ColliderRange(Vec3 mn, Vec3 mx) const {
        CellRange r;
        ColliderAxis(mn.x, mx.x, r, 0);
        ColliderAxis(mn.y, mx.y, r, 1);
        if (dims_ == 3) ColliderAxis(mn.z, mx.z, r, 2);
        return r;
    }
    // The cells a query box must look at: closed and padded, so that it also finds bounds it
    // only touches.
    [[gnu::always_inline]] CellRange QueryRange(Vec3 mn, Vec3 mx) const {
        CellRange r;
        r.lo[0] = Coord(mn.x - Pad(mn.x));
        r.hi[0] = Coord(mx.x + Pad(mx.x));
        r.lo[1] = Coord(mn.y - Pad(mn.y));
        r.hi[1] = Coord(mx.y + Pad(mx.y));
        if (dims_ == 3) {
            r.lo[2] = Coord(mn.z - Pad(mn.z));
            r.hi[2] = Coord(mx.z + Pad(mx.z));
        }
        return r;
    }

    // Makes room for `cells` more occupied cells at once, so that indexing a whole scene
    // rehashes the table once instead of at every doubling.
    void Reserve(std::size_t cells);
    void Insert(std::uint32_t id, const CellRange& r);
    // `r` must be the range the id was inserted with.
    void Remove(std::uint32_t id, const CellRange& r);

    // Calls `f(id)` for each id listed in the cell until it returns false.
    template <class F>
    bool Each(const Cell& c, F&& f) const {
        const std::uint32_t n = std::min(c.count, kInline);
        for (std::uint32_t k = 0; k < n; ++k)
            if (!f(c.ids[k])) return false;
        if (c.count > kInline)
            for (std::uint32_t id : spills_[c.spill - 1])
                if (!f(id)) return false;
        return true;
    }

    // Calls `f(id)` for the ids of every cell in the range (an id may come more than once)
    // until it returns false.
    template <class F>
    bool ForEach(const CellRange& r, F&& f) const {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                    if (const Cell* c = Find(x, y, z))
                        if (!Each(*c, f)) return false;
        return true;
    }

    // Walks the cells that a unit ray from t0 to t1 passes through or touches (clipped to the
    // cells ever occupied), in the order the ray reaches them, calling `visit(cell, covered)`
    // for each occupied one; once it returns false the walk ends after the other cells that
    // share its `covered`. Every ray point before `covered` lies in or touches only cells
    // visited by then, so a hit before it cannot be beaten by a later cell. A ray lying on a border
    // walks the cells on both sides; one through an edge or a corner also visits the cells that
    // meet there.
    template <class F>
    void Walk(Vec3 o, Vec3 d, float t0, float t1, F&& visit) const;

private:
    static constexpr std::int32_t kBias = 1 << 20;
    static constexpr std::int32_t kLimit = kBias - 1;
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    static Cell Empty() { return Cell{kEmpty, 0, 0, {}}; }
    static float Get(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

    // floor() without a library call (the baseline instruction set has no rounding
    // instruction); `v` is already clamped to the grid's range.
    static std::int32_t FloorToInt(float v) {
        const auto i = std::int32_t(v);
        return float(i) > v ? i - 1 : i;
    }
    // Position in cell units, clamped to the grid's range (NaN goes to its lower end).
    float Scaled(float v) const {
        const float f = v * inv_ + 0.5f;
        if (!(f >= -float(kLimit))) return -float(kLimit);
        return f > float(kLimit) ? float(kLimit) : f;
    }
    std::int32_t Coord(float v) const { return FloorToInt(Scaled(v)); }
    void ColliderAxis(float mn, float mx, CellRange& r, int i) const {
        r.lo[i] = Coord(mn);
        const float f = Scaled(mx);
        std::int32_t hi = FloorToInt(f);
        if (float(hi) == f) --hi;
        r.hi[i] = std::max(hi, r.lo[i]);
    }
    // How far a point counts as touching a border: the tolerance plus the round-off of
    // positions this far out, so that a border query finds both sides at any coordinate.
    float Pad(float v) const { return padBase_ + std::fabs(v) * 1e-6f; }

    static std::uint64_t Key(std::int32_t x, std::int32_t y, std::int32_t z) {
        return std::uint64_t(x + kBias) << 42 | std::uint64_t(y + kBias) << 21 |
               std::uint64_t(z + kBias);
    }
    // Runs of four cells along X share a group of neighbouring slots, so a ray or a box
    // walking along X touches few cache lines.
    std::size_t SlotOf(std::uint64_t key) const {
        const std::uint64_t group = key >> 44 << 44 | (key & ((std::uint64_t(1) << 42) - 1));
        const std::size_t base =
            std::size_t((group * 0x9E3779B97F4A7C15ull) >> shift_) & ~std::size_t(3);
        return base | std::size_t(key >> 42 & 3);
    }

    // The cell, or nullptr when it holds nothing.
    const Cell* Find(std::int32_t x, std::int32_t y, std::int32_t z) const {
        const std::uint64_t key = Key(x, y, z);
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = SlotOf(key);; i = (i + 1) & mask) {
            const Cell& c = cells_[i];
            if (c.key == key) return c.count ? &c : nullptr;
            if (c.key == kEmpty) return nullptr;
        }
    }
    Cell& FindOrAdd(std::int32_t x, std::int32_t y, std::int32_t z);
    void Grow(std::size_t size);
    std::uint32_t& At(Cell& c, std::uint32_t k) {
        return k < kInline ? c.ids[k] : spills_[c.spill - 1][k - kInline];
    }
    void Push(Cell& c, std::uint32_t id);

    float cell_ = 1, inv_ = 1;
    int dims_;
    float touch_;
    float padBase_ = 0;        // the part of Pad that does not depend on the position
    std::vector<Cell> cells_;  // the hash table; cells stay once made (an empty one is cheap)
    int shift_ = 58;
    std::size_t used_ = 0;
    std::vector<std::vector<std::uint32_t>> spills_;
    bool any_ = false;
    std::int32_t occLo_[3] = {0, 0, 0}, occHi_[3] = {0, 0, 0};
    // Every point a walk looks at lies within the occupied cells, so one pad serves it.
    float walkPad_ = 0;
};

template <class F>
void SpatialGrid::Walk(Vec3 o, Vec3 d, float t0, float t1, F&& visit) const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (!any_) return;
    const float od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    const float pad = walkPad_;
    for (int i = 0; i < dims_; ++i) {
        const float lo = (float(occLo_[i]) - 0.5f) * cell_ - pad;
        const float hi = (float(occHi_[i]) + 0.5f) * cell_ + pad;
        if (std::fabs(dd[i]) < 1e-12f) {
            if (od[i] < lo || od[i] > hi) return;
            continue;
        }
        float ta = (lo - od[i]) / dd[i], tb = (hi - od[i]) / dd[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return;

    // Per axis: the cell the ray is in, its step, and when it crossed into the cell and will
    // cross out of it. An axis the ray runs along keeps a fixed range instead: the cells
    // within touching distance of the ray, two where it lies on a border.
    std::int32_t c[3] = {0, 0, 0}, step[3] = {0, 0, 0}, fixedLo[3] = {0, 0, 0},
                 fixedHi[3] = {0, 0, 0};
    float inv[3] = {0, 0, 0}, next[3] = {kInf, kInf, kInf}, prev[3] = {-kInf, -kInf, -kInf};
    auto border = [&](int i, int side) {
        return ((float(c[i]) + 0.5f * float(side)) * cell_ - od[i]) * inv[i];
    };
    bool anyFixedRange = false;
    for (int i = 0; i < dims_; ++i) {
        c[i] = std::clamp(Coord(od[i] + dd[i] * t0), occLo_[i], occHi_[i]);
        if (std::fabs(dd[i]) >= 1e-12f) {
            step[i] = dd[i] > 0 ? 1 : -1;
            inv[i] = 1.0f / dd[i];
            next[i] = border(i, step[i]);
            prev[i] = border(i, -step[i]);
        } else {
            fixedLo[i] = std::max(Coord(od[i] - pad), occLo_[i]);
            fixedHi[i] = std::min(Coord(od[i] + pad), occHi_[i]);
            c[i] = std::clamp(c[i], fixedLo[i], fixedHi[i]);
            anyFixedRange = anyFixedRange || fixedLo[i] != fixedHi[i];
        }
    }

    // Touching distance in ray parameter, per axis (unused on an axis the ray runs along).
    const float padT[3] = {pad * std::fabs(inv[0]), pad * std::fabs(inv[1]),
                           pad * std::fabs(inv[2])};
    // One scalar per axis in the loop: indexing small arrays by the axis stalls on store
    // forwarding.
    std::int32_t cx = c[0], cy = c[1], cz = c[2];
    float nx = next[0], ny = next[1], nz = next[2];
    float px = prev[0], py = prev[1], pz = prev[2];
    int entry = -1;  // the axis the ray came in through; the cell behind is visited already
    float tEnter = t0;
    for (;;) {
        int exit;
        float tExit;
        if (nx <= ny && nx <= nz) {
            exit = 0;
            tExit = nx;
        } else if (ny <= nz) {
            exit = 1;
            tExit = ny;
        } else {
            exit = 2;
            tExit = nz;
        }
        if (tExit > t1) {
            exit = -1;
            tExit = t1;
        }
        // Neighbours the ray comes within touching distance of between tEnter and tExit,
        // other than the cell it came from and the one it goes to.
        const bool aheadX = exit != 0 && nx - tExit <= padT[0];
        const bool aheadY = exit != 1 && ny - tExit <= padT[1];
        const bool aheadZ = exit != 2 && nz - tExit <= padT[2];
        const bool behindX = entry != 0 && tEnter - px <= padT[0];
        const bool behindY = entry != 1 && tEnter - py <= padT[1];
        const bool behindZ = entry != 2 && tEnter - pz <= padT[2];
        // Points just short of the crossing already touch the next cell, which comes later.
        const float covered = exit < 0 ? tExit : tExit - padT[exit];
        bool more = true;
        if (!(anyFixedRange || aheadX || aheadY || aheadZ || behindX || behindY || behindZ)) {
            if (const Cell* cell = Find(cx, cy, cz)) more = visit(*cell, covered);
        } else {
            const std::int32_t at[3] = {cx, cy, cz};
            const bool ahead[3] = {aheadX, aheadY, aheadZ}, behind[3] = {behindX, behindY, behindZ};
            CellRange r;
            for (int i = 0; i < dims_; ++i) {
                if (step[i] == 0) {
                    r.lo[i] = fixedLo[i];
                    r.hi[i] = fixedHi[i];
                    continue;
                }
                r.lo[i] = r.hi[i] = at[i];
                if (ahead[i]) (step[i] > 0 ? r.hi[i] : r.lo[i]) += step[i];
                if (behind[i]) (step[i] > 0 ? r.lo[i] : r.hi[i]) -= step[i];
                r.lo[i] = std::max(r.lo[i], occLo_[i]);
                r.hi[i] = std::min(r.hi[i], occHi_[i]);
            }
            // All of them, even once the visitor has had enough: they share one `covered`.
            for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
                for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                    for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                        if (const Cell* cell = Find(x, y, z)) more = visit(*cell, covered) && more;
        }
        if (!more || exit < 0) return;
        switch (exit) {
            case 0:
                cx += step[0];
                if (cx < occLo_[0] || cx > occHi_[0]) return;
                px = nx;
                nx = ((float(cx) + 0.5f * float(step[0])) * cell_ - od[0]) * inv[0];
                break;
            case 1:
                cy += step[1];
                if (cy < occLo_[1] || cy > occHi_[1]) return;
                py = ny;
                ny = ((float(cy) + 0.5f * float(step[1])) * cell_ - od[1]) * inv[1];
                break;
            default:
                cz += step[2];
                if (cz < occLo_[2] || cz > occHi_[2]) return;
                pz = nz;
                nz = ((float(cz) + 0.5f * float(step[2])) * cell_ - od[2]) * inv[2];
        }
        entry = exit;
        tEnter = tExit;
    }
}

}  // namespace platform
