/*
 * Moves an arrow toward its target by a share of the remaining way each frame, while tweens
 * animate it. Enabling the module runs the routine that starts the tweens; LateUpdate does the
 * following on its own, whether or not that routine has ended.
 */
#include "tutorial/modules/TutorialModule_Arrow.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void TutorialModule_Arrow::Describe(platform::ClassBuilder<TutorialModule_Arrow>& c) {
    c.Field("ArrowType", &TutorialModule_Arrow::ArrowType)
        .Field("Target", &TutorialModule_Arrow::Target)
        .Field("followOffset", &TutorialModule_Arrow::followOffset)
        .Field("followSpeed", &TutorialModule_Arrow::followSpeed)
        .Field("TweenData", &TutorialModule_Arrow::TweenData);
}

platform::Routine TutorialModule_Arrow::ActiveTheModuleEnum() {
    TweenData.TweenAnimation(*this);
    co_await platform::EndOfFrame();
}

void TutorialModule_Arrow::LateUpdate() {
    if (!IsActive || ArrowType == ArrowMovementType::Static) return;
    if (!Target) {
        TutorialManager::Log("(" + Object().name + ") Follow Target is null", Object(),
                             DebugType::Error);
        return;
    }
    const platform::Vec3 goal = Target->Position() + followOffset;
    // With followSpeed 5 and a 0.02 s frame the share is 0.1. The clamp keeps a long frame from
    // overshooting the goal.
    const float fraction = std::clamp(DeltaTime() * followSpeed, 0.0f, 1.0f);
    Object().SetPosition(platform::Lerp(Object().Position(), goal, fraction));
}

}  // namespace dockyard
