// Runs one level on top of its definition: starts the blocks, lays out the queue, counts
// down while playing, sends the front passenger to a matching gate after every change on the
// board (the dispatch) and declares the win when the queue is empty.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/Manager.h"
#include "game/solver/BoardLimit.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Scene;
}

namespace dockyard {

class LevelProperties;
class UIManager;

class GameLoop : public Manager<GameLoop> {
public:
    // The level definition; the first read gathers its queue and blocks.
    platform::Ref<LevelProperties> GetCurrentLevel();

    // The board changed: walkability, queue layout, dispatch restart.
    void CheckItems();
    void ReSortWaterDrops();
    // Restarts the dispatch: requests within its 0.2 s wait collapse into one run.
    void CallCheckWaterDrops();
    platform::Routine CheckWaterDrops();
    void CheckWinStatus();

    float CurrentTime() const { return currentTime; }
    // The longest countdown a level may ask for (game/solver/BoardLimit.h). A level file asking
    // for more is refused before it is played; one built otherwise with a longer, infinite or
    // NaN `LevelTime` is reported once and clamped (NaN to 0) where the countdown starts.
    static constexpr float kMaxLevelTime = ::dockyard::kMaxLevelTime;
    static float ReadLevelTime(const LevelProperties& level);
    // Minutes and seconds, "mm:ss"; below 0 shows "00:00".
    static std::string CalculateRemainingTime(float seconds);

    static void Describe(platform::ClassBuilder<GameLoop>& c);

protected:
    void Start() override;
    void Update() override;

private:
    void InitItems();
    void UpdateTimeText();
    std::string CalculateRemainingTime() const { return CalculateRemainingTime(currentTime); }

    platform::Ref<LevelProperties> _curLevel;
    // A search that found no level, and the scene's change count then: six components ask
    // every frame, and without a level each asking was a walk of the whole scene.
    const platform::Scene* noLevelScene_ = nullptr;
    std::uint64_t noLevelChanges_ = 0;
    // What the time text last showed, and on which interface.
    platform::Ref<UIManager> shownOn_;
    int shownSeconds_ = -1;
    platform::RoutineHandle checkWaterDropsCo;
    float currentTime = 0;
};

}  // namespace dockyard
