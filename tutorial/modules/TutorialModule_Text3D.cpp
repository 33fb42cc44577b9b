/*
 * Starts the chosen tween presets on activation; they run as separate routines on this module, so
 * they go on after the activation routine ends a frame later.
 */
#include "tutorial/modules/TutorialModule_Text3D.h"

#include "platform/core/ClassRegistry.h"

namespace dockyard {

void TutorialModule_Text3D::Describe(platform::ClassBuilder<TutorialModule_Text3D>& c) {
    c.Field("text", &TutorialModule_Text3D::text)
        .Field("textContent", &TutorialModule_Text3D::textContent)
        .Field("TweenData", &TutorialModule_Text3D::TweenData);
}

platform::Routine TutorialModule_Text3D::ActiveTheModuleEnum() {
    TweenData.TweenAnimation(*this);
    co_await platform::EndOfFrame();
}

}  // namespace dockyard
