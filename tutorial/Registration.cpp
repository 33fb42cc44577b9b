/*
 * Adds the tutorial's component classes to the process-wide class registry, each under a string
 * spelled like its class name. Nothing registers itself during static initialisation, so these
 * names become known only once the function below has been called. Renaming a C++ class leaves its
 * string unchanged, and anything that looks the class up by name depends on that string.
 */
#include "tutorial/Registration.h"

#include "platform/core/ClassRegistry.h"
#include "tutorial/core/CollisionListener.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TutorialModule_Arrow.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"
#include "tutorial/modules/TutorialModule_PopUp.h"
#include "tutorial/modules/TutorialModule_QuestMarker.h"
#include "tutorial/modules/TutorialModule_Text3D.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"
#include "tutorial/samples/Player.h"
#include "tutorial/samples/PlayerFollower.h"

namespace dockyard {

void RegisterTutorialComponents() {
    // Bound by reference, so the entries go into the shared registry and not into a local copy.
    auto& r = platform::ClassRegistry::Global();
    r.Register<TutorialManager>("TutorialManager");
    r.Register<Tutorial>("Tutorial");
    r.Register<TutorialStage>("TutorialStage");
    r.Register<CollisionListener>("CollisionListener");
    r.Register<TutorialEventTrigger>("TutorialEventTrigger");
    r.Register<TutorialModule>("TutorialModule");
    // The specialised modules also pass TutorialModule as a second type argument, and
    // TutorialModule itself is registered just before them. Keep that order when adding a module.
    r.Register<TutorialModule_PopUp, TutorialModule>("TutorialModule_PopUp");
    r.Register<TutorialModule_DynamicHand, TutorialModule>("TutorialModule_DynamicHand");
    r.Register<TutorialModule_CutOutMask, TutorialModule>("TutorialModule_CutOutMask");
    r.Register<TutorialModule_Arrow, TutorialModule>("TutorialModule_Arrow");
    r.Register<TutorialModule_QuestMarker, TutorialModule>("TutorialModule_QuestMarker");
    r.Register<TutorialModule_Text3D, TutorialModule>("TutorialModule_Text3D");
    r.Register<TutorialModule_VideoPanel, TutorialModule>("TutorialModule_VideoPanel");
    r.Register<Candy>("Candy");
    r.Register<CandyManager>("CandyManager");
    r.Register<Player>("Player");
    r.Register<PlayerFollower>("PlayerFollower");
}

}  // namespace dockyard
