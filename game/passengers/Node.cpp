/*
 * Holds one cell's walkable flag and place in the grid, and reports a changed flag or its own
 * destruction to the PathFindManager whose grid holds it.
 */
#include "game/passengers/Node.h"

#include "game/passengers/PathFindManager.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {

Node::~Node() {
    if (PathFindManager* finder = grid_.Get()) finder->NodeChanged(*this, true);
}

void Node::SetWalkable(bool walkable) {
    if (walkable == walkable_) return;
    // Stored before the report, because the manager reads the flag back through walkable().
    walkable_ = walkable;
    if (PathFindManager* finder = grid_.Get()) finder->NodeChanged(*this, false);
}

void Node::Initialize(bool _walkable, platform::Vec3 _worldPos, int _gridX, int _gridY) {
    SetWalkable(_walkable);
    worldPosition = _worldPos;
    gridX = _gridX;
    gridY = _gridY;
}

void Node::Describe(platform::ClassBuilder<Node>& c) {
    c.Field("walkable", &Node::walkable_)
        .Field("worldPosition", &Node::worldPosition)
        .Field("gridX", &Node::gridX)
        .Field("gridY", &Node::gridY);
}

}  // namespace dockyard
