// The path finder's view of one board cell: whether a passenger may enter it, where it stands,
// its place in the grid and the costs of the last search that reached it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace dockyard {

class PathFindManager;

class Node : public platform::Component {
public:
    ~Node() override;

    platform::Vec3 worldPosition;
    int gridX = 0;
    int gridY = 0;
    // Costs and parent carry over between searches; a search overwrites them the first time
    // it reaches the node.
    int gCost = 0;
    int hCost = 0;
    platform::Ref<Node> parent;

    // Written through the setter only, so that the grid holding the node hears of every change
    // instead of reading every node again before each search.
    bool walkable() const { return walkable_; }
    void SetWalkable(bool walkable);

    int fCost() const { return gCost + hCost; }
    void Initialize(bool _walkable, platform::Vec3 _worldPos, int _gridX, int _gridY);

    static void Describe(platform::ClassBuilder<Node>& c);

private:
    friend class PathFindManager;

    bool walkable_ = true;
    platform::Ref<PathFindManager> grid_;  // the service whose grid holds this node
};

}  // namespace dockyard
