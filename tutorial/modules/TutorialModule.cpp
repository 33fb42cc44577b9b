/*
 * Runs a module's presentation routine each time its object is enabled or an event asks for it
 * again, and gives derived modules the frame time.
 */
#include "tutorial/modules/TutorialModule.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace dockyard {

void TutorialModule::Describe(platform::ClassBuilder<TutorialModule>& c) {
    c.Operation("ActiveTheModule", &TutorialModule::ActiveTheModule);
}

// An earlier run is not stopped, so two can overlap.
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

// The scene's own engine comes before the current one; with neither, the result is 0.
float TutorialModule::DeltaTime() const {
    const platform::Scene* scene = Object().GetScene();
    platform::Engine* engine = scene ? scene->GetEngine() : nullptr;
    if (!engine) engine = platform::Engine::CurrentOrNull();
    return engine ? engine->GetClock().DeltaTime() : 0.0f;
}

}  // namespace dockyard
