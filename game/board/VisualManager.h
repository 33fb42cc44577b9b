// The colour material tables, one entry per ItemColor value: tiles use ColorMaterials,
// passengers SmoothnessColorMaterials.
#pragma once

#include <vector>

#include "game/base/ItemColor.h"
#include "game/base/Manager.h"
#include "platform/media/Assets.h"

namespace dockyard {

class VisualManager : public Manager<VisualManager> {
public:
    std::vector<platform::AssetRef<platform::Material>> ColorMaterials;
    std::vector<platform::AssetRef<platform::Material>> SmoothnessColorMaterials;

    // The table entry of the colour; nothing when the table is shorter than the colour value.
    platform::AssetRef<platform::Material> GetMaterialByColor(ItemColor color) const;
    platform::AssetRef<platform::Material> GetSmoothnessMaterialByColor(ItemColor color) const;

    static void Describe(platform::ClassBuilder<VisualManager>& c);
};

}  // namespace dockyard
