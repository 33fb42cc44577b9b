// Builds the board's cells from the level's size and origin, marks the entry cell and hands
// the cells' nodes to the path finder.
#pragma once

#include <vector>

#include "game/base/Manager.h"
#include "platform/core/Ref.h"

namespace dockyard {

class Grid;

class GridManager : public Manager<GridManager> {
public:
    platform::Ref<Grid> GridTemplate;
    std::vector<platform::Ref<Grid>> Grids;

    void CreateGrids();

    static void Describe(platform::ClassBuilder<GridManager>& c);

protected:
    void OnCreate() override;
};

}  // namespace dockyard
