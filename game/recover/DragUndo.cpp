/*
 * Remembers the last drag that moved a boat and, on the button, slides that boat back to where the
 * drag began. Each boat of the level reports its settle to Settled, which stores the boat, its
 * start and the queue's length in last. Undoable compares that record with the present, for the
 * label's dimming and for Undo itself. Undo runs its checks first, and a refusal leaves the record
 * as it was.
 */
#include "game/recover/DragUndo.h"

#include <cmath>

#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace dockyard {
namespace {

// The limit is on the squared length, so points closer than 1e-5 units count as the same: a gap of
// 0.000003 squares to 9e-12 and is ignored.
bool Differs(platform::Vec3 a, platform::Vec3 b) {
    return (a - b).SqrLength() >= 1e-10f;
}

}  // namespace

void DragUndo::Describe(platform::ClassBuilder<DragUndo>& c) {
    c.Field("MessageText", &DragUndo::MessageText)
        .Field("MessageSeconds", &DragUndo::MessageSeconds)
        .Field("SharedLine", &DragUndo::SharedLine)
        .Field("Label", &DragUndo::Label);
    c.Operation("Undo", &DragUndo::Undo);
}

std::size_t DragUndo::Waiting() {
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    return level ? level->LevelWaterDrops.size() : 0;
}

// The level must be current by now, since its boats are subscribed to only here.
void DragUndo::Start() {
    if (platform::Text* t = MessageText.Get()) t->Object().SetActive(false);
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    if (!level) return;
    for (const platform::Ref<ItemMover>& block : level->LevelBuckets)
        if (ItemMover* b = block.Get())
            b->OnSettled += platform::Callback<>(this, [this, block] { Settled(block); });
}

void DragUndo::Update() {
    if (platform::Text* t = Label.Get()) t->color.a = Undoable() ? 1.0f : 0.45f;
    line.Step(MessageText.Get(), SharedLine.Get(),
              platform::Engine::Current().GetClock().DeltaTime());
}

// A shorter queue means someone has left it: with 8 waiting at the settle, 7 now gives false.
bool DragUndo::Undoable() const {
    const ItemMover* block = last.block.Get();
    return block && !block->IsBusy && Waiting() >= last.waiting;
}

// SlideTo may settle the boat before it returns; undoing keeps that settle from being recorded as
// a new drag.
void DragUndo::Settled(const platform::Ref<ItemMover>& block) {
    if (undoing || !block) return;
    // A press and release in place moved nothing: the drag before it stays the one to undo.
    if (!Differs(block->DragFrom(), block->LastPosition())) return;
    last = {block, block->DragFrom(), Waiting()};
}

void DragUndo::Refuse(const std::string& reason, const std::string& message) {
    platform::Trace::Event("undo", {{"result", "refused"}, {"reason", reason}});
    line.Say(MessageText.Get(), SharedLine.Get(), message, MessageSeconds);
}

void DragUndo::Undo() {
    const GameManager* game = GameManager::Instance().Get();
    if (!game || !game->IsPlaying()) return Refuse("not playing", "No undo now");
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    if (level)
        for (const platform::Ref<ItemMover>& b : level->LevelBuckets) {
            if (b && (b->IsHeld() || b->IsSelected()))
                return Refuse("held", "Let go of the boat first");
            if (b && b->IsSettling()) return Refuse("settling", "Let the boat settle first");
        }
    ItemMover* block = last.block.Get();
    if (!block) return Refuse("nothing", "Nothing to undo");
    // Undoing would take a passenger's seat, or its way, from under it.
    if (!Undoable()) return Refuse("set off", "A passenger has set off");
    const platform::Vec3 to = block->LastPosition();
    const platform::Vec3 way = last.from - to;
    // Only the part along the boat's axis counts: back from x 5 to x 2 gives 3. The number goes to
    // the trace alone.
    const float cells = std::abs(block->directionX ? way.x : way.z);
    undoing = true;
    const bool slid = block->SlideTo(last.from);
    undoing = false;
    // last is kept here, so the same undo can be tried again once the cells are free.
    if (!slid) return Refuse("blocked", "The way back is blocked");
    platform::Trace::Event("undo", {{"result", "done"},
                                    {"block", block->Object().name},
                                    {"cells", static_cast<int>(std::lround(cells))}});
    last = {};
    line.Hide(MessageText.Get());
}

}  // namespace dockyard
