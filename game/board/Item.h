// One tile of a block, lying on one board cell. A gate tile carries a gate that opens (with
// its clip) when the cell in front of it is free and closes when something stands there.
#pragma once

#include <vector>

#include "game/base/ItemColor.h"
#include "game/board/ItemManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace dockyard {

class Grid;
class ItemMover;

class Item : public platform::Component {
public:
    platform::Ref<dockyard::ItemMover> ItemMover;
    platform::Ref<Grid> MyGrid;
    dockyard::ItemColor ItemColor = dockyard::ItemColor::Default;
    std::vector<platform::Ref<platform::MeshRenderer>> meshRenderers;
    platform::Ref<platform::SceneObject> doorPart;
    ItemManager::ItemWay myWay = ItemManager::ItemWay::right;
    bool isDoorPart = false;
    bool isDoorOpen = false;

    bool IsOpened() const { return isOpened; }
    // Where the gate looks in world terms: myWay turned with the tile.
    platform::Vec3 WayDirection() const;
    void UpdateColor();
    // Evaluates the gate against what stands in front of it.
    void ControlWay();
    void CloseGates();

    static void Describe(platform::ClassBuilder<Item>& c);

protected:
    void Start() override;

private:
    void PlayGateClip(bool opening);

    bool isOpened = false;
};

}  // namespace dockyard
