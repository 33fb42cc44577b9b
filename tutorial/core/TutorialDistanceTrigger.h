// A stage's distance trigger: fires once, on the first per-frame check at which A and B are
// strictly closer than MinDistance. A plain record inside the stage; its stage puts the check on
// the manager's OnUpdate, and the check takes itself off when it fires.
#pragma once

#include "platform/core/Action.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "tutorial/core/TutorialActions.h"

namespace platform {
template <class T>
class RecordBuilder;
}

namespace dockyard {

struct TutorialDistanceTrigger {
    platform::Ref<platform::SceneObject> A;
    platform::Ref<platform::SceneObject> B;
    float MinDistance = 1;
    // Raised once, when the trigger fires.
    StandardAction OnApproached;
    // How the manager's OnUpdate runs this check; set by the arming stage, taken off the
    // manager's OnUpdate when the trigger fires.
    platform::Callback<> UpdateEntry;

    void CheckDistance();
    bool IsCompleted() const { return _isCompleted; }

    static void Describe(platform::RecordBuilder<TutorialDistanceTrigger>& r);

private:
    bool _isCompleted = false;
};

}  // namespace dockyard
