#include "tutorial/modules/TutorialModule.h"

#include "platform/core/ClassRegistry.h"

namespace dockyard {

void TutorialModule::Describe(platform::ClassBuilder<TutorialModule>& c) {
    c.Operation("ActiveTheModule", &TutorialModule::ActiveTheModule);
}

void TutorialModule::ActiveTheModule() {
    StartRoutine(ActiveTheModuleEnum());
}

void TutorialModule::OnEnable() {
    IsActive = true;
    StartRoutine(ActiveTheModuleEnum());
}

void TutorialModule::OnDisable() {
    IsActive = false;
}

platform::Routine TutorialModule::ActiveTheModuleEnum() {
    co_await platform::WaitSeconds(0.01);
}

}  // namespace dockyard
