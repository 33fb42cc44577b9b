// The physics layers on which the board cells lie.
#pragma once

#include "game/lifecycle/Manager.h"
#include "platform/ClassRegistry.h"
#include "platform/LayerMask.h"

namespace dockyard {

class LayerManager : public Manager<LayerManager> {
public:
    platform::LayerMask GridLayer = platform::LayerMask::None();

    static void Describe(platform::ClassBuilder<LayerManager>& c) {
        c.Field("GridLayer", &LayerManager::GridLayer);
    }
};

}  // namespace dockyard
