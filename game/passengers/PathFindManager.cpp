/*
 * Keeps a grid of node references and answers path queries by turning both world points into nodes
 * through a physics overlap. CreateGrid has to run first, since it gives nodes their coordinates
 * and sizes the search. When both nodes belong to the grid, FindPath copies the walkable flags
 * into the search object and maps the resulting steps back to nodes. Otherwise FindPathLinear
 * works on the nodes themselves, writing costs and parents that RetracePath then follows. Queries
 * share member buffers, so they must not overlap on one manager.
 */
#include "game/passengers/PathFindManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "game/base/LayerManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace dockyard {

void PathFindManager::Describe(platform::ClassBuilder<PathFindManager>& c) {
    c.Field("nodeSize", &PathFindManager::nodeSize)
        .Field("unwalkableMask", &PathFindManager::unwalkableMask);
    c.Operation("ReCalculateWalkableAreas", &PathFindManager::ReCalculateWalkableAreas);
}

Node* PathFindManager::GridAt(int x, int y) const {
    // Both axes are checked before indexing because a y past the end would land in the next
    // column: with gridSizeY 5, (0, 5) would give index 5, which is (1, 0).
    if (x < 0 || x >= gridSizeX || y < 0 || y >= gridSizeY) return nullptr;
    return grid[static_cast<std::size_t>(x) * static_cast<std::size_t>(gridSizeY) +
                static_cast<std::size_t>(y)]
        .Get();
}

// A cell is walkable when a sphere half a nodeSize in radius, centred on the object's present
// position, touches nothing in unwalkableMask.
bool PathFindManager::Probe(const Node& node) const {
    return !platform::Physics::CheckSphere(node.Object().Position(), nodeSize * 0.5f,
                                           unwalkableMask);
}

void PathFindManager::CreateGrid(int x, int y) {
    gridSizeX = std::max(x, 0);
    gridSizeY = std::max(y, 0);
    // A grid with one empty side collapses to 0 by 0, so the two sizes agree that there are no
    // cells.
    if (gridSizeX == 0 || gridSizeY == 0) gridSizeX = gridSizeY = 0;
    grid.assign(static_cast<std::size_t>(gridSizeX) * static_cast<std::size_t>(gridSizeY), {});
    search.Resize(gridSizeX, gridSizeY);
    for (int i = 0; i < gridSizeX; ++i) {
        for (int j = 0; j < gridSizeY; ++j) {
            const std::size_t index = static_cast<std::size_t>(gridSizeY) * i + j;
            // The board creation fills Grids for exactly this size; a short list leaves holes
            // that the search treats as missing nodes.
            Node* node = index < Grids.size() ? Grids[index].Get() : nullptr;
            if (!node) continue;
            const platform::Vec3 position = node->Object().Position();
            // The coordinates written here must match the slot filled below, because FindPath
            // compares the two to tell whether a node belongs to this grid.
            node->Initialize(Probe(*node), position, i, j);
            grid[index] = platform::Ref<Node>(node);
        }
    }
}

// Overwrites walkable flags set by hand since the last probe; worldPosition keeps the value from
// CreateGrid.
void PathFindManager::ReCalculateWalkableAreas() {
    for (int i = 0; i < gridSizeX; ++i)
        for (int j = 0; j < gridSizeY; ++j)
            if (Node* node = GridAt(i, j)) node->walkable = Probe(*node);
}

Node* PathFindManager::NodeFromWorldPoint(platform::Vec3 worldPosition) const {
    // Without a LayerManager, colliders on every layer are considered, and the Node lookup below
    // does the filtering.
    platform::LayerMask cells = platform::LayerMask::All();
    if (LayerManager* layers = LayerManager::Instance().Get()) cells = layers->GridLayer;
    platform::Physics::OverlapSphere(worldPosition, nodeSize / 2.5f, overlaps, cells);
    // The first overlap carrying a Node wins, in the order physics lists them, which need not be
    // the nearest.
    for (platform::Collider* c : overlaps)
        if (Node* node = c->Object().GetComponent<Node>()) return node;
    return nullptr;
}

std::vector<Node*> PathFindManager::GetNeighbours(const Node& node) const {
    std::vector<Node*> neighbours;
    const int x = node.gridX;
    const int y = node.gridY;
    // The order matters: FindPathLinear appends neighbours in this sequence and settles ties by
    // it. Coordinates come from the node, so one outside the grid gets the grid cells around its
    // own x and y.
    const int candidates[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
    for (const auto& c : candidates)
        if (Node* n = GridAt(c[0], c[1])) neighbours.push_back(n);
    return neighbours;
}

// A straight step costs 10 and a diagonal 14: dx 3 and dy 1 give 14 + 20 = 34. Four-way walking
// would cost 40 there, so as an estimate this never exceeds the real cost.
int PathFindManager::GetDistance(const Node& nodeA, const Node& nodeB) {
    const int dx = std::abs(nodeA.gridX - nodeB.gridX);
    const int dy = std::abs(nodeA.gridY - nodeB.gridY);
    if (dx > dy) return 14 * dy + 10 * (dx - dy);
    return 14 * dx + 10 * (dy - dx);
}

PathFindManager::Path PathFindManager::RetracePath(Node& startNode, Node& endNode) {
    Path path;
    Node* current = &endNode;
    // Walks parents back from the end, hence the reversal afterwards. The start is left out, so
    // equal start and end give an empty path.
    while (current && current != &startNode) {
        path.push_back(platform::Ref<Node>(current));
        current = current->parent.Get();
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::optional<PathFindManager::Path> PathFindManager::FindPath(platform::Vec3 startPos,
                                                               platform::Vec3 targetPos) {
    Node* startNode = NodeFromWorldPoint(startPos);
    Node* targetNode = NodeFromWorldPoint(targetPos);
    // Only a point that finds no node is logged; a search that fails later returns nothing
    // silently.
    if (!startNode || !targetNode) {
        platform::Log::Error(std::string(PathSearch::kNodeNotFoundLine));
        return std::nullopt;
    }
    // A node the lookup finds outside this grid (a cell left over from an older board) walks
    // the grid from its own coordinates; only the direct search reads them that way.
    if (GridAt(startNode->gridX, startNode->gridY) != startNode ||
        GridAt(targetNode->gridX, targetNode->gridY) != targetNode)
        return FindPathLinear(*startNode, *targetNode);

    // Walkable flags are public and the dispatch flips a gate cell's around each search, so
    // the search's copy is refreshed every time.
    for (int i = 0; i < gridSizeX; ++i)
        for (int j = 0; j < gridSizeY; ++j) {
            const Node* node = GridAt(i, j);
            search.SetNode(i, j,
                           !node            ? PathSearch::NodeState::Missing
                           : node->walkable ? PathSearch::NodeState::Walkable
                                            : PathSearch::NodeState::Unwalkable);
        }
    const PathSearch::Outcome outcome =
        search.FindPath(platform::Vec2i{startNode->gridX, startNode->gridY},
                        platform::Vec2i{targetNode->gridX, targetNode->gridY}, steps);
    // An unsuccessful search must leave before steps is read. Success with no steps is different
    // and yields an empty path.
    if (!outcome.found) return std::nullopt;
    Path path;
    path.reserve(steps.size());
    for (const platform::Vec2i c : steps) path.push_back(platform::Ref<Node>(GridAt(c.x, c.y)));
    return path;
}

// A direct reading of the search: a linear open list in insertion order, the best node by
// fCost then hCost (strict comparisons, so the earliest of equals wins), neighbours in the
// order down, up, left, right.
std::optional<PathFindManager::Path> PathFindManager::FindPathLinear(Node& start, Node& target) {
    Node* startNode = &start;
    Node* targetNode = &target;
    // The start's gCost is not reset. Whatever it holds is added equally to every cost reached
    // from it, so comparisons are unaffected: a leftover 30 makes the first neighbours 40.
    std::vector<Node*> openSet{startNode};
    std::unordered_set<Node*> closedSet;
    while (!openSet.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < openSet.size(); ++i) {
            const Node& candidate = *openSet[i];
            const Node& current = *openSet[best];
            if (candidate.fCost() < current.fCost() ||
                (candidate.fCost() == current.fCost() && candidate.hCost < current.hCost))
                best = i;
        }
        Node* current = openSet[best];
        openSet.erase(openSet.begin() + static_cast<std::ptrdiff_t>(best));
        closedSet.insert(current);

        // The target is tested when taken from the open list, not when first seen, so a cheaper
        // route can still replace its parent while it waits.
        if (current == targetNode) return RetracePath(*startNode, *targetNode);

        for (Node* neighbour : GetNeighbours(*current)) {
            // Only neighbours are tested for walkability, so a path may start on a blocked cell
            // but cannot enter one, even as its target.
            if (!neighbour->walkable || closedSet.count(neighbour)) continue;
            const int cost = current->gCost + GetDistance(*current, *neighbour);
            const bool inOpen =
                std::find(openSet.begin(), openSet.end(), neighbour) != openSet.end();
            // A node not in the open list still carries costs from an earlier search, so it is
            // overwritten whatever its gCost says. One already open changes only for a strictly
            // cheaper route.
            if (cost < neighbour->gCost || !inOpen) {
                neighbour->gCost = cost;
                neighbour->hCost = GetDistance(*neighbour, *targetNode);
                neighbour->parent = platform::Ref<Node>(current);
                if (!inOpen) openSet.push_back(neighbour);
            }
        }
    }
    return std::nullopt;
}

}  // namespace dockyard
