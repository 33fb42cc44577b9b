// A gate's state at a glance. Shut: the barrier alone. Open, and a path from the entry cell
// reaches it: a bright arrow on the water in front, pointing out of it and breathing. Open but
// cut off from the entry cell: a no-entry sign in the arrow's place. The gate the next
// passenger of its colour will take stands on a disc of that colour, beating when that
// passenger is the front one.
#pragma once

#include "game/look/GateState.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace dockyard {

class Item;

class GateLook : public platform::Component {
public:
    platform::Ref<Item> tile;
    platform::Ref<platform::SceneObject> marker;
    platform::Ref<GateState> state;
    float size = 0.5f;
    platform::Color blockedColor{0.80f, 0.12f, 0.10f, 1};
    platform::Color barColor{0.97f, 0.95f, 0.92f, 1};

    // What the gate shows now, for tests and the trace of a look.
    bool ShowsOpen() const { return drawn_ && shown_ == GateState::Show::Open; }
    bool ShowsBlocked() const { return drawn_ && shown_ == GateState::Show::Blocked; }
    // On the disc: the gate the next passenger of its colour takes.
    bool ShowsTarget() const { return targetShown_; }
    const platform::SceneObject* TargetMark() const;

protected:
    void LateUpdate() override;

private:
    void BuildMarks(platform::SceneObject& mark);

    bool built_ = false;
    bool drawn_ = false;
    GateState::Show shown_ = GateState::Show::Shut;
    bool targetShown_ = false;
    // What the gate state answered for this gate, and the working-out it came from: the
    // answers stand until the state works the gates out again.
    platform::Ref<GateState> readFrom_;
    int readEvaluation_ = -1;
    bool readOpen_ = false;
    GateState::Show read_ = GateState::Show::Shut;
    bool readTarget_ = false, readFront_ = false;
    platform::Ref<platform::MeshRenderer> arrow_;
    platform::Ref<platform::SceneObject> noEntry_;
    platform::Ref<platform::SceneObject> targetMark_;
};

}  // namespace dockyard
