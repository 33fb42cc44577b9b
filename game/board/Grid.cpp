/*
 * Tracks what occupies a board cell and keeps the links between cell and tile in step. At its
 * start a cell looks for an obstacle and, if it finds one, also closes its path node. After that
 * SetItem moves tiles in, releasing the cell each tile came from.
 */
#include "game/board/Grid.h"

#include <algorithm>

#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/passengers/Node.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace dockyard {

void Grid::Describe(platform::ClassBuilder<Grid>& c) {
    c.Field("MyItem", &Grid::MyItem).Field("isBlocked", &Grid::isBlocked);
}

bool Grid::IsFull() const {
    return MyItem.Live() || isBlocked;
}

void Grid::Start() {
    for (platform::Collider* c : platform::Physics::OverlapSphere(Object().Position(), 0.25f)) {
        // One collider tagged Block within 0.25 units is enough; the cells lie one unit apart, so
        // a neighbour's obstacle centre stays out of reach.
        if (!c->Object().CompareTag("Block")) continue;
        isBlocked = true;
        if (Node* node = Object().GetComponent<Node>()) node->SetWalkable(false);
    }
}

bool Grid::SetItem(Item& item) {
    if (IsFull()) {
        ItemMover* block = item.ItemMover.Get();
        // Lets a block slide over its own cells: when tiles A and B move one cell right, A may
        // enter B's cell before B has left it. An obstacle without a tile is never "own".
        const bool own =
            MyItem.Live() && block &&
            std::find(block->Items.begin(), block->Items.end(), MyItem) != block->Items.end();
        if (!own) return false;
    }
    MyItem = platform::Ref<Item>(item);
    if (Grid* previous = item.MyGrid.Get()) {
        if (previous == this) return true;
        // Only when it still points here: a cell already taken over by another tile keeps it.
        if (previous->MyItem.Get() == &item) previous->MyItem.Reset();
    }
    item.MyGrid = platform::Ref<Grid>(this);
    return true;
}

}  // namespace dockyard
