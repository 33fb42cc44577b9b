/*
 * Takes a passenger from the queue to its seat through timed routines and tweens. MoveWaterDrop
 * checks the block at the path's end, reserves a seat index there, and starts one walking routine
 * per entry of _rigList plus Check, which does the follow-up for the rest of the board. The
 * walking routines step through the shared targets and call Arrive at the last one, which launches
 * the jump. Landing callbacks then raise landedParts until IsTravelling turns false. The work
 * spans many frames, so scene objects are held as Ref and tested again before use.
 */
#include "game/passengers/WaterDrop.h"

#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/board/ItemMover.h"
#include "game/board/VisualManager.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/passengers/Node.h"
#include "game/services/AudioManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

namespace dockyard {
namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

// A copy of an effect template in the scene, or nullptr without a template.
SceneObject* Spawn(const Ref<SceneObject>& original, SceneObject& near) {
    // `near` only supplies the scene; the copy is not placed beside it, which is left to Burst or
    // the caller.
    if (!original || !near.GetScene()) return nullptr;
    return &near.GetScene()->Instantiate(*original);
}

// Accepts nullptr so that the result of Spawn can be passed straight in.
void Burst(SceneObject* effect, Vec3 at) {
    if (!effect) return;
    effect->SetPosition(at);
    if (auto* particles = effect->GetComponent<platform::ParticleSystem>()) particles->Play();
}

// The way back goes to scale 1, not to the scale found at the start, so the target should be one
// that rests at 1. With time 0.2 the whole pulse lasts about 0.4 s, and the Ref covers a target
// destroyed before the second half.
void Pulse(SceneObject& target, float up, float time) {
    Ref<SceneObject> ref(target);
    platform::tween::Scale(target, up, time).OnComplete([ref, time] {
        if (ref) platform::tween::Scale(*ref, 1.0f, time);
    });
}

}  // namespace

void WaterDrop::Describe(platform::ClassBuilder<WaterDrop>& c) {
    c.Field("_rigList", &WaterDrop::_rigList)
        .Field("MeshRenderer", &WaterDrop::MeshRenderer)
        .Field("Color", &WaterDrop::Color)
        .Field("animator", &WaterDrop::animator)
        .Field("ch", &WaterDrop::ch)
        .Field("bubbleTrail", &WaterDrop::bubbleTrail);
    c.Operation("UpdateColor", &WaterDrop::UpdateColor);
}

// The trail is silenced while the passenger waits; MoveWaterDrop plays it on departure.
void WaterDrop::Start() {
    if (bubbleTrail) bubbleTrail->Stop();
    UpdateColor();
}

void WaterDrop::UpdateColor() {
    VisualManager* visuals = VisualManager::Instance().Get();
    if (!MeshRenderer) return;
    // Without a VisualManager the old material stays, but the symbol below still follows Color.
    if (visuals) MeshRenderer->material = visuals->GetSmoothnessMaterialByColor(Color);
    MeshRenderer->symbol = SymbolOf(Color);
}

// The seat comes from the block found on the path's last cell, while targetItem supplies the busy
// flag and the boat to ride on. All checks come before the first change, so a refused passenger
// keeps its place and no seat is taken.
void WaterDrop::MoveWaterDrop(const std::vector<Ref<Node>>& nodes, Item& targetItem) {
    if (nodes.empty() || !nodes.back()) return;
    Grid* cell = nodes.back()->Object().GetComponent<Grid>();
    Item* tile = cell ? cell->MyItem.Get() : nullptr;
    ItemMover* block = tile ? tile->ItemMover.Get() : nullptr;
    if (!block) return;
    // The dispatch only sends to a block with a free seat; a seat beyond the list is never
    // reserved.
    if (block->guestCount < 0 || block->guestCount >= static_cast<int>(block->seatPoses.size()))
        return;

    if (bubbleTrail) bubbleTrail->Play();
    if (animator) animator->Play("Dive");
    if (AudioManager* audio = AudioManager::Instance().Get()) audio->PlayWaterSound();

    // The count before the increment is the seat's index: with guestCount 2 this passenger gets
    // seat 2 and the next one seat 3. Counting at departure rather than on landing keeps two
    // passengers under way from sharing a seat.
    seatNumber = block->guestCount;
    block->guestCount += 1;
    departed = true;
    // The routines read the path over later frames, so they need a copy that outlives the caller's
    // vector.
    targets.assign(nodes.begin(), nodes.end());
    // Must come before the routines start, so that it ends only earlier tweens and none belonging
    // to the walk.
    platform::tween::Kill(Object());
    for (int idx = 0; idx < static_cast<int>(_rigList.size()); ++idx)
        StartRoutine(MoveSnakePartWithDelay(idx));

    GameLoop* loop = GameLoop::Instance().Get();
    // Removes the front entry without looking for this passenger, so the caller must send the one
    // at the head of the queue.
    if (LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr)
        if (!level->LevelWaterDrops.empty())
            level->LevelWaterDrops.erase(level->LevelWaterDrops.begin());
    if (loop) loop->Invoke("ReSortWaterDrops", 1.0f);

    MyTargetItem = Ref<Item>(targetItem);
    if (targetItem.ItemMover) targetItem.ItemMover->IsBusy = true;
    StartRoutine(Check());
}

// The splash and the next dispatch check come 0.1 s after departure, the new walkable flags and
// the win check about 1.1 s after. The managers are looked up again after each wait because they
// may be gone by then.
platform::Routine WaterDrop::Check() {
    co_await platform::WaitSeconds(0.1);
    if (ItemManager* items = ItemManager::Instance().Get())
        Burst(Spawn(items->waterSplash, Object()), Object().Position());
    if (GameLoop* loop = GameLoop::Instance().Get()) loop->CallCheckWaterDrops();
    co_await platform::WaitSeconds(1.0);
    if (PathFindManager* pathFinder = PathFindManager::Instance().Get())
        pathFinder->ReCalculateWalkableAreas();
    if (GameLoop* loop = GameLoop::Instance().Get()) loop->CheckWinStatus();
}

// Walks one part along targets, one node per `speed` seconds. With three nodes it moves at about 0
// and 0.22 s and calls Arrive at about 0.44 s.
platform::Routine WaterDrop::MoveSnakePartWithDelay(int idx) {
    const Vec3 offset{0, 0.25f, 0};
    int a = 0;
    while (a < static_cast<int>(targets.size())) {
        SceneObject* part = _rigList[static_cast<std::size_t>(idx)].Get();
        Node* node = targets[static_cast<std::size_t>(a)].Get();
        if (a != static_cast<int>(targets.size()) - 1) {
            if (ch && node) {
                // Keeping ch's own height as the aim's height turns it sideways only, without
                // tilting it towards the floor.
                const Vec3 at = node->Object().Position();
                platform::tween::LookAt(*ch, {at.x, ch->Position().y, at.z}, 0.2f);
            }
            // The delay makes the parts trail one another: part 2 starts each step 0.06 s late and
            // ends it 0.06 s into the next, just when its next move begins.
            if (part && node)
                platform::tween::Move(*part, node->worldPosition + offset, speed)
                    .SetEase(platform::Ease::Linear)
                    .SetDelay(static_cast<float>(idx) * delay);
        } else {
            Arrive(idx);
        }
        co_await platform::WaitSeconds(speed);
        ++a;
    }
    // Reached even when Arrive found no seat, so the target block is released about 2.7 s after
    // arrival in either case.
    co_await platform::WaitSeconds(2.5);
    if (MyTargetItem && MyTargetItem->ItemMover) MyTargetItem->ItemMover->IsBusy = false;
}

// Runs once for each part. It finds the block again from the last node, since the board may have
// changed during the walk.
void WaterDrop::Arrive(int idx) {
    if (animator) animator->Play("Sitting");
    if (bubbleTrail) bubbleTrail->Stop();

    Node* last = targets.back().Get();
    Grid* cell = last ? last->Object().GetComponent<Grid>() : nullptr;
    Item* tile = cell ? cell->MyItem.Get() : nullptr;
    ItemMover* block = tile ? tile->ItemMover.Get() : nullptr;
    SceneObject* part = _rigList[static_cast<std::size_t>(idx)].Get();
    if (!block || seatNumber < 0 || seatNumber >= static_cast<int>(block->seatPoses.size()) ||
        !block->seatPoses[static_cast<std::size_t>(seatNumber)] || !part) {
        platform::Log::Error("WaterDrop: " + SceneManagement::LevelFilePrefix() + "\"" +
                                 Object().name + "\" found no seat at the end of its path",
                             &Object());
        return;
    }
    const Vec3 seat = block->seatPoses[static_cast<std::size_t>(seatNumber)]->Position();

    // Seats are handed out in rising order, so the highest index marks a full block: with four
    // seats, seat 3 starts the completion.
    if (seatNumber == static_cast<int>(block->seatPoses.size()) - 1) {
        if (AudioManager* audio = AudioManager::Instance().Get())
            audio->PlaySound(audio->boatCompleted, 0.6f, 1);
        if (ItemManager* items = ItemManager::Instance().Get()) items->ControlWays();
        block->StartRoutine(block->CompleteBoat());
    }
    ItemManager* items = ItemManager::Instance().Get();
    SceneObject* splash = Spawn(items ? items->ballonSplash : nullptr, Object());
    if (auto* outline = Object().GetComponentInChildren<platform::Outline>())
        outline->SetEnabled(false);

    Ref<WaterDrop> self(*this);
    Ref<ItemMover> seatBlock(*block);
    Ref<SceneObject> tick = items ? items->tickObj : nullptr;
    // Part 0 waits 0.1 s before its jump and part 2 waits 0.16 s, keeping the spacing of the walk.
    platform::tween::Jump(*part, seat, 2, 1, speed)
        .SetEase(platform::Ease::Linear)
        .SetDelay(static_cast<float>(idx) * delay + 0.1f)
        .OnComplete([self, seatBlock, tick, seat] {
            if (!self) return;
            // Counted before the block is tested, so a passenger whose block has gone still stops
            // counting as travelling.
            ++self->landedParts;
            if (!seatBlock) return;
            SceneObject& me = self->Object();
            if (tick && me.GetScene()) {
                SceneObject& mark = me.GetScene()->Instantiate(*tick);
                mark.SetPosition({seat.x, 1, seat.z});
                platform::tween::Scale(mark, 0.2f, 0.2f);
                platform::tween::Scale(mark, 0.1f, 0.2f);
                if (seatBlock->boat) mark.SetParent(seatBlock->boat.Get(), true);
            }
            // Parenting to the boat makes the passenger move along with it from here on.
            ItemMover* target = self->MyTargetItem ? self->MyTargetItem->ItemMover.Get() : nullptr;
            if (target && target->boat) me.SetParent(target->boat.Get(), true);
            if (seatBlock->boat) Pulse(*seatBlock->boat, 1.05f, 0.12f);
        });
    if (AudioManager* audio = AudioManager::Instance().Get()) audio->PlayJumpSound();
    Pulse(Object(), 1.2f, 0.2f);
    part->SetRotation(platform::Quat::Identity());
    Burst(splash, Object().Position());
}

}  // namespace dockyard
