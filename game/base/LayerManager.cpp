/*
 * Binds the name GridLayer to its member in the class description.
 */
#include "game/base/LayerManager.h"

#include "platform/core/ClassRegistry.h"

namespace dockyard {

void LayerManager::Describe(platform::ClassBuilder<LayerManager>& c) {
    c.Field("GridLayer", &LayerManager::GridLayer);
}

}  // namespace dockyard
