#include "game/Registration.h"

#include "game/lifecycle/AdsController.h"
#include "game/lifecycle/AnalyticsInitializer.h"
#include "game/lifecycle/FirstSceneLoad.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LayerManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/lifecycle/SocialSdkInitializer.h"
#include "game/lifecycle/TextManager.h"
#include "game/services/AudioManager.h"
#include "game/services/DataManager.h"
#include "game/services/PoolManager.h"
#include "game/services/Settings.h"
#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {

void RegisterGameComponents() {
    auto& r = platform::ClassRegistry::Global();
    r.Register<GameManager>("GameManager");
    r.Register<LayerManager>("LayerManager");
    r.Register<AdsController>("AdsController");
    r.Register<SceneManagement>("SceneManagement");
    r.Register<TextManager>("TextManager");
    r.Register<FirstSceneLoad>("FirstSceneLoad");
    r.Register<SocialSdkInitializer>("SocialSdkInitializer");
    r.Register<AnalyticsInitializer>("AnalyticsInitializer");
    r.Register<UIManager>("UIManager");
    r.Register<DataManager>("DataManager");
    r.Register<AudioManager>("AudioManager");
    r.Register<Settings>("Settings");
    r.Register<PoolManager>("PoolManager");
}

}  // namespace dockyard
