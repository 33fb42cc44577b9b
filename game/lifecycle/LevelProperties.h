// A level's definition, on the root of the level tree: countdown, board size and origin, the
// queue's spawn point, the camera, and (gathered from the tree) the passenger queue and the
// blocks.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class Grid;
class ItemMover;
class WaterDrop;

class LevelProperties : public platform::Component {
public:
    float LevelTime = 0;
    platform::Vec2i GridSize{5, 5};
    platform::Ref<platform::SceneObject> SpawnPoint;
    platform::Ref<platform::SceneObject> GridSpawnPoint;
    // Front first.
    std::vector<platform::Ref<WaterDrop>> LevelWaterDrops;
    std::vector<platform::Ref<ItemMover>> LevelBuckets;
    platform::Ref<Grid> EnterGrid;
    platform::Vec3 camPos{4.875f, 20.02f, -2.375f};
    float camPov = 10.3f;
    // The fewest drags that win the level, as the level checker found it when the level was
    // written; 0 when the file does not say. Stars are measured against it.
    int Par = 0;

    // Gathers the queue (by world x, largest first, stable) and the blocks, in hierarchy order.
    void InitLevelProperties();

    static void Describe(platform::ClassBuilder<LevelProperties>& c);

protected:
    void Start() override;
};

}  // namespace dockyard
