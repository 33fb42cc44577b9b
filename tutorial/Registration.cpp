#include "tutorial/Registration.h"

#include "platform/core/ClassRegistry.h"
#include "tutorial/core/CollisionListener.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"
#include "tutorial/modules/TutorialModule.h"

namespace dockyard {

void RegisterTutorialComponents() {
    auto& r = platform::ClassRegistry::Global();
    r.Register<TutorialManager>("TutorialManager");
    r.Register<Tutorial>("Tutorial");
    r.Register<TutorialStage>("TutorialStage");
    r.Register<CollisionListener>("CollisionListener");
    r.Register<TutorialEventTrigger>("TutorialEventTrigger");
    r.Register<TutorialModule>("TutorialModule");
}

}  // namespace dockyard
