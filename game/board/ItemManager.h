// Knows every block, runs the gate pass over them, and holds the effect templates that
// passengers use.
#pragma once

#include <utility>
#include <vector>

#include "game/base/Manager.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class ItemMover;

class ItemManager : public Manager<ItemManager> {
public:
    // Where a gate looks, in its tile's own frame.
    enum class ItemWay { right = 0, left = 1, forward = 2, backward = 3 };

    // Every block, in the order the blocks initialised.
    std::vector<platform::Ref<ItemMover>> moverList;
    platform::Ref<platform::SceneObject> waterSplash;
    platform::Ref<platform::SceneObject> ballonSplash;
    platform::Ref<platform::SceneObject> tickObj;

    // The gate pass over every block.
    void ControlWays();

    static void Describe(platform::ClassBuilder<ItemManager>& c);

protected:
    void Start() override;

private:
    platform::Routine StartRoutineCo();
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::ItemManager::ItemWay> {
    static constexpr std::pair<const char*, int> values[] = {
        {"right", 0}, {"left", 1}, {"forward", 2}, {"backward", 3}};
};
