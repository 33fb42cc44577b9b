/*
 * Copies the cell's state into the node and registers those same four fields, leaving the search
 * costs and parent out.
 */
#include "game/passengers/Node.h"

#include "platform/core/ClassRegistry.h"

namespace dockyard {

// Costs and parent keep their old values here.
void Node::Initialize(bool _walkable, platform::Vec3 _worldPos, int _gridX, int _gridY) {
    walkable = _walkable;
    worldPosition = _worldPos;
    gridX = _gridX;
    gridY = _gridY;
}

void Node::Describe(platform::ClassBuilder<Node>& c) {
    c.Field("walkable", &Node::walkable)
        .Field("worldPosition", &Node::worldPosition)
        .Field("gridX", &Node::gridX)
        .Field("gridY", &Node::gridY);
}

}  // namespace dockyard
