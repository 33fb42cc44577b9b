#include "game/passengers/PathSearch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace dockyard {

namespace {

// Sides of up to 1024 keep every node number, order and cost inside the packed open-list key:
// order < 2^20, hCost < 14 * 1024 < 2^20, fCost < 10 * 2^20 + 2^14 < 2^24.
constexpr int kMaxSide = 1024;
constexpr int kOrderBits = 20;
constexpr int kHBits = 20;

constexpr std::uint64_t kOrderMask = (std::uint64_t(1) << kOrderBits) - 1;
// Marks are twice the stamp (plus one once closed); past this the marks are cleared.
constexpr std::uint32_t kLastStamp = 0x7fffffffu;

}  // namespace

void PathSearch::Resize(int sizeX, int sizeY) {
    assert(sizeX <= kMaxSide && sizeY <= kMaxSide && "PathSearch: a side above 1024 nodes");
    sizeX = std::clamp(sizeX, 0, kMaxSide);
    sizeY = std::clamp(sizeY, 0, kMaxSide);
    if (sizeX < 1 || sizeY < 1) sizeX = sizeY = 0;
    sizeX_ = sizeX;
    sizeY_ = sizeY;
    const std::size_t n = std::size_t(sizeX) * std::size_t(sizeY);
    state_.assign(n, NodeState::Unwalkable);
    cellOf_.resize(n);
    for (int x = 0; x < sizeX; ++x)
        for (int y = 0; y < sizeY; ++y) cellOf_[std::size_t(x * sizeY + y)] = {x, y};
    visit_.assign(n, Visit{});
    nodeOf_.assign(n, 0);
    stamp_ = 0;
    open_.clear();
    open_.reserve(n);
}

std::optional<platform::Vec2i> PathSearch::NodeFromWorldPoint(platform::Vec3 p,
                                                              platform::Vec3 origin,
                                                              float nodeSize) const {
    // An empty grid must leave here, because the clamps below would get an upper bound of -1.
    if (sizeX_ < 1) return std::nullopt;
    const float u = p.x - origin.x;
    const float v = p.z - origin.z;
    // The nearest footprint is that of the nearest cell clamped onto the board; when the sphere
    // misses it, it misses every footprint.
    const int i = std::clamp(int(std::lround(u)), 0, sizeX_ - 1);
    const int j = std::clamp(int(std::lround(v)), 0, sizeY_ - 1);
    const float dx = std::max(std::abs(u - float(i)) - 0.5f, 0.0f);
    const float dz = std::max(std::abs(v - float(j)) - 0.5f, 0.0f);
    // With nodeSize 1 the radius is 0.4: a point at u = -0.8 clamps to column 0, lies 0.3 outside
    // its footprint and still hits, while u = -1.0 lies 0.5 outside and misses.
    const float radius = nodeSize / 2.5f;
    if (dx * dx + dz * dz > radius * radius) return std::nullopt;
    if (state_[Index(i, j)] == NodeState::Missing) return std::nullopt;
    return platform::Vec2i{i, j};
}

// Example: 3 across and 1 down gives 14 + 20 = 34, while walking it costs 40. The estimate never
// exceeds the four-way cost and changes by at most 10 per step, so a closed node never has to be
// reopened.
int PathSearch::Distance(platform::Vec2i a, platform::Vec2i b) {
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    return dx > dy ? 14 * dy + 10 * (dx - dy) : 14 * dx + 10 * (dy - dx);
}

void PathSearch::NewStamp() {
    if (++stamp_ > kLastStamp) {
        for (Visit& v : visit_) v.mark = 0;
        stamp_ = 1;
    }
}

[[gnu::always_inline]] inline void PathSearch::Push(const Visit& v) {
    const std::uint64_t f = std::uint64_t(v.g + v.h);
    const std::uint64_t key =
        (f << (kHBits + kOrderBits)) | (std::uint64_t(v.h) << kOrderBits) | std::uint64_t(v.order);
    // A binary min-heap written out: keys are unique, so any heap gives the same order, and
    // the library's heap steps did not inline.
    std::size_t i = open_.size();
    open_.push_back(key);
    while (i > 0) {
        const std::size_t up = (i - 1) / 2;
        if (open_[up] < key) break;
        open_[i] = open_[up];
        i = up;
    }
    open_[i] = key;
}

[[gnu::always_inline]] inline std::uint64_t PathSearch::Pop() {
    const std::uint64_t top = open_.front();
    const std::uint64_t last = open_.back();
    open_.pop_back();
    const std::size_t n = open_.size();
    if (n == 0) return top;
    std::size_t i = 0;
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && open_[child + 1] < open_[child]) ++child;
        if (last < open_[child]) break;
        open_[i] = open_[child];
        i = child;
    }
    open_[i] = last;
    return top;
}

PathSearch::Outcome PathSearch::FindPath(std::optional<platform::Vec2i> start,
                                         std::optional<platform::Vec2i> target,
                                         std::vector<platform::Vec2i>& path) {
    path.clear();
    const auto present = [this](const std::optional<platform::Vec2i>& c) {
        return c && OnGrid(*c) && state_[Index(c->x, c->y)] != NodeState::Missing;
    };
    if (!present(start) || !present(target)) return {false, kNodeNotFoundLine};

    NewStamp();
    open_.clear();
    nextOrder_ = 0;
    const std::uint32_t openMark = 2 * stamp_, closedMark = openMark + 1;
    const std::int32_t startNode = Index(start->x, start->y);
    const std::int32_t targetNode = Index(target->x, target->y);
    const platform::Vec2i targetCell = *target;

    // The start's costs only shift every cost of the search by one constant, so zero serves.
    Visit& first = visit_[std::size_t(startNode)];
    first = {openMark, 0, Distance(*start, targetCell), -1, nextOrder_++};
    nodeOf_[0] = startNode;
    Push(first);

    while (!open_.empty()) {
        const std::int32_t current = nodeOf_[std::size_t(Pop() & kOrderMask)];
        Visit& at = visit_[std::size_t(current)];
        // A node whose cost dropped while open was pushed again; its older entry comes later.
        if (at.mark == closedMark) continue;
        at.mark = closedMark;

        if (current == targetNode) {
            for (std::int32_t n = targetNode; n != startNode; n = visit_[std::size_t(n)].parent)
                path.push_back(cellOf_[std::size_t(n)]);
            std::reverse(path.begin(), path.end());
            return {true, {}};
        }

        const platform::Vec2i cell = cellOf_[std::size_t(current)];
        // Neighbours are orthogonal, so every step costs 10.
        const std::int32_t cost = at.g + 10;
        const auto reach = [&](std::int32_t n, platform::Vec2i c) __attribute__((always_inline)) {
            Visit& next = visit_[std::size_t(n)];
            if (next.mark == closedMark || state_[std::size_t(n)] != NodeState::Walkable) return;
            const bool open = next.mark == openMark;
            if (open && cost >= next.g) return;
            next.g = cost;
            next.parent = current;
            if (!open) {
                next.mark = openMark;
                next.h = Distance(c, targetCell);
                next.order = nextOrder_;
                nodeOf_[std::size_t(nextOrder_++)] = n;
            }
            Push(next);
        };
        // The finder's neighbour order: y - 1, y + 1, x - 1, x + 1.
        if (cell.y > 0) reach(current - 1, {cell.x, cell.y - 1});
        if (cell.y + 1 < sizeY_) reach(current + 1, {cell.x, cell.y + 1});
        if (cell.x > 0) reach(current - sizeY_, {cell.x - 1, cell.y});
        if (cell.x + 1 < sizeX_) reach(current + sizeY_, {cell.x + 1, cell.y});
    }
    return {false, {}};
}

}  // namespace dockyard
