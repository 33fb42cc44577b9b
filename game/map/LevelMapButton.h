// One level's button on the level map: its number, its best stars, and whether it can be
// played yet. A click asks the map to play its level.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dockyard {

class LevelMap;

class LevelMapButton : public platform::Component {
public:
    platform::Ref<platform::Text> Label;
    // Lit from the left by the level's best stars.
    std::vector<platform::Ref<platform::Text>> StarTexts;

    // Shows `level` with `stars` (0 to 3); a locked level cannot be clicked.
    void Set(LevelMap& map, int level, int stars, bool locked);
    // The button's click.
    void Choose();

    int Level() const { return level; }
    int Stars() const { return stars; }
    bool Locked() const { return locked; }

    static void Describe(platform::ClassBuilder<LevelMapButton>& c);

private:
    platform::Ref<LevelMap> map;
    int level = 0;
    int stars = 0;
    bool locked = true;
};

}  // namespace dockyard
