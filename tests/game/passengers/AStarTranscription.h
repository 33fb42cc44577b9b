// The path finder's search written the slow, literal way: nodes that keep their costs and
// parents from one search to the next, an open list in insertion order scanned for the best
// node, a linear membership test and a hash set for the closed nodes. The fast search is
// checked against it; the benchmarks time both.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace astartest {

// Runs A* over a board where a step goes to one of four neighbours and costs 10. FindPath resolves
// both cells to nodes, then repeatedly closes the best open node and offers its cost to the
// neighbours until the target is closed or the open list runs dry. Parents written on the way are
// then followed back from the target. Nodes outlive a search, so costs and parents from earlier
// searches stay in them until overwritten, and only the walkable flag is meant to be set from
// outside between searches.
struct Node {
    bool walkable = false;
    int gridX = 0, gridY = 0;
    int gCost = 0;
    int hCost = 0;
    Node* parent = nullptr;
    int fCost() const { return gCost + hCost; }
};

class Transcription {
public:
    // A size below 1 in either direction empties the whole board, so At answers null for every
    // cell. Nodes start unwalkable; the caller opens them before searching.
    Transcription(int x, int y) : gridSizeX(std::max(x, 0)), gridSizeY(std::max(y, 0)) {
        if (x < 1 || y < 1) gridSizeX = gridSizeY = 0;
        nodes.resize(std::size_t(gridSizeX) * std::size_t(gridSizeY));
        for (int i = 0; i < gridSizeX; ++i)
            for (int j = 0; j < gridSizeY; ++j) {
                auto& slot = nodes[std::size_t(i * gridSizeY + j)];
                slot = std::make_unique<Node>();
                slot->gridX = i;
                slot->gridY = j;
            }
    }

    Node* At(int x, int y) const {
        if (x < 0 || x >= gridSizeX || y < 0 || y >= gridSizeY) return nullptr;
        return nodes[std::size_t(x * gridSizeY + y)].get();
    }
    // Coordinates must be on the board, as nothing checks them here. The slot stays in place, so
    // the other cells keep their index and At returns null for this one.
    void Destroy(int x, int y) { nodes[std::size_t(x * gridSizeY + y)].reset(); }

    // The lookup finds the node of an on-board, existing cell and nothing otherwise.
    std::optional<std::vector<platform::Vec2i>> FindPath(std::optional<platform::Vec2i> startPos,
                                                         std::optional<platform::Vec2i> targetPos) {
        Node* startNode = startPos ? At(startPos->x, startPos->y) : nullptr;
        Node* targetNode = targetPos ? At(targetPos->x, targetPos->y) : nullptr;
        if (startNode == nullptr || targetNode == nullptr) {
            log.push_back("Başlangıç veya hedef node bulunamadı.");
            return std::nullopt;
        }
        std::vector<Node*> openSet{startNode};
        std::unordered_set<Node*> closedSet;
        while (!openSet.empty()) {
            Node* node = openSet[0];
            // Strict comparisons keep the earliest appended node when both f and h are equal; at
            // equal f, the node estimated nearer the target wins.
            for (std::size_t i = 1; i < openSet.size(); ++i) {
                if (openSet[i]->fCost() < node->fCost() ||
                    (openSet[i]->fCost() == node->fCost() && openSet[i]->hCost < node->hCost))
                    node = openSet[i];
            }
            openSet.erase(std::find(openSet.begin(), openSet.end(), node));
            closedSet.insert(node);
            if (node == targetNode) return RetracePath(startNode, targetNode);
            for (Node* neighbour : GetNeighbours(*node)) {
                if (neighbour == nullptr || !neighbour->walkable || closedSet.count(neighbour))
                    continue;
                // The start keeps the gCost an earlier search left in it. That shifts all costs of
                // this search by the same amount, so comparisons come out unchanged.
                const int cost = node->gCost + GetDistance(*node, *neighbour);
                const bool inOpen =
                    std::find(openSet.begin(), openSet.end(), neighbour) != openSet.end();
                // A node outside the open list is always overwritten, so a low cost left from an
                // earlier search cannot block it. An improved node keeps its place in the list,
                // and with it its rank in ties.
                if (cost < neighbour->gCost || !inOpen) {
                    neighbour->gCost = cost;
                    neighbour->hCost = GetDistance(*neighbour, *targetNode);
                    neighbour->parent = node;
                    if (!inOpen) openSet.push_back(neighbour);
                }
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> log;

private:
    std::vector<Node*> GetNeighbours(const Node& node) const {
        std::vector<Node*> neighbours;
        const int x = node.gridX, y = node.gridY;
        // This order decides ties, since it is the order of appending: y - 1, y + 1, x - 1, x + 1.
        const int candidates[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
        for (const auto& c : candidates) {
            if (c[0] >= 0 && c[0] < gridSizeX && c[1] >= 0 && c[1] < gridSizeY) {
                Node* n = At(c[0], c[1]);
                if (n != nullptr) neighbours.push_back(n);
            }
        }
        return neighbours;
    }

    // An estimate with diagonals at 14, though steps are only straight: from (0, 0) to (2, 1) it
    // gives 14 + 10 = 24 while the walk costs 30. It never exceeds the real cost.
    static int GetDistance(const Node& a, const Node& b) {
        const int dx = std::abs(a.gridX - b.gridX);
        const int dy = std::abs(a.gridY - b.gridY);
        if (dx > dy) return 14 * dy + 10 * (dx - dy);
        return 14 * dx + 10 * (dy - dx);
    }

    static std::vector<platform::Vec2i> RetracePath(Node* startNode, Node* endNode) {
        std::vector<platform::Vec2i> path;
        // The start itself is left out, so equal ends give an empty path. Stopping there also
        // keeps the start's parent from an earlier search from being followed.
        for (Node* n = endNode; n != startNode; n = n->parent) path.push_back({n->gridX, n->gridY});
        std::reverse(path.begin(), path.end());
        return path;
    }

    int gridSizeX, gridSizeY;
    std::vector<std::unique_ptr<Node>> nodes;
};

}  // namespace astartest
