#include "game/passengers/PathFindManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "game/base/LayerManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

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
            node->Initialize(Probe(*node), position, i, j);
            node->grid_ = platform::Ref<PathFindManager>(this);
            grid[index] = platform::Ref<Node>(node);
            MirrorNode(i, j);
        }
    }
    lattice.read = false;
}

void PathFindManager::ReCalculateWalkableAreas() {
    for (int i = 0; i < gridSizeX; ++i)
        for (int j = 0; j < gridSizeY; ++j)
            if (Node* node = GridAt(i, j)) node->SetWalkable(Probe(*node));
}

void PathFindManager::MirrorNode(int x, int y) {
    const Node* node = GridAt(x, y);
    search.SetNode(x, y,
                   !node              ? PathSearch::NodeState::Missing
                   : node->walkable() ? PathSearch::NodeState::Walkable
                                      : PathSearch::NodeState::Unwalkable);
}

void PathFindManager::NodeChanged(const Node& node, bool gone) {
    if (GridAt(node.gridX, node.gridY) != &node) return;
    if (!gone) {
        MirrorNode(node.gridX, node.gridY);
        return;
    }
    // The handle still reads as live while the node's destructor runs.
    search.SetNode(node.gridX, node.gridY, PathSearch::NodeState::Missing);
    lattice.read = false;
}

namespace {

bool InMask(platform::LayerMask mask, const platform::SceneObject& object) {
    return mask.value == platform::LayerMask::All().value || mask.Contains(object.layer);
}

// How far a cell's shape may reach from its lattice point, so that a lookup sphere centred
// in one cell's square can touch only that cell and its eight neighbours.
constexpr float kCellReach = 0.75f;
constexpr float kMaxLookupRadius = 0.6f;
// Beyond this a point lies off every board, and rounding it could overflow.
constexpr float kFarAway = 1e6f;
constexpr float kSlack = 1e-2f;

// floor() for |v| within kFarAway and a little, without a library call.
int FloorToInt(float v) {
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}

}  // namespace

// The physics lookup collects the cell layer's colliders touching the sphere in creation
// order and takes the first with a node. When every collider with a node is one cell of the
// grid, each within kCellReach of its lattice point, the same answer comes from the shapes of
// at most nine cells around the point with the same tests.
void PathFindManager::ReadLattice(platform::LayerMask cells) {
    Lattice& l = lattice;
    l.read = true;
    l.regular = false;
    l.nodeSize = nodeSize;
    l.cells = cells;
    platform::Scene* scene = Object().GetScene();
    platform::PhysicsWorld* world = platform::PhysicsWorld::Of(Object());
    if (!scene || !world || gridSizeX < 1) return;
    l.sceneChanges = scene->Changes();
    l.shapeChanges = world->ShapeChanges();
    if (!(nodeSize / 2.5f <= kMaxLookupRadius) || !(nodeSize >= 0)) return;

    const std::size_t n = grid.size();
    l.shapes.resize(n);
    l.bounds.resize(n);
    l.sequences.resize(n);
    l.nodes.resize(n);
    const Node* first = GridAt(0, 0);
    if (!first) return;
    l.origin = first->Object().Position();
    l.reach = 0;
    for (int i = 0; i < gridSizeX; ++i)
        for (int j = 0; j < gridSizeY; ++j) {
            const std::size_t index = std::size_t(i) * std::size_t(gridSizeY) + std::size_t(j);
            Node* node = grid[index].Get();
            if (!node || node->Object().GetComponent<Node>() != node) return;
            l.nodes[index] = node;
            const platform::Collider* collider = nullptr;
            for (const platform::Collider* c : node->Object().GetComponents<platform::Collider>()) {
                if (!c->InWorld()) continue;
                if (collider) return;  // two shapes for one cell
                collider = c;
            }
            platform::ColliderShape shape;
            if (!collider || !collider->WorldShape(shape)) return;
            const platform::Bounds b = shape.GetBounds();
            const float x = l.origin.x + float(i), z = l.origin.z + float(j);
            if (!(b.min.x >= x - kCellReach && b.max.x <= x + kCellReach &&
                  b.min.z >= z - kCellReach && b.max.z <= z + kCellReach))
                return;
            l.reach = std::max({l.reach, x - b.min.x, b.max.x - x, z - b.min.z, b.max.z - z});
            l.shapes[index] = shape;
            l.bounds[index] = b;
            l.sequences[index] = collider->Sequence();
        }
    // A node outside the grid on an object with a collider could answer a lookup too.
    for (const platform::SceneObject* root : scene->Roots())
        for (const Node* node : root->GetComponentsInChildren<Node>(true)) {
            if (GridAt(node->gridX, node->gridY) == node) continue;
            for (const platform::Collider* c : node->Object().GetComponents<platform::Collider>())
                if (c->InWorld()) return;
        }
    l.regular = true;
}

bool PathFindManager::LatticeLookup(platform::Vec3 p, platform::LayerMask cells, Node*& found) {
    const Lattice& l = lattice;
    if (!l.regular) return false;
    const float r = nodeSize / 2.5f;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    found = nullptr;
    const float u = p.x - l.origin.x, v = p.z - l.origin.z;
    if (std::fabs(u) > kFarAway || std::fabs(v) > kFarAway) return true;
    // Only cells whose lattice point lies within the shapes' reach plus the radius can touch;
    // the slack covers the round-off of the coordinates.
    const float span = l.reach + r + platform::geometry::kTouchTolerance + kSlack;
    const int i0 = std::max(-FloorToInt(span - u), 0);
    const int i1 = std::min(FloorToInt(u + span), gridSizeX - 1);
    const int j0 = std::max(-FloorToInt(span - v), 0);
    const int j1 = std::min(FloorToInt(v + span), gridSizeY - 1);
    const platform::Bounds query{p - platform::Vec3{r, r, r}, p + platform::Vec3{r, r, r}};
    std::uint32_t bestSequence = 0;
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            const std::size_t index = std::size_t(i) * std::size_t(gridSizeY) + std::size_t(j);
            if (found && l.sequences[index] > bestSequence) continue;
            if (!platform::geometry::BoundsTouch(l.bounds[index], query) ||
                !platform::geometry::SphereTouches(l.shapes[index], p, r))
                continue;
            Node* node = l.nodes[index];
            if (!InMask(cells, node->Object())) continue;
            found = node;
            bestSequence = l.sequences[index];
        }
    return true;
}

Node* PathFindManager::NodeFromWorldPoint(platform::Vec3 worldPosition, platform::LayerMask cells) {
    Node* found = nullptr;
    if (LatticeLookup(worldPosition, cells, found)) return found;
    platform::Physics::OverlapSphere(worldPosition, nodeSize / 2.5f, overlaps, cells);
    for (platform::Collider* c : overlaps)
        if (Node* node = c->Object().GetComponent<Node>()) return node;
    return nullptr;
}

void PathFindManager::KeepLatticeCurrent(platform::LayerMask cells) {
    const Lattice& l = lattice;
    platform::Scene* scene = Object().GetScene();
    platform::PhysicsWorld* world = platform::PhysicsWorld::Of(Object());
    if (l.read && scene && world && l.sceneChanges == scene->Changes() &&
        l.shapeChanges == world->ShapeChanges() && l.nodeSize == nodeSize &&
        l.cells.value == cells.value)
        return;
    ReadLattice(cells);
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

Node* PathFindManager::NodeAtPoint(platform::Vec3 worldPosition) {
    platform::LayerMask cells = platform::LayerMask::All();
    if (LayerManager* layers = LayerManager::Instance().Get()) cells = layers->GridLayer;
    KeepLatticeCurrent(cells);
    return NodeFromWorldPoint(worldPosition, cells);
}

std::optional<PathFindManager::Path> PathFindManager::FindPath(platform::Vec3 startPos,
                                                               platform::Vec3 targetPos) {
    platform::LayerMask cells = platform::LayerMask::All();
    if (LayerManager* layers = LayerManager::Instance().Get()) cells = layers->GridLayer;
    KeepLatticeCurrent(cells);
    Node* startNode = NodeFromWorldPoint(startPos, cells);
    Node* targetNode = NodeFromWorldPoint(targetPos, cells);
    if (!startNode || !targetNode) {
        platform::Log::Error(std::string(PathSearch::kNodeNotFoundLine));
        return std::nullopt;
    }
    // A node the lookup finds outside this grid (a cell left over from an older board) walks
    // the grid from its own coordinates; only the direct search reads them that way.
    if (GridAt(startNode->gridX, startNode->gridY) != startNode ||
        GridAt(targetNode->gridX, targetNode->gridY) != targetNode)
        return FindPathLinear(*startNode, *targetNode);

    // The search's copy of the walkable flags follows the nodes (NodeChanged).
    const PathSearch::Outcome outcome =
        search.FindPath(platform::Vec2i{startNode->gridX, startNode->gridY},
                        platform::Vec2i{targetNode->gridX, targetNode->gridY}, steps);
    if (!outcome.found) return std::nullopt;
    Path path;
    path.reserve(steps.size());
    // Every step is a walkable cell, so its node is live.
    for (const platform::Vec2i c : steps)
        path.push_back(grid[std::size_t(c.x) * std::size_t(gridSizeY) + std::size_t(c.y)]);
    return path;
}

// A direct reading of the search: a linear open list in insertion order, the best node by
// fCost then hCost (strict comparisons, so the earliest of equals wins), neighbours in the
// order down, up, left, right.
std::optional<PathFindManager::Path> PathFindManager::FindPathLinear(Node& start, Node& target) {
    Node* startNode = &start;
    Node* targetNode = &target;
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

        if (current == targetNode) return RetracePath(*startNode, *targetNode);

        for (Node* neighbour : GetNeighbours(*current)) {
            if (!neighbour->walkable() || closedSet.count(neighbour)) continue;
            const int cost = current->gCost + GetDistance(*current, *neighbour);
            const bool inOpen =
                std::find(openSet.begin(), openSet.end(), neighbour) != openSet.end();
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
