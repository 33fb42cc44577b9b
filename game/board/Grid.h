// One board cell: the tile that lies on it and whether an obstacle blocks it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dockyard {

class Item;

class Grid : public platform::Component {
public:
    platform::Ref<Item> MyItem;
    bool isBlocked = false;

    bool IsFull() const;
    // Links `item` to this cell, unless the cell is full with something that is not a tile of
    // item's own block.
    bool SetItem(Item& item);

    static void Describe(platform::ClassBuilder<Grid>& c);

protected:
    void Start() override;
};

}  // namespace dockyard
