/*
 * Holds the list of blocks that ItemMover::Init fills and passes the gate check on to them.
 * Shortly after the start it runs one pass by itself and then asks the game loop to look for a
 * passenger move; later passes come from blocks that have settled.
 */
#include "game/board/ItemManager.h"

#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

void ItemManager::Describe(platform::ClassBuilder<ItemManager>& c) {
    c.Field("waterSplash", &ItemManager::waterSplash)
        .Field("ballonSplash", &ItemManager::ballonSplash)
        .Field("tickObj", &ItemManager::tickObj);
    c.Operation("ControlWays", &ItemManager::ControlWays);
}

void ItemManager::Start() {
    StartRoutine(StartRoutineCo());
}

platform::Routine ItemManager::StartRoutineCo() {
    co_await platform::WaitSeconds(0.1);
    // Gates first: the passenger check that CheckItems starts reads the isDoorOpen flags this pass
    // sets.
    ControlWays();
    if (GameLoop* loop = GameLoop::Instance().Get()) loop->CheckItems();
}

void ItemManager::ControlWays() {
    for (std::size_t i = 0; i < moverList.size(); ++i)
        if (ItemMover* block = moverList[i].Get()) block->ControlWays();
}

}  // namespace dockyard
