// The board's look, made once from the level as it was loaded, without touching the level's
// data: every boat gets a hull shaped for its length with seat tiles in its own colour made
// lighter, a soft shadow, an outline for when it is held and a barrier-striped gate with an
// open marker; passengers get a head and a shadow; rocks become rocks; the board gets a dock
// round its edge and lines between its cells; the sea around it gets waves.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class GateState;
class Item;
class ItemMover;
class LevelProperties;
class WaterDrop;

class LevelLook : public platform::Component {
public:
    float seatLighten = 0.3f;     // share of the way to white the seat tiles take
    float headLighten = 0.15f;    // and a passenger's head
    float shadowHeight = -0.08f;  // the water's plane, where shadows lie
    platform::Color dock{0.58f, 0.42f, 0.26f, 1};
    platform::Color gateBand{0.07f, 0.07f, 0.08f, 1};
    platform::Color openMarker{0.85f, 1.0f, 0.55f, 1};
    platform::Color crest{0.32f, 0.66f, 0.68f, 1};
    int crests = 70;
    float cellLine = 0.07f;  // world units across a line between cells

    bool Built() const { return built_; }

    static void Describe(platform::ClassBuilder<LevelLook>& c);

protected:
    void LateUpdate() override;

private:
    void Build(LevelProperties& level);
    void BuildBoat(ItemMover& mover, platform::SceneObject& root, const LevelProperties& level);
    void BuildGate(Item& tile);
    void BuildPassenger(WaterDrop& passenger);
    void BuildRock(platform::SceneObject& rock, int index);
    void BuildDock(platform::SceneObject& root, const LevelProperties& level);
    void BuildCells(platform::SceneObject& root, const LevelProperties& level);
    void BuildWater(platform::SceneObject& root, const LevelProperties& level);

    bool built_ = false;
    platform::Ref<GateState> gates_;
};

}  // namespace dockyard
