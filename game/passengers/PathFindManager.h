// Path finding over the board: a grid of nodes mirroring the cells, walkable flags probed by
// physics, and a four-way A* search between two world points.
#pragma once

#include <optional>
#include <vector>

#include "game/base/Manager.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathSearch.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

namespace platform {
class Collider;
}

namespace dockyard {

class PathFindManager : public Manager<PathFindManager> {
public:
    using Path = std::vector<platform::Ref<Node>>;

    float nodeSize = 1;
    platform::LayerMask unwalkableMask = platform::LayerMask::None();
    // Every cell's node, column-major: node (x, y) at index x * gridSizeY + y.
    std::vector<platform::Ref<Node>> Grids;

    // Builds the grid from Grids and probes every node.
    void CreateGrid(int x, int y);
    // Probes every node of the grid again at its object's current position.
    void ReCalculateWalkableAreas();
    // The nodes from the first step after the start to the target, in walking order; empty
    // when start and target are one node; nothing when there is no path or a point touches no
    // cell. The search leaves the nodes' costs and parents as they were.
    std::optional<Path> FindPath(platform::Vec3 startPos, platform::Vec3 targetPos);

    int GridSizeX() const { return gridSizeX; }
    int GridSizeY() const { return gridSizeY; }
    // grid[x, y], or nullptr outside the grid or for a destroyed node.
    Node* GridAt(int x, int y) const;

    static void Describe(platform::ClassBuilder<PathFindManager>& c);

private:
    bool Probe(const Node& node) const;
    Node* NodeFromWorldPoint(platform::Vec3 worldPosition) const;
    std::vector<Node*> GetNeighbours(const Node& node) const;
    static int GetDistance(const Node& nodeA, const Node& nodeB);
    static Path RetracePath(Node& startNode, Node& endNode);
    std::optional<Path> FindPathLinear(Node& startNode, Node& targetNode);

    std::vector<platform::Ref<Node>> grid;  // [x * gridSizeY + y]
    int gridSizeX = 0;
    int gridSizeY = 0;
    PathSearch search;
    std::vector<platform::Vec2i> steps;
    mutable std::vector<platform::Collider*> overlaps;
};

}  // namespace dockyard
