/*
 * Sells the player a hint: a press reads the live board, asks the planner for the next drag, takes
 * the price and shows the drag with an outline and an arrow. Between presses Update searches ahead
 * in slices, so that a press often finds its answer ready. The flags `waiting`, `pressDue` and
 * `showing` choose what a frame does, and board snapshots taken with SettledCells tell when a
 * search or a shown hint is out of date. On the real clock the work is limited by time and
 * measured; on the fixed clock only counts of positions limit it.
 */
#include "game/hint/HintManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "game/live/LivePosition.h"
#include "game/services/DataManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/render/Outline.h"

namespace dockyard {

namespace {

// The frame numbers start at -1 so that no real frame matches them at first. `frameMs` is the
// running total of the current frame, `cost` what HintManager::Cost hands out.
struct CostState {
    std::int64_t frame = -1, workFrame = -1, paidFrame = -1;
    double frameMs = 0;
    HintManager::FrameCost cost;
};

// One state for the whole process: the figures carry on when a new HintManager starts.
CostState& Costs() {
    static CostState state;
    return state;
}

// Adds the wall time from its making to its end to this frame's.
class CostTimer {
public:
    CostTimer() = default;
    // Times that end in the same frame are added up before they are compared: an Update of 2 ms
    // and a press of 3 ms make one frame of 5 ms, not two smaller ones.
    ~CostTimer() {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began_)
                .count();
        CostState& s = Costs();
        const std::int64_t frame = platform::Engine::Current().GetClock().FramesBegun();
        if (frame != s.frame) {
            s.frame = frame;
            s.frameMs = 0;
            ++s.cost.frames;
        }
        s.frameMs += ms;
        s.cost.totalMs += ms;
        s.cost.worstMs = std::max(s.cost.worstMs, s.frameMs);
        // Press runs inside a timer and sets `paidFrame` before that timer ends, so the time of a
        // purchase is kept out of this figure.
        if (frame != s.paidFrame) s.cost.worstUnpaidMs = std::max(s.cost.worstUnpaidMs, s.frameMs);
    }
    CostTimer(const CostTimer&) = delete;
    CostTimer& operator=(const CostTimer&) = delete;

private:
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

// Counts a frame once, however often it is called in it.
void NoteWork() {
    CostState& s = Costs();
    const std::int64_t frame = platform::Engine::Current().GetClock().FramesBegun();
    if (frame == s.workFrame) return;
    s.workFrame = frame;
    ++s.cost.workFrames;
}

}  // namespace

HintManager::FrameCost HintManager::Cost() {
    return Costs().cost;
}

// Zero means that time does not limit the work. The callers also use it as their test for the real
// clock, so a SliceMilliseconds of 0 makes a press behave as on the fixed clock.
double HintManager::SliceSeconds() const {
    if (SliceMilliseconds <= 0 || platform::Engine::Current().GetClock().IsFixed()) return 0;
    return static_cast<double>(SliceMilliseconds) / 1000;
}

void HintManager::Describe(platform::ClassBuilder<HintManager>& c) {
    c.Field("HintPrice", &HintManager::HintPrice)
        .Field("SearchBudget", &HintManager::SearchBudget)
        .Field("DeepBudget", &HintManager::DeepBudget)
        .Field("PrepareAfter", &HintManager::PrepareAfter)
        .Field("PrepareSlice", &HintManager::PrepareSlice)
        .Field("FindingSlice", &HintManager::FindingSlice)
        .Field("SliceMilliseconds", &HintManager::SliceMilliseconds)
        .Field("TablePositions", &HintManager::TablePositions)
        .Field("PriceText", &HintManager::PriceText)
        .Field("MessageText", &HintManager::MessageText)
        .Field("MessageSeconds", &HintManager::MessageSeconds)
        .Field("Arrow", &HintManager::Arrow)
        .Field("ArrowShaft", &HintManager::ArrowShaft)
        .Field("ArrowHead", &HintManager::ArrowHead)
        .Field("ArrowHeight", &HintManager::ArrowHeight)
        .Field("OutlineColor", &HintManager::OutlineColor)
        .Field("OutlineWidth", &HintManager::OutlineWidth);
    c.Operation("ShowHint", &HintManager::ShowHint).Operation("HideHint", &HintManager::HideHint);
}

ItemMover* HintManager::HintedBlock() const {
    return hinted.Get();
}

// The settings are clamped before the casts, as a negative number would become a huge unsigned
// budget. The planner is replaced, so nothing it had prepared before is kept.
void HintManager::Start() {
    HintPrice = std::max(HintPrice, 0);
    planner = solver::HintPlanner(static_cast<std::size_t>(std::max(SearchBudget, 1)),
                                  static_cast<std::size_t>(std::max(TablePositions, 0)));
    if (platform::Text* t = PriceText.Get())
        t->text = "Hint: " + std::to_string(HintPrice) + (HintPrice == 1 ? " coin" : " coins");
    if (platform::Text* t = MessageText.Get()) t->Object().SetActive(false);
    if (Arrow) Arrow->SetActive(false);
}

// Zero is kept for "no time limit", so a slice already used up gives a tiny positive time instead.
// With a slice of 8 ms and 3 ms gone since Update began, 5 ms are left.
double HintManager::SliceLeft() const {
    const double slice = SliceSeconds();
    if (slice <= 0) return 0;
    // The frame's reading of the board counts against the slice too.
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - updateBegan;
    return std::max(slice - spent.count(), 1e-6);
}

// After the message's countdown a frame takes one path: go on with a search the player waits for,
// carry out the press put off by it, watch a shown hint, or else prepare ahead.
void HintManager::Update() {
    // Only the real clock slices by time and measures the cost; on the fixed clock the idle frame
    // reads no clock at all.
    std::optional<CostTimer> timer;
    if (SliceSeconds() > 0) {
        // Held in an optional so that the timer ends on whichever return is taken. `updateBegan`
        // is set here because SliceLeft measures from it.
        timer.emplace();
        updateBegan = std::chrono::steady_clock::now();
    }
    if (messageLeft > 0) {
        messageLeft -= platform::Engine::Current().GetClock().DeltaTime();
        if (messageLeft <= 0)
            if (platform::Text* t = MessageText.Get()) t->Object().SetActive(false);
    }
    if (waiting) return GoOnFinding();
    if (pressDue) {
        // Cleared before anything else, so the press is tried once even if the board has changed.
        pressDue = false;
        const GameManager* game = GameManager::Instance().Get();
        solver::SettledCells(now);
        // As in the search: a board moved on, or a level over, drops the press silently.
        if (game && game->IsPlaying() && now == waitingAt) Press();
        return;
    }
    if (!showing) return PrepareAhead();
    const GameManager* game = GameManager::Instance().Get();
    solver::SettledCells(now);
    // A hint lasts while the settled cells equal those it was shown for. A move of the boats, the
    // end of play or the loss of the hinted boat takes it away.
    if (!hinted || !game || !game->IsPlaying() || now != shownAt) HideHint();
}

// Searches for the hint the player may ask for next, once the board has been still for
// PrepareAfter seconds. Nothing is searched for a player who could not pay.
void HintManager::PrepareAhead() {
    const GameManager* game = GameManager::Instance().Get();
    const DataManager* data = DataManager::Instance().Get();
    if (PrepareSlice <= 0 || !game || !game->IsPlaying() || !data ||
        !data->MoneyIsEnough(HintPrice, MoneyType::Coin)) {
        idle = 0;
        return;
    }
    solver::SettledCells(now);
    // A changed board starts the wait again and cancels `prepared`; the frame that notices the
    // change does no search.
    if (now != watched) {
        watched = now;
        idle = 0;
        prepared = false;
        return;
    }
    if (prepared) return;
    idle += platform::Engine::Current().GetClock().DeltaTime();
    // The full reading of the board waits until this point. With PrepareAfter 1 and frames of 0.25
    // s, the fourth still frame is the first to search.
    if (idle < PrepareAfter) return;
    const solver::LivePosition live = solver::ReadLivePosition();
    if (!live.Ok() || !live.settled) {
        idle = 0;
        return;
    }
    NoteWork();
    // The budget must be worked out as `deep` is in Press, which asks the planner whether it is
    // ready for that same number.
    prepared = planner.Prepare(live.model, static_cast<std::size_t>(PrepareSlice),
                               static_cast<std::size_t>(std::max(DeepBudget, SearchBudget)),
                               /*tableFirst=*/true, SliceLeft());
    if (prepared) ++Costs().cost.prepared;
}

// May be called with nothing showing. The outline is switched off but stays on the boat, where
// Show finds it again through `lights`.
void HintManager::HideHint() {
    showing = false;
    if (platform::Outline* o = outline.Get()) o->SetEnabled(false);
    outline.Reset();
    hinted.Reset();
    if (Arrow) Arrow->SetActive(false);
}

// Carries on the search behind "Finding a hint..." by one slice. It gives up without a charge when
// the board differs from `waitingAt` or play has stopped.
void HintManager::GoOnFinding() {
    const GameManager* game = GameManager::Instance().Get();
    solver::SettledCells(now);
    const solver::LivePosition live = game && game->IsPlaying() && now == waitingAt
                                          ? solver::ReadLivePosition()
                                          : solver::LivePosition{};
    if (!live.Ok() || !live.settled) {
        // The board moved on, or the level ended: the search was for a position gone.
        waiting = false;
        if (platform::Text* t = MessageText.Get()) t->Object().SetActive(false);
        return;
    }
    NoteWork();
    // At least one position is asked for a frame, so a FindingSlice of 0 cannot leave the player
    // waiting with no search going on.
    if (!planner.Prepare(live.model, static_cast<std::size_t>(std::max(FindingSlice, 1)),
                         static_cast<std::size_t>(std::max(DeepBudget, SearchBudget)),
                         /*tableFirst=*/false, SliceLeft()))
        return;
    // Must be cleared before Press, which returns at once while it is set.
    waiting = false;
    prepared = true;
    if (platform::Text* t = MessageText.Get()) t->Object().SetActive(false);
    // On a real clock the frame has spent its slice: the hint shows on the next one.
    if (SliceSeconds() > 0)
        pressDue = true;
    else
        Press();
}

// Replaces the message on show together with its time left. Without a text object nothing changes.
void HintManager::Say(const std::string& message, float seconds) {
    if (platform::Text* t = MessageText.Get()) {
        t->text = message;
        t->Object().SetActive(true);
        messageLeft = seconds;
    }
}

// Records and shows why no hint came; it takes no coins and leaves the hint's state alone.
void HintManager::Refuse(const std::string& reason, const std::string& message) {
    DataManager* data = DataManager::Instance().Get();
    platform::Trace::Event("hint", {{"result", "refused"},
                                    {"reason", reason},
                                    {"price", HintPrice},
                                    {"coins", data ? data->Coin() : 0}});
    Say(message, MessageSeconds);
}

// Has a timer of its own because it can be called outside Update. Press has none: Update already
// times the presses it makes, and a second timer would count them twice.
void HintManager::ShowHint() {
    std::optional<CostTimer> timer;
    if (SliceSeconds() > 0) timer.emplace();
    Press();
}

// Runs the cheap refusals first, then the search, then the payment, so coins are taken only when
// there is a drag to show. It may end early with `waiting` set; Update then finishes the search
// and calls it again.
void HintManager::Press() {
    const GameManager* game = GameManager::Instance().Get();
    if (!game || !game->IsPlaying()) return Refuse("not playing", "No hint now");
    if (showing || waiting) return;  // already paid for, or on its way: the same hint stays
    DataManager* data = DataManager::Instance().Get();
    if (!data || !data->MoneyIsEnough(HintPrice, MoneyType::Coin))
        return Refuse("coins", "Not enough coins: a hint costs " + std::to_string(HintPrice));
    const solver::LivePosition live = solver::ReadLivePosition();
    if (!live.Ok()) return Refuse("no level", "No hint now");
    if (!live.settled) return Refuse("moving", "Let the boat settle first");
    const auto deep = static_cast<std::size_t>(std::max(DeepBudget, SearchBudget));
    if (SliceSeconds() > 0 && !planner.Ready(live.model, deep)) {
        // On a real clock no search runs at the press: the whole of it goes in slices of
        // frame time, and the hint shows once it is found.
        waiting = true;
        solver::SettledCells(waitingAt);
        // The time only has to outlast the search; GoOnFinding hides the message when the search
        // ends.
        Say("Finding a hint...", 3600);
        return;
    }
    // On the fixed clock the first try uses the planner's own budget, set from SearchBudget in
    // Start. Only a try that runs over it leads to the deeper search below.
    hint = SliceSeconds() > 0 ? planner.Next(live.model, deep) : planner.Next(live.model);
    if (hint.result == solver::Hint::Result::OverBudget && DeepBudget > SearchBudget) {
        if (PrepareSlice > 0 && !planner.Ready(live.model, static_cast<std::size_t>(DeepBudget))) {
            // The deeper search goes on a slice per frame, so that the game never stalls for
            // it; the hint shows, and is paid for, once it is found.
            waiting = true;
            solver::SettledCells(waitingAt);
            Say("Finding a hint...", 3600);
            return;
        }
        // Reached when slicing is off, with PrepareSlice 0 or less, or when the deep answer is
        // already there: the search is then done within this call.
        hint = planner.Next(live.model, static_cast<std::size_t>(DeepBudget));
    }
    switch (hint.result) {
        case solver::Hint::Result::Found:
            break;
        case solver::Hint::Result::Won:
            return Refuse("won", "Everyone is on board");
        case solver::Hint::Result::Unsolvable:
            return Refuse("unsolvable", "No drag seats everyone from here");
        case solver::Hint::Result::OverBudget:
            return Refuse("over budget", "No hint found in time");
    }
    // The move's block number is an index into this same reading of the board, so hint and reading
    // must belong together. The boat is looked up before the payment, so a missing one costs the
    // player nothing.
    ItemMover* block = live.blocks[static_cast<std::size_t>(hint.move.block)].Get();
    if (!block) return Refuse("no level", "No hint now");
    const auto paying = std::chrono::steady_clock::now();
    // The check above took nothing; this call takes the coins, and its answer decides whether the
    // hint shows.
    const bool paid = data->CheckAndSpendMoney(HintPrice, MoneyType::Coin);
    Costs().paidFrame = platform::Engine::Current().GetClock().FramesBegun();
    double& purchase = Costs().cost.worstPurchaseMs;
    purchase = std::max(purchase, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - paying)
                                      .count());
    if (!paid)
        return Refuse("coins", "Not enough coins: a hint costs " + std::to_string(HintPrice));
    Show(*block, hint.move);
    ++Costs().cost.shown;
    platform::Trace::Event("hint", {{"result", "shown"},
                                    {"block", block->Object().name},
                                    {"direction", solver::DirectionName(hint.move.direction)},
                                    {"steps", hint.move.steps},
                                    {"remaining", hint.remaining},
                                    {"searched", hint.searched},
                                    {"price", HintPrice}});
}

// Lights the boat and lays the arrow from its leading edge. The snapshot in `shownAt` is what
// Update compares with to know when to hide them.
void HintManager::Show(ItemMover& block, const solver::Move& move) {
    showing = true;
    hinted = platform::Ref<ItemMover>(block);
    solver::SettledCells(shownAt);
    platform::SceneObject& lit = block.boat ? *block.boat : block.Object();
    // A light of the hint's own: another outline on the boat (the one lit while it is held)
    // keeps its colour and its switch.
    platform::Outline* o = nullptr;
    // An outline added for an earlier hint is used again, so repeated hints on one boat do not
    // pile up components. The test of `l.outline` skips one that is gone.
    for (const Light& l : lights)
        if (l.boat.Get() == &lit && l.outline) o = l.outline.Get();
    if (!o) {
        o = lit.AddComponent<platform::Outline>();
        lights.push_back(
            {platform::Ref<platform::SceneObject>(lit), platform::Ref<platform::Outline>(o)});
    }
    o->color = OutlineColor;
    o->width = OutlineWidth;
    o->SetEnabled(true);
    outline = platform::Ref<platform::Outline>(o);

    if (!Arrow) return;
    // The step's second coordinate is the board's row, which is z in the world.
    const platform::Vec2i step = solver::StepOf(move.direction);
    const platform::Vec3 along{static_cast<float>(step.x), 0, static_cast<float>(step.y)};
    platform::Vec3 centre;
    float lead = 0;
    int tiles = 0;
    for (const platform::Ref<Item>& tile : block.Items)
        if (tile) {
            const platform::Vec3 p = tile->Object().Position();
            const float ahead = p.x * along.x + p.z * along.z;
            // The first tile sets the value because distances along the drag can be negative: for
            // tiles at x 3 and 4 dragged towards minus x they are -3 and -4, and the lead is -3,
            // not 0.
            lead = tiles == 0 ? ahead : std::max(lead, ahead);
            centre = centre + p;
            ++tiles;
        }
    if (tiles == 0) return;
    // The start is this centre moved along the drag to the leading edge. Tiles at x 2 and 3
    // dragged to the right have centre 2.5 and lead 3, so the arrow starts at 2.5 + (3 - 2.5 +
    // 0.5) = 3.5. Across the drag it stays in the middle.
    centre = centre * (1.0f / static_cast<float>(tiles));
    centre.y = ArrowHeight;
    // From the boat's leading edge as far as the drag goes: the head's tip is where that edge
    // will be.
    const platform::Vec3 from =
        centre + along * (lead - (centre.x * along.x + centre.z * along.z) + 0.5f);
    const auto length = static_cast<float>(move.steps);
    const platform::Quat facing = platform::Quat::LookRotation(along);
    constexpr float kHead = 0.35f, kGap = 0.1f;
    // Set before the shaft and head: if they hang under the arrow, moving it afterwards would
    // carry them off their places.
    Arrow->SetPosition(from);
    if (ArrowShaft) {
        // For 3 steps the shaft is 2.55 long and runs from 0.1 to 2.65, where the head is placed.
        // The floor of 0.1 keeps the scale above zero.
        const float shaft = std::max(length - kHead - kGap, 0.1f);
        ArrowShaft->SetPosition(from + along * (kGap + shaft * 0.5f));
        ArrowShaft->SetRotation(facing);
        platform::Vec3 s = ArrowShaft->LocalScale();
        // Only z changes, so the thickness set in the scene is kept; the length comes out right
        // for a shaft mesh one unit long.
        s.z = shaft;
        ArrowShaft->SetLocalScale(s);
    }
    if (ArrowHead) {
        ArrowHead->SetPosition(from + along * (length - kHead));
        ArrowHead->SetRotation(facing * platform::Quat::Euler({0, 45, 0}));
    }
    // Switched on last, so the arrow does not appear at the place of an earlier hint.
    Arrow->SetActive(true);
}

}  // namespace dockyard
