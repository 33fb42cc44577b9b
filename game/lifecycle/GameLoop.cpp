/*
 * Start fetches the level, schedules the blocks' setup, lays out the queue and sets the countdown,
 * which Update then runs down while the game is Playing, calling Fail at zero. A board change
 * comes in through CheckItems, which refreshes walkability and the queue before restarting the
 * CheckWaterDrops routine, so that routine searches an up-to-date board. CheckWinStatus is a
 * separate entry that looks only at whether the queue is empty. The methods that need the level
 * get it through GetCurrentLevel and do nothing when there is none, except InitItems, which relies
 * on Start having checked.
 */
#include "game/lifecycle/GameLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "game/passengers/WaterDrop.h"
#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"

namespace dockyard {

void GameLoop::Describe(platform::ClassBuilder<GameLoop>& c) {
    c.Operation("CheckItems", &GameLoop::CheckItems)
        .Operation("ReSortWaterDrops", &GameLoop::ReSortWaterDrops)
        .Operation("CallCheckWaterDrops", &GameLoop::CallCheckWaterDrops)
        .Operation("CheckWinStatus", &GameLoop::CheckWinStatus);
}

platform::Ref<LevelProperties> GameLoop::GetCurrentLevel() {
    if (_curLevel.Live()) return _curLevel;
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    if (!engine) return _curLevel = {};
    const platform::Scene& scene = engine->GetScene();
    // A failed search is repeated only when the scene or its change count differs from the one
    // remembered.
    if (noLevelScene_ == &scene && noLevelChanges_ == scene.Changes()) return _curLevel = {};
    LevelProperties* found = scene.FindFirstActive<LevelProperties>();
    // Cached before InitLevelProperties runs, so a call back into this method during that setup
    // gets the level instead of searching again.
    _curLevel = platform::Ref<LevelProperties>(found);
    noLevelScene_ = found ? nullptr : &scene;
    noLevelChanges_ = scene.Changes();
    if (found) found->InitLevelProperties();
    return _curLevel;
}

void GameLoop::Start() {
    LevelProperties* level = GetCurrentLevel().Get();
    if (!level) return;  // the board creation has already said so
    InitItems();
    ReSortWaterDrops();
    // The fraction is dropped, so 90.7 starts at 90, and a time below 1 starts at 0 and fails on
    // the first playing frame.
    currentTime = std::trunc(ReadLevelTime(*level));
    UpdateTimeText();
}

void GameLoop::InitItems() {
    for (const platform::Ref<ItemMover>& block : GetCurrentLevel()->LevelBuckets)
        if (block) block->Invoke("Init", 0.1f);
}

void GameLoop::Update() {
    GameManager* game = GameManager::Instance().Get();
    if (!game || game->GameStatus != GameStatus::Playing) return;
    // Without a level there is no countdown to run out.
    if (!GetCurrentLevel()) return;
    // The last subtraction may end below 0, which is shown as 00:00; Fail then comes on the next
    // playing frame, and the status it sets stops further countdown.
    if (currentTime > 0) {
        currentTime -= platform::Engine::Current().GetClock().DeltaTime();
        UpdateTimeText();
    } else {
        game->Fail();
    }
}

float GameLoop::ReadLevelTime(const LevelProperties& level) {
    const float authored = level.LevelTime;
    // A finite negative time passes unchanged; only the display clamps it.
    if (std::isfinite(authored) && authored <= kMaxLevelTime) return authored;
    const float used = std::isnan(authored) ? 0.0f : kMaxLevelTime;
    std::ostringstream text;
    text << "GameLoop: LevelTime " << authored << " of level \"" << level.Object().name
         << "\" is not a time of at most " << kMaxLevelTime << " s; using " << used;
    platform::Log::Error(text.str(), &level.Object());
    return used;
}

std::string GameLoop::CalculateRemainingTime(float seconds) {
    // Converting a float beyond int's range is undefined; a day is far past any countdown.
    constexpr float kMaxShown = 86400.0f;
    // NaN is replaced first because clamp would let it through to the integer conversion. 125.9
    // becomes 125 and gives "02:05"; minutes do not roll over into hours, so 3600 gives "60:00".
    const float shown = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, kMaxShown);
    const int s = static_cast<int>(shown);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}

void GameLoop::UpdateTimeText() {
    // The text shows whole seconds: it is written once a second, not formatted every frame.
    const float shown =
        std::isnan(currentTime) ? 0.0f : std::clamp(currentTime, 0.0f, kMaxLevelTime);
    const int seconds = static_cast<int>(shown);
    UIManager* ui = UIManager::Instance().Get();
    // The interface is compared as well as the second, so a new UIManager gets the text at once.
    // With no interface nothing is remembered, and the text is written when one appears.
    if (!ui || (ui == shownOn_.Get() && seconds == shownSeconds_)) return;
    shownOn_ = platform::Ref<UIManager>(ui);
    shownSeconds_ = seconds;
    ui->UpdateTimeText(CalculateRemainingTime());
}

void GameLoop::ReSortWaterDrops() {
    LevelProperties* level = GetCurrentLevel().Get();
    if (!level || level->LevelWaterDrops.empty() || !level->SpawnPoint) return;
    const platform::Vec3 spawn = level->SpawnPoint->Position();
    // The entry at index i goes to the spawn point plus i along world z, so the front one stands
    // on the point itself. An empty reference leaves a gap in the line.
    for (std::size_t i = 0; i < level->LevelWaterDrops.size(); ++i)
        if (WaterDrop* drop = level->LevelWaterDrops[i].Get())
            platform::tween::Move(drop->Object(), spawn + platform::Vec3{0, 0, float(i)}, 0.25f);
}

void GameLoop::CheckItems() {
    if (PathFindManager* pathFinder = PathFindManager::Instance().Get())
        pathFinder->ReCalculateWalkableAreas();
    // Queue layout and dispatch go ahead even when there is no path finder to refresh.
    ReSortWaterDrops();
    CallCheckWaterDrops();
}

void GameLoop::CallCheckWaterDrops() {
    if (checkWaterDropsCo) StopRoutine(checkWaterDropsCo);
    checkWaterDropsCo = StartRoutine(CheckWaterDrops());
}

platform::Routine GameLoop::CheckWaterDrops() {
    co_await platform::WaitSeconds(0.2);
    // Everything is looked up after the wait, since the level, the queue or the board may have
    // changed during it.
    LevelProperties* level = GetCurrentLevel().Get();
    if (!level || level->LevelWaterDrops.empty()) co_return;
    WaterDrop* passenger = level->LevelWaterDrops[0].Get();
    Grid* entry = level->EnterGrid.Get();
    PathFindManager* pathFinder = PathFindManager::Instance().Get();
    if (!passenger || !entry || !pathFinder) co_return;

    // A full entry cell blocks the dispatch unless the item on it has the front passenger's
    // colour.
    if (entry->IsFull() && !(entry->MyItem && entry->MyItem->ItemColor == passenger->Color))
        co_return;
    const platform::Vec3 start = entry->Object().Position();

    // A copy, so that a change to LevelBuckets during the loop cannot invalidate the iteration.
    const std::vector<platform::Ref<ItemMover>> blocks = level->LevelBuckets;
    for (const platform::Ref<ItemMover>& blockRef : blocks) {
        ItemMover* block = blockRef.Get();
        if (!block) continue;
        for (std::size_t i = 0; i < block->Items.size(); ++i) {
            Item* tile = block->Items[i].Get();
            if (!tile || tile->ItemColor != passenger->Color || !tile->isDoorPart) continue;
            ItemMover* owner = tile->ItemMover.Get();
            // A boat needs a free seat: with 4 seat poses, 3 guests pass and 4 do not.
            if (!owner || !(owner->guestCount < static_cast<int>(owner->seatPoses.size())))
                continue;
            if (owner->IsHeld()) continue;  // a boat in the player's hand is no target
            if (!tile->isDoorOpen) continue;
            Grid* cell = tile->MyGrid.Get();
            Node* node = cell ? cell->Object().GetComponent<Node>() : nullptr;
            if (!node) continue;

            // The gate's cell is opened just for this search, so that a path may end on it, and
            // closed again whether or not one was found.
            node->SetWalkable(true);
            std::optional<PathFindManager::Path> path =
                pathFinder->FindPath(start, tile->Object().Position());
            node->SetWalkable(false);
            // The first gate reached in list order wins, not the nearest, and one run sends at
            // most one passenger. A missing or empty path moves on to the next tile; if none
            // works, the passenger stays until the dispatch is started again.
            if (path && !path->empty()) {
                passenger->MoveWaterDrop(*path, *tile);
                co_return;
            }
            platform::Log::Info("wau");
        }
    }
}

void GameLoop::CheckWinStatus() {
    LevelProperties* level = GetCurrentLevel().Get();
    // Counts entries, so even an empty reference left in the queue holds back the win. Repeated
    // calls are harmless because Win ignores a game already won or lost.
    if (!level || level->LevelWaterDrops.size() > 0) return;
    if (GameManager* game = GameManager::Instance().Get()) game->Win();
}

}  // namespace dockyard
