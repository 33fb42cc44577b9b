/*
 * Looks up the material for a colour in one of two tables, using the colour's number as the index.
 * Both getters share Entry, which guards the range.
 */
#include "game/board/VisualManager.h"

#include "platform/core/ClassRegistry.h"

namespace dockyard {
namespace {

platform::AssetRef<platform::Material> Entry(
    const std::vector<platform::AssetRef<platform::Material>>& table, ItemColor color) {
    const auto index = static_cast<std::size_t>(color);
    // A table of 3 entries answers for colours 0 to 2 and gives null for 3; a negative value
    // becomes a huge index and gives null too.
    return index < table.size() ? table[index] : nullptr;
}

}  // namespace

void VisualManager::Describe(platform::ClassBuilder<VisualManager>& c) {
    c.Field("ColorMaterials", &VisualManager::ColorMaterials)
        .Field("SmoothnessColorMaterials", &VisualManager::SmoothnessColorMaterials);
}

platform::AssetRef<platform::Material> VisualManager::GetMaterialByColor(ItemColor color) const {
    return Entry(ColorMaterials, color);
}

platform::AssetRef<platform::Material> VisualManager::GetSmoothnessMaterialByColor(
    ItemColor color) const {
    return Entry(SmoothnessColorMaterials, color);
}

}  // namespace dockyard
