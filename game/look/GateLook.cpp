#include "game/look/GateLook.h"

#include <cmath>
#include <memory>

#include "game/board/Item.h"
#include "game/board/VisualManager.h"
#include "game/look/LookParts.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace dockyard {
namespace {

using look::MaterialOf;

}  // namespace

const platform::SceneObject* GateLook::TargetMark() const {
    return targetMark_.Get();
}

void GateLook::BuildMarks(platform::SceneObject& mark) {
    built_ = true;
    platform::Scene& scene = *mark.GetScene();
    if (auto* r = mark.GetComponent<platform::MeshRenderer>())
        arrow_ = platform::Ref<platform::MeshRenderer>(r);
    // Cut off: a no-entry sign in the arrow's place, a red disc crossed by a light bar. The
    // marker is scaled flat, so the sign is sized in the marker's own frame.
    platform::SceneObject& sign = scene.CreateObject("No Entry", &mark);
    sign.SetLocalPosition({0, 0.02f, 0});
    // Its bar lies across the screen whichever way the gate looks.
    sign.SetRotation(platform::Quat{});
    platform::SceneObject& plate = scene.CreateObject("No Entry Disc", &sign);
    plate.SetLocalScale({1.3f, 0.01f, 1.3f});
    auto* round = plate.AddComponent<platform::MeshRenderer>();
    round->mesh = platform::MeshKind::Cylinder;
    round->material = MaterialOf(blockedColor, "No Entry");
    platform::SceneObject& bar = scene.CreateObject("No Entry Bar", &sign);
    bar.SetLocalPosition({0, 0.03f, 0});
    bar.SetLocalScale({0.9f, 0.03f, 0.2f});
    auto* stroke = bar.AddComponent<platform::MeshRenderer>();
    stroke->mesh = platform::MeshKind::Box;
    stroke->material = MaterialOf(barColor, "No Entry Bar");
    sign.SetActive(false);
    noEntry_ = platform::Ref<platform::SceneObject>(&sign);

    // The target disc sits under the arrow, on the water, in the colour of the passengers
    // this gate takes.
    const Item* gate = tile.Get();
    platform::SceneObject& disc = scene.CreateObject("Target Mark", &tile->Object());
    disc.SetPosition(mark.Position() + platform::Vec3{0, -0.02f, 0});
    disc.SetLocalScale({0.78f, 0.01f, 0.78f});
    auto* r = disc.AddComponent<platform::MeshRenderer>();
    r->mesh = platform::MeshKind::Cylinder;
    if (const VisualManager* visuals = VisualManager::Instance().Get())
        r->material = visuals->GetSmoothnessMaterialByColor(gate->ItemColor);
    r->symbol = SymbolOf(gate->ItemColor);
    disc.SetActive(false);
    targetMark_ = platform::Ref<platform::SceneObject>(&disc);
}

void GateLook::LateUpdate() {
    const Item* gate = tile.Get();
    platform::SceneObject* mark = marker.Get();
    if (!gate || !mark) return;
    if (!built_) BuildMarks(*mark);
    GateState* board = state.Get();
    if (board) board->Refresh();
    // A gate the state does not list answers from its own flag, so that is part of the key.
    if (!board || board != readFrom_.Get() || board->Evaluations() != readEvaluation_ ||
        gate->isDoorOpen != readOpen_) {
        readFrom_ = platform::Ref<GateState>(board);
        readEvaluation_ = board ? board->Evaluations() : -1;
        readOpen_ = gate->isDoorOpen;
        read_ = board ? board->StateOf(*gate)
                      : (gate->isDoorOpen ? GateState::Show::Open : GateState::Show::Shut);
        readTarget_ = board && board->TargetFor(gate->ItemColor) == gate;
        readFront_ = readTarget_ && board->Target() == gate;
    }
    const GateState::Show show = read_;
    const bool target = readTarget_, front = readFront_;
    if (!drawn_ || show != shown_) {
        drawn_ = true;
        shown_ = show;
        const bool blocked = show == GateState::Show::Blocked;
        const bool marked = show != GateState::Show::Shut;
        if (mark->ActiveSelf() != marked) mark->SetActive(marked);
        if (platform::MeshRenderer* r = arrow_.Get()) r->visible = !blocked;
        if (platform::SceneObject* c = noEntry_.Get()) c->SetActive(blocked);
        // A blocked gate stands still, so that it reads as dead at a glance.
        if (blocked) mark->SetLocalScale({size, 1, size});
    }
    if (target != targetShown_) {
        targetShown_ = target;
        if (platform::SceneObject* d = targetMark_.Get()) d->SetActive(target);
    }
    // The front passenger's own gate: its disc beats, the others' lie still.
    if (platform::SceneObject* d = targetMark_.Get(); d && target) {
        const double t = platform::Engine::Current().GetClock().Time();
        const float k = front ? 0.78f * (1 + 0.1f * static_cast<float>(std::sin(t * 8.0))) : 0.78f;
        if (d->LocalScale().x != k) d->SetLocalScale({k, 0.01f, k});
    }
    if (show != GateState::Show::Open) return;
    const double t = platform::Engine::Current().GetClock().Time();
    const float k = size * (1 + 0.12f * static_cast<float>(std::sin(t * 5.0)));
    mark->SetLocalScale({k, 1, k});
}

}  // namespace dockyard
