// The physics layers on which the board cells lie.
#pragma once

#include "game/base/Manager.h"
#include "platform/core/LayerMask.h"

namespace dockyard {

class LayerManager : public Manager<LayerManager> {
public:
    platform::LayerMask GridLayer = platform::LayerMask::None();

    static void Describe(platform::ClassBuilder<LayerManager>& c);
};

}  // namespace dockyard
