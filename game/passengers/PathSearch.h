// The path finder's search on plain arrays: four-way A* over a column-major grid of node flags,
// with the results, tie-breaks and log line of the scene's path finder but without its
// per-search allocations. The scene service keeps one of these, mirrors its nodes' walkable
// flags into it and turns the returned coordinates back into its nodes.
//
// Why not a general graph library: the result must reproduce one particular open-list order
// (fCost, then hCost, then the order in which nodes were first reached), which no library
// search exposes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace dockyard {

class PathSearch {
public:
    enum class NodeState : std::uint8_t { Unwalkable, Walkable, Missing };

    struct Outcome {
        // False is the finder's "nothing": no path, or a start or target without a node.
        // True with an empty path: start and target are the same node.
        bool found = false;
        // A line for the engine's log, or empty when the search writes none.
        std::string_view logLine;
    };

    static constexpr std::string_view kNodeNotFoundLine = "Başlangıç veya hedef node bulunamadı.";

    PathSearch() = default;
    PathSearch(int sizeX, int sizeY) { Resize(sizeX, sizeY); }

    // Every node becomes present and unwalkable. Sizes below 1 give an empty grid.
    void Resize(int sizeX, int sizeY);
    int SizeX() const { return sizeX_; }
    int SizeY() const { return sizeY_; }

    // Node number x * sizeY + y: the order in which the board hands over its cells.
    int Index(int x, int y) const { return x * sizeY_ + y; }
    bool OnGrid(platform::Vec2i c) const {
        return c.x >= 0 && c.x < sizeX_ && c.y >= 0 && c.y < sizeY_;
    }

    void SetNode(int x, int y, NodeState state) { state_[Index(x, y)] = state; }
    void SetWalkable(int x, int y, bool walkable) {
        SetNode(x, y, walkable ? NodeState::Walkable : NodeState::Unwalkable);
    }
    NodeState Node(int x, int y) const { return state_[Index(x, y)]; }

    // The node of a world point, for a board whose cell (i, j) stands at origin + (i, 0, j)
    // with a square footprint of one unit: the cell whose footprint the lookup sphere of
    // radius nodeSize / 2.5 touches, ignoring height. Where the sphere touches two footprints
    // (points more than 0.5 - radius from every cell centre) this takes the cell under the
    // point; a physics query would take whichever collider it reports first.
    std::optional<platform::Vec2i> NodeFromWorldPoint(platform::Vec3 p, platform::Vec3 origin,
                                                      float nodeSize) const;

    // Searches from start to target (nothing = the lookup found no node). On success `path`
    // holds the steps after the start up to and including the target, in walking order;
    // otherwise it is empty. Buffers are kept for the next call.
    Outcome FindPath(std::optional<platform::Vec2i> start, std::optional<platform::Vec2i> target,
                     std::vector<platform::Vec2i>& path);

    // The finder's distance: 14 per diagonal and 10 per straight unit between two nodes.
    static int Distance(platform::Vec2i a, platform::Vec2i b);

private:
    // One node's part of a search, together so that a step reads one place. `mark` tells
    // whether the other fields belong to this search: 2 * stamp while open, 2 * stamp + 1
    // once closed, anything less for a node the search has not reached. Stamps spare
    // clearing the array between searches.
    struct Visit {
        std::uint32_t mark = 0;
        std::int32_t g = 0, h = 0, parent = -1, order = 0;
    };

    void NewStamp();
    void Push(const Visit& v);
    std::uint64_t Pop();

    int sizeX_ = 0, sizeY_ = 0;
    std::vector<NodeState> state_;
    std::vector<platform::Vec2i> cellOf_;  // node number -> (x, y), sparing a division per step
    std::vector<Visit> visit_;
    std::vector<std::int32_t> nodeOf_;  // order of first arrival -> node number
    std::uint32_t stamp_ = 0;
    std::int32_t nextOrder_ = 0;
    // The open list as packed keys: fCost, hCost and the order of first arrival, so that one
    // integer compare gives the open list's choice and the order names the node.
    std::vector<std::uint64_t> open_;
};

}  // namespace dockyard
