/*
 * Draws the link between the passenger queue and the board's entry cell, and shows whether the
 * front passenger may step on. Each late update finds the current level, builds the static parts
 * once under the level's object, then repeats the entry test on live grid and queue data. Only a
 * change in the answer touches the scene: the frame strips swap between two materials made at
 * build time, and the sign is switched on or off. The build must come first, since it fills the
 * references that the switch uses.
 */
#include "game/look/EntryLook.h"

#include <cmath>
#include <memory>

#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/LookParts.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace dockyard {

using platform::SceneObject;
using platform::Vec3;

namespace {

using look::MaterialOf;

platform::MeshRenderer& Box(SceneObject& parent, const char* name, Vec3 at, Vec3 size,
                            platform::AssetRef<platform::Material> material) {
    SceneObject& o = parent.GetScene()->CreateObject(name, &parent);
    o.SetLocalPosition(at);
    o.SetLocalScale(size);
    auto* r = o.AddComponent<platform::MeshRenderer>();
    r->mesh = platform::MeshKind::Box;
    r->material = std::move(material);
    return *r;
}

}  // namespace

void EntryLook::LateUpdate() {
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    if (!level) return;
    if (!built_) Build(*level);
    const Grid* entry = level->EnterGrid.Get();
    const WaterDrop* front =
        level->LevelWaterDrops.empty() ? nullptr : level->LevelWaterDrops.front().Get();
    // The dispatch's entry test, for the passenger at the front now.
    const bool admits = !entry || !front || !entry->IsFull() ||
                        (entry->MyItem && entry->MyItem->ItemColor == front->Color);
    // The build leaves the frame in its open material and the sign inactive, matching the initial
    // true here, so an entry that admits from the start needs no switch.
    if (admits == showsOpen_) return;
    showsOpen_ = admits;
    for (const auto& r : frame_)
        if (r) r->material = admits ? openMaterial_ : shutMaterial_;
    if (SceneObject* sign = sign_.Get()) sign->SetActive(!admits);
}

void EntryLook::Build(LevelProperties& level) {
    // Set before the entry check, so a level with no entry cell is not tried again every frame.
    built_ = true;
    const Grid* entry = level.EnterGrid.Get();
    if (!entry) return;
    platform::Scene& scene = *Object().GetScene();
    SceneObject& root = scene.CreateObject("Entry", &level.Object());
    const Vec3 cell = entry->Object().Position();
    root.SetPosition({cell.x, 0, cell.z});
    openMaterial_ = MaterialOf(open, "Entry Frame");
    shutMaterial_ = MaterialOf(shut, "Entry Frame Shut");

    // The frame on the water at the cell's edges, where a boat on the cell leaves it showing.
    const float w = frameWidth, h = 0.02f, y = -0.085f, e = 0.5f - w * 0.5f;
    // With a width of 0.09 the strips centre 0.455 from the middle, so their outer faces meet the
    // cell's edge at 0.5. The side strips are 0.82 long and fit between these two without
    // overlapping.
    frame_.emplace_back(&Box(root, "Entry Frame", {0, y, e}, {1, h, w}, openMaterial_));
    frame_.emplace_back(&Box(root, "Entry Frame", {0, y, -e}, {1, h, w}, openMaterial_));
    frame_.emplace_back(&Box(root, "Entry Frame", {e, y, 0}, {w, h, 1 - 2 * w}, openMaterial_));
    frame_.emplace_back(&Box(root, "Entry Frame", {-e, y, 0}, {w, h, 1 - 2 * w}, openMaterial_));

    // While the cell shuts the queue out, a no-entry sign stands over its edge by the pier,
    // above whatever boat lies there.
    SceneObject& sign = scene.CreateObject("Entry No Entry", &root);
    sign.SetLocalPosition({0, 0.32f, 0.4f});
    Box(sign, "No Entry Bar", {0, 0.02f, 0}, {0.26f, 0.02f, 0.07f},
        MaterialOf({0.97f, 0.95f, 0.92f, 1}, "No Entry Bar"));
    SceneObject& plate = scene.CreateObject("No Entry Disc", &sign);
    // The flattening scale sits on the disc's own object, beside the bar, so the bar keeps its
    // proportions.
    plate.SetLocalScale({0.4f, 0.01f, 0.4f});
    auto* disc = plate.AddComponent<platform::MeshRenderer>();
    disc->mesh = platform::MeshKind::Cylinder;
    disc->material = shutMaterial_;
    sign.SetActive(!showsOpen_);
    sign_ = platform::Ref<SceneObject>(&sign);

    // The pier: from the cell's edge facing the queue to just short of the front passenger.
    const SceneObject* spawn = level.SpawnPoint.Get();
    if (!spawn) return;
    Vec3 to = spawn->Position() - cell;
    to.y = 0;
    Vec3 along = to;
    // Tested before normalizing, so a spawn point on the cell itself never gives a zero direction.
    if (along.Length() < 0.6f) return;
    along = along.Normalized();
    // Leave the cell where the line to the queue crosses its edge.
    const float leave = 0.5f / std::max(std::fabs(along.x), std::fabs(along.z));
    // The larger component reaches the edge first: straight ahead leaves at 0.5, an exact diagonal
    // at the corner, about 0.707.
    const Vec3 from = along * leave;
    const Vec3 end = to - along * 0.2f;
    const float length = (end - from).Length();
    if (length <= 0.05f) return;
    SceneObject& deck = scene.CreateObject("Pier", &root);
    deck.SetLocalPosition((from + end) * 0.5f + Vec3{0, 0.03f, 0});
    // Local z now runs along the pier, so the deck's length and the seams' steps both use z.
    deck.SetLocalRotation(platform::Quat::LookRotation(along, Vec3::Up()));
    Box(deck, "Pier Deck", {}, {0.62f, 0.06f, length}, MaterialOf(pier, "Pier"));
    auto seam = MaterialOf(plankLine, "Pier Seam");
    // A 1.3 long deck gets five seams, from -0.43 to 0.45; the next, at 0.67, would pass the end.
    for (float z = -length * 0.5f + 0.22f; z < length * 0.5f - 0.05f; z += 0.22f)
        Box(deck, "Pier Seam", {0, 0.035f, z}, {0.62f, 0.01f, 0.03f}, seam);
}

}  // namespace dockyard
