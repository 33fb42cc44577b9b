// Path finding over the board: a grid of nodes mirroring the cells, walkable flags probed by
// physics, and a four-way A* search between two world points.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/base/Manager.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathSearch.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/physics/ShapeGeometry.h"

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

    // The node a search starting or ending at this world point would take, or nullptr.
    Node* NodeAtPoint(platform::Vec3 worldPosition);

    int GridSizeX() const { return gridSizeX; }
    int GridSizeY() const { return gridSizeY; }
    // grid[x, y], or nullptr outside the grid or for a destroyed node.
    Node* GridAt(int x, int y) const;

    static void Describe(platform::ClassBuilder<PathFindManager>& c);

    // Kept by the nodes of the grid: a new walkable flag, or the node's destruction.
    void NodeChanged(const Node& node, bool gone);

private:
    // What the cell lookup needs to map a world point without a physics query: the cells'
    // shapes, read while they stand on a regular lattice one unit apart and are the only
    // colliders with a node, and what would tell that this no longer holds.
    struct Lattice {
        bool regular = false;
        platform::Vec3 origin;
        float reach = 0;  // how far the shapes reach from their lattice points along x and z
        std::vector<platform::ColliderShape> shapes;  // [x * gridSizeY + y]
        std::vector<platform::Bounds> bounds;
        std::vector<std::uint32_t> sequences;
        // The grid's nodes while the lattice is current: a node that goes makes it stale.
        std::vector<Node*> nodes;
        // Checked at every lookup; a change of any makes the next lookup read the cells again.
        std::uint64_t sceneChanges = 0, shapeChanges = 0;
        float nodeSize = 0;
        platform::LayerMask cells;
        bool read = false;
    };

    bool Probe(const Node& node) const;
    Node* NodeFromWorldPoint(platform::Vec3 worldPosition, platform::LayerMask cells);
    // The lookup without physics on a regular lattice; false when the lattice cannot answer.
    bool LatticeLookup(platform::Vec3 worldPosition, platform::LayerMask cells, Node*& node);
    // Reads the lattice again when anything it depends on may have changed.
    void KeepLatticeCurrent(platform::LayerMask cells);
    void ReadLattice(platform::LayerMask cells);
    void MirrorNode(int x, int y);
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
    Lattice lattice;
};

}  // namespace dockyard
