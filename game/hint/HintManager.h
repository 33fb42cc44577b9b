// The hint button: for a price in earned coins it shows the next drag of a fewest-drag solution
// from the position on the board now, lighting the boat with an outline and laying an arrow in
// the world along the drag, as long as the drag. The solver finds it within a budget of
// positions at the press; past that, a deeper search goes on a slice per frame and the hint
// shows once it is found. While the board stands untouched the answer is prepared the same way
// ahead of the press. A hint it cannot give, or one the player cannot pay for, costs nothing
// and says why on the game panel.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "game/base/Manager.h"
#include "game/solver/HintPlanner.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace platform {
class Outline;
}

namespace dockyard {

class Grid;
class ItemMover;

class HintManager : public Manager<HintManager> {
public:
    int HintPrice = 20;
    // Positions the solver may meet per hint.
    int SearchBudget = static_cast<int>(solver::HintPlanner::kDefaultBudget);
    // Positions for a deeper search, made when the quick one meets its budget (0: none). It
    // keeps the hint right on the largest levels at the cost of a wait on that press.
    int DeepBudget = 1'000'000;
    // While the player can pay for a hint and the board has stood untouched this long, the
    // answer is prepared a slice of positions per frame, so that a press finds it ready.
    float PrepareAfter = 1.0f;
    int PrepareSlice = 2000;  // 0: never ahead of a press
    // Positions per frame while a press waits for the deeper search: the player is waiting on
    // it, so it takes more of each frame.
    int FindingSlice = 8000;
    // On a real clock a frame's slice of that work stops once it has taken this long (0: the
    // counts above), so that a slow device keeps its frames. Short, because the slice cannot
    // tell its own work from a stall of the thread under it (a throttled page stops its thread
    // about 3 ms at a time): a stall landing at its end adds to it whole. The fixed clock of
    // headless runs and tests always counts positions: its runs repeat, whatever the machine.
    float SliceMilliseconds = 0.75f;
    // Levels of up to this many positions get a whole distance table (0: none).
    int TablePositions = static_cast<int>(solver::HintPlanner::kTablePositions);
    // The button's label, which states the price.
    platform::Ref<platform::Text> PriceText;
    // A line on the game panel for a hint refused.
    platform::Ref<platform::Text> MessageText;
    float MessageSeconds = 2.5f;
    // The arrow in the world: a shaft whose length is scaled along its local Z, and a head.
    platform::Ref<platform::SceneObject> Arrow;
    platform::Ref<platform::SceneObject> ArrowShaft;
    platform::Ref<platform::SceneObject> ArrowHead;
    float ArrowHeight = 1.0f;
    platform::Color OutlineColor{1.0f, 0.9f, 0.2f, 1.0f};
    float OutlineWidth = 0.1f;

    // The button's handler.
    void ShowHint();
    void HideHint();

    bool Showing() const { return showing; }
    // The answer for the board as it stands is ready ahead of a press.
    bool Prepared() const { return prepared; }
    // A press is waiting for the deeper search.
    bool Finding() const { return waiting; }
    const solver::Hint& LastHint() const { return hint; }
    ItemMover* HintedBlock() const;

    // The wall time the hint spent per frame this run, for measurements (nothing the game
    // decides or traces reads it): frames seen, frames with work on an answer, the worst
    // frame and the total in milliseconds, answers made ready ahead of a press, the hints
    // shown; the longest a payment for one took (the wallet's save, inside its frame), and the
    // worst frame without a payment in it.
    struct FrameCost {
        long frames = 0, workFrames = 0;
        double worstMs = 0, totalMs = 0;
        long prepared = 0, shown = 0;
        double worstPurchaseMs = 0, worstUnpaidMs = 0;
    };
    static FrameCost Cost();

    static void Describe(platform::ClassBuilder<HintManager>& c);

protected:
    void Start() override;
    void Update() override;

private:
    void Press();
    // Seconds a slice may take, or 0 to count positions; and what is left of them this frame.
    double SliceSeconds() const;
    double SliceLeft() const;
    void Refuse(const std::string& reason, const std::string& message);
    void Show(ItemMover& block, const solver::Move& move);
    void PrepareAhead();
    void GoOnFinding();
    void Say(const std::string& message, float seconds);

    solver::HintPlanner planner;
    bool showing = false;
    solver::Hint hint;
    platform::Ref<ItemMover> hinted;
    platform::Ref<platform::Outline> outline;
    struct Light {
        platform::Ref<platform::SceneObject> boat;
        platform::Ref<platform::Outline> outline;
    };
    std::vector<Light> lights;  // the outlines this added, one per boat hinted
    std::vector<const Grid*> shownAt;
    std::vector<const Grid*> now;
    float messageLeft = 0;
    std::vector<const Grid*> watched;  // the board as it stood when idle began
    float idle = 0;
    bool prepared = false;
    // A press whose quick search fell short waits for the deeper one, made in slices.
    bool waiting = false;
    std::vector<const Grid*> waitingAt;
    // The deeper search was done on a real clock: the press it waited for goes on next frame.
    bool pressDue = false;
    std::chrono::steady_clock::time_point updateBegan;
};

}  // namespace dockyard
