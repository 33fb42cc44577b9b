#include "tutorial/Registration.h"

#include "platform/core/ClassRegistry.h"
#include "tutorial/core/CollisionListener.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"
#include "tutorial/samples/Player.h"
#include "tutorial/samples/PlayerFollower.h"

namespace dockyard {

void RegisterTutorialComponents() {
    auto& r = platform::ClassRegistry::Global();
    r.Register<TutorialManager>("TutorialManager");
    r.Register<Tutorial>("Tutorial");
    r.Register<TutorialStage>("TutorialStage");
    r.Register<CollisionListener>("CollisionListener");
    r.Register<TutorialEventTrigger>("TutorialEventTrigger");
    r.Register<TutorialModule>("TutorialModule");
    r.Register<Candy>("Candy");
    r.Register<CandyManager>("CandyManager");
    r.Register<Player>("Player");
    r.Register<PlayerFollower>("PlayerFollower");
}

}  // namespace dockyard
