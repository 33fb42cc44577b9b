/*
 * Binds each game component class to the name under which data refers to it. The one function
 * fills the process-wide class registry and keeps no state of its own. It has to run before a
 * scene that uses these names is loaded, as the render benchmark does right after registering the
 * engine's own components. The tutorial's components are registered by a separate call. A new
 * component class needs its header above and a line in the list below.
 */
#include "game/Registration.h"

#include "game/base/LayerManager.h"
#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/board/ItemMover.h"
#include "game/board/MoveFeedback.h"
#include "game/board/VisualManager.h"
#include "game/daily/DailyLevel.h"
#include "game/hint/HintManager.h"
#include "game/hud/DragCount.h"
#include "game/lifecycle/AdsController.h"
#include "game/lifecycle/AnalyticsInitializer.h"
#include "game/lifecycle/FirstSceneLoad.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/lifecycle/SocialSdkInitializer.h"
#include "game/lifecycle/TextManager.h"
#include "game/look/BoardView.h"
#include "game/look/BoatLook.h"
#include "game/look/BoatMarks.h"
#include "game/look/EntryLook.h"
#include "game/look/GateLook.h"
#include "game/look/GateState.h"
#include "game/look/LevelLook.h"
#include "game/look/QueueStrip.h"
#include "game/look/TimerWarning.h"
#include "game/look/WaterLook.h"
#include "game/look/WidePlacement.h"
#include "game/map/LevelMap.h"
#include "game/map/LevelMapButton.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "game/passengers/WaterDrop.h"
#include "game/recover/BrokenLevel.h"
#include "game/recover/DragUndo.h"
#include "game/recover/LevelRestart.h"
#include "game/rewards/StarRating.h"
#include "game/rewards/WinCelebration.h"
#include "game/services/AudioManager.h"
#include "game/services/DataManager.h"
#include "game/services/PoolManager.h"
#include "game/services/Settings.h"
#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {

// The fields and operations of a class are listed in its static Describe function; here only the
// class and its name are paired.
void RegisterGameComponents() {
    auto& r = platform::ClassRegistry::Global();
    // The string, not the C++ type name, is the key. Renaming a class in code leaves existing data
    // valid as long as its string stays the same.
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
    r.Register<LevelProperties>("LevelProperties");
    r.Register<GameLoop>("GameLoop");
    // Building the board takes several of these classes together: GridManager reads the level
    // through GameLoop and hands the cells to PathFindManager.
    r.Register<GridManager>("GridManager");
    // GridManager asks each cell it instantiates for both a Grid and a Node, so the cell template
    // depends on both names.
    r.Register<Grid>("Grid");
    r.Register<VisualManager>("VisualManager");
    // An Item looks for its ItemMover among its parents and asks VisualManager for its material,
    // so a block's tiles rely on those entries too.
    r.Register<Item>("Item");
    r.Register<ItemManager>("ItemManager");
    r.Register<ItemMover>("ItemMover");
    r.Register<PathFindManager>("PathFindManager");
    r.Register<Node>("Node");
    r.Register<WaterDrop>("WaterDrop");
    r.Register<MoveFeedback>("MoveFeedback");
    r.Register<TimerWarning>("TimerWarning");
    r.Register<WinCelebration>("WinCelebration");
    r.Register<StarRating>("StarRating");
    r.Register<HintManager>("HintManager");
    r.Register<BoardView>("BoardView");
    r.Register<LevelLook>("LevelLook");
    r.Register<WidePlacement>("WidePlacement");
    r.Register<BoatLook>("BoatLook");
    r.Register<BoatMarks>("BoatMarks");
    r.Register<GateLook>("GateLook");
    r.Register<WaterLook>("WaterLook");
    r.Register<LevelMap>("LevelMap");
    r.Register<LevelMapButton>("LevelMapButton");
    r.Register<GateState>("GateState");
    r.Register<QueueStrip>("QueueStrip");
    r.Register<EntryLook>("EntryLook");
    r.Register<DragCount>("DragCount");
    r.Register<DragUndo>("DragUndo");
    r.Register<BrokenLevel>("BrokenLevel");
    r.Register<LevelRestart>("LevelRestart");
    r.Register<DailyLevel>("DailyLevel");
}

}  // namespace dockyard
