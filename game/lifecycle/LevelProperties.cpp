/*
 * Builds the queue and block lists from the level's own tree, and gives the main camera the
 * level's starting position and zoom.
 */
#include "game/lifecycle/LevelProperties.h"

#include <algorithm>

#include "game/board/Grid.h"
#include "game/board/ItemMover.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace dockyard {

void LevelProperties::Describe(platform::ClassBuilder<LevelProperties>& c) {
    c.Field("LevelTime", &LevelProperties::LevelTime)
        .Field("GridSize", &LevelProperties::GridSize)
        .Field("SpawnPoint", &LevelProperties::SpawnPoint)
        .Field("GridSpawnPoint", &LevelProperties::GridSpawnPoint)
        .Field("camPos", &LevelProperties::camPos)
        .Field("camPov", &LevelProperties::camPov)
        .Field("Par", &LevelProperties::Par);
}

void LevelProperties::InitLevelProperties() {
    std::vector<WaterDrop*> drops = Object().GetComponentsInChildren<WaterDrop>();
    // The front passenger has the largest x: positions 3, 5, 5 come out as 5, 5, 3, with the two
    // equal ones still in hierarchy order.
    std::stable_sort(drops.begin(), drops.end(), [](const WaterDrop* a, const WaterDrop* b) {
        return a->Object().Position().x > b->Object().Position().x;
    });
    // Both lists are replaced, not extended, so a second call gathers afresh instead of doubling
    // the queue.
    LevelWaterDrops.assign(drops.begin(), drops.end());
    std::vector<ItemMover*> blocks = Object().GetComponentsInChildren<ItemMover>();
    LevelBuckets.assign(blocks.begin(), blocks.end());
}

void LevelProperties::Start() {
    if (platform::Camera* camera = platform::Camera::Main()) {
        camera->Object().SetPosition(camPos);
        camera->orthographicSize = camPov;
    }
}

}  // namespace dockyard
