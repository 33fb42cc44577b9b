/*
 * Lays out the level's board as soon as the manager is created. It gathers the path finder, the
 * level and the cell template, and reports and stops if one is missing or the size is not allowed.
 * Otherwise it copies the template once per cell, keeps the Grid parts itself and gives the Node
 * parts to the path finder in the same order. The path finder is told to build its grid last, when
 * its list is complete.
 */
#include "game/board/GridManager.h"

#include <string>

#include "game/board/Grid.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "game/solver/BoardLimit.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace dockyard {
namespace {

// " for Resources/LevelData/Level 3.json", or nothing when no level file is known.
std::string LevelFileOf(const SceneManagement* scenes) {
    // Also covers a null scene manager, so callers can append the result without checking.
    return scenes && !scenes->LevelFile().empty() ? " for " + scenes->LevelFile() : "";
}

}  // namespace

void GridManager::Describe(platform::ClassBuilder<GridManager>& c) {
    c.Field("GridTemplate", &GridManager::GridTemplate);
}

void GridManager::OnCreate() {
    // Registers the instance first, so that anything the cell creation triggers can already find
    // this manager.
    Manager<GridManager>::OnCreate();
    CreateGrids();
}

void GridManager::CreateGrids() {
    // Instance() searches the scene when nothing is registered yet, so this does not depend on the
    // other services having been created earlier.
    PathFindManager* pathFinder = PathFindManager::Instance().Get();
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    const SceneManagement* scenes = SceneManagement::Instance().Get();
    // A level refused at its loading has been reported there, with its file.
    if (!level && scenes && !scenes->Refusal().empty()) return;
    if (!pathFinder || !level || !GridTemplate || !level->GridSpawnPoint) {
        // The loop is tested before the level because a missing loop also leaves the level null;
        // the message then names the first cause.
        platform::Log::Error(std::string("GridManager: no board built") + LevelFileOf(scenes) +
                                 ": " +
                                 (!pathFinder     ? "the scene has no PathFindManager"
                                  : !loop         ? "the scene has no GameLoop"
                                  : !level        ? "the level has no LevelProperties"
                                  : !GridTemplate ? "GridTemplate is not set"
                                                  : "the level's GridSpawnPoint is not set"),
                             &Object());
        return;
    }
    // Emptied before the size check, so a refused size leaves the path finder without nodes from
    // an earlier board.
    pathFinder->Grids.clear();
    const int columns = level->GridSize.x;
    const int rows = level->GridSize.y;
    if (!BoardSizeAllowed(columns, rows)) {
        platform::Log::Error("GridManager: level \"" + level->Object().name + "\"" +
                                 LevelFileOf(scenes) + ": " + BoardSizeProblem(columns, rows) +
                                 "; no board built",
                             &Object());
        return;
    }
    const platform::Vec3 origin = level->GridSpawnPoint->Position();
    Grids.clear();
    platform::Scene& scene = *Object().GetScene();
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            platform::SceneObject& cell = scene.Instantiate(GridTemplate->Object(), &Object());
            // Columns run along x and rows along z, one unit apart: with the origin at (2, 0, 3),
            // column 1 and row 2 lands at (3, 0, 5).
            cell.SetPosition({origin.x + i, origin.y, origin.z + j});
            Grid* grid = cell.GetComponent<Grid>();
            Grids.push_back(platform::Ref<Grid>(grid));
            // The list is filled column by column, so a cell's index is i * rows + j. With 4 rows,
            // column 2 and row 1 is entry 9. Swapping the loops would change which node each index
            // means.
            pathFinder->Grids.push_back(platform::Ref<Node>(cell.GetComponent<Node>()));
            // The entry is the middle column of the last row. The cast drops the fraction: 5
            // columns give column 2, 6 columns give column 3.
            if (i == static_cast<int>(columns * 0.5f) && j == rows - 1)
                level->EnterGrid = platform::Ref<Grid>(grid);
        }
    }
    pathFinder->CreateGrid(columns, rows);
}

}  // namespace dockyard
