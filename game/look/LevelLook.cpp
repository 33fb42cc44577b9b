/*
 * Dresses a loaded level once: it swaps meshes, adds shadows, markers and outlines, and lays the
 * dock, cell lines and waves. LateUpdate waits until the game loop has a current level, then calls
 * Build a single time, which first adds the shared GateState to the level's root and then works
 * through boats, passengers, rocks and scenery. BuildBoat calls BuildGate for its door tiles, and
 * each GateLook made there receives that GateState. After the build this component does no more
 * work per frame, and the components it attached carry on from there.
 */
#include "game/look/LevelLook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/base/ItemColor.h"
#include "game/board/Grid.h"
#include "game/board/GridManager.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/BoatLook.h"
#include "game/look/BoatMarks.h"
#include "game/look/EntryLook.h"
#include "game/look/GateLook.h"
#include "game/look/GateState.h"
#include "game/look/LookParts.h"
#include "game/look/Palette.h"
#include "game/look/QueueStrip.h"
#include "game/look/WaterLook.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ShapeMeshes.h"

namespace dockyard {

using platform::Color;
using platform::MeshKind;
using platform::SceneObject;
using platform::Vec3;

namespace {

using look::Child;
using look::MaterialOf;
using look::Show;
using look::YawTowards;

Color ColorOf(const platform::MeshRenderer* r) {
    return r ? r->DrawColor() : Color{1, 1, 1, 1};
}

void AddShadow(SceneObject& o, platform::Vec2 size, float ground, float opacity) {
    auto* s = o.AddComponent<platform::BlobShadow>();
    s->size = size;
    s->groundHeight = ground;
    s->opacity = opacity;
}

}  // namespace

void LevelLook::Describe(platform::ClassBuilder<LevelLook>& c) {
    c.Field("seatLighten", &LevelLook::seatLighten)
        .Field("headLighten", &LevelLook::headLighten)
        .Field("shadowHeight", &LevelLook::shadowHeight)
        .Field("dock", &LevelLook::dock)
        .Field("gateBand", &LevelLook::gateBand)
        .Field("openMarker", &LevelLook::openMarker)
        .Field("crest", &LevelLook::crest)
        .Field("crests", &LevelLook::crests)
        .Field("cellLine", &LevelLook::cellLine);
}

void LevelLook::LateUpdate() {
    if (built_) return;
    GameLoop* loop = GameLoop::Instance().Get();
    if (!loop) return;
    platform::Ref<LevelProperties> level = loop->GetCurrentLevel();
    if (!level) return;
    // Set before the build, so it runs once for this component even if the loop later moves on to
    // another level.
    built_ = true;
    Build(*level);
}

void LevelLook::Build(LevelProperties& level) {
    SceneObject& root = level.Object();
    // What the front passenger will do: the gates' states, the queue and the entry cell.
    gates_ = platform::Ref<GateState>(root.AddComponent<GateState>());
    root.AddComponent<QueueStrip>();
    root.AddComponent<EntryLook>();
    for (ItemMover* mover : root.GetComponentsInChildren<ItemMover>())
        BuildBoat(*mover, root, level);
    for (WaterDrop* passenger : root.GetComponentsInChildren<WaterDrop>())
        BuildPassenger(*passenger);
    // The index gives each rock its own turn. BuildRock hangs its shadow under the rock rather
    // than the root, so the child list walked here does not change.
    int rocks = 0;
    for (SceneObject* child : root.Children())
        if (child->CompareTag("Block")) BuildRock(*child, rocks++);
    BuildDock(root, level);
    BuildCells(root, level);
    BuildWater(root, level);
}

// Without a boat or tiles it returns before touching anything. Otherwise the tile positions set
// the hull's place and direction, and their number its length.
void LevelLook::BuildBoat(ItemMover& mover, SceneObject& root, const LevelProperties& level) {
    SceneObject* boat = mover.boat.Get();
    if (!boat) return;
    const std::vector<Item*> tiles = mover.Object().GetComponentsInChildren<Item>();
    if (tiles.empty()) return;
    // The hull lies along the tiles, in the boat's own frame.
    std::vector<Vec3> local;
    for (const Item* t : tiles)
        local.push_back(boat->InverseTransformPoint(t->Object().Position()));
    Vec3 middle{};
    for (Vec3 p : local) middle = middle + p;
    middle = middle * (1.0f / static_cast<float>(local.size()));
    // Runs from the first tile to the last, so the tiles must be listed along the boat. A single
    // tile gives no direction, hence the fixed one.
    const Vec3 along = local.size() > 1 ? (local.back() - local.front()) : Vec3::Right();
    const platform::Quat yaw = YawTowards(along);
    const int cells = static_cast<int>(tiles.size());

    Color hullColor{1, 1, 1, 1};
    // Each direct child with a renderer, the boat's top aside, takes the hull mesh. The last one's
    // colour is carried on to the seats and marks, or white if there is none.
    for (SceneObject* part : boat->Children()) {
        if (part == mover.boatTop.Get()) continue;
        auto* r = part->GetComponent<platform::MeshRenderer>();
        if (!r) continue;
        hullColor = ColorOf(r);
        // Hull1 and the three values after it must stay in order of length: 3 cells pick Hull1 +
        // 2. Longer boats take the fourth mesh, which the scale below stretches, 6 cells giving
        // 1.5.
        r->mesh =
            static_cast<MeshKind>(static_cast<int>(MeshKind::Hull1) + std::clamp(cells, 1, 4) - 1);
        r->symbol = SymbolOf(mover.ItemColor);
        part->SetLocalPosition({middle.x, middle.y, middle.z});
        part->SetLocalRotation(yaw);
        part->SetLocalScale({cells > 4 ? static_cast<float>(cells) / 4 : 1.0f, 1, 1});
    }
    // Seat tiles on the deck, in the boat's colour made lighter. The tiles' own bodies are
    // hidden: they belong to the block, which jumps ahead of the gliding boat in a drag.
    auto seat = MaterialOf(Lighter(hullColor, seatLighten), "Seat Tile");
    const float side = cells == 1 ? 0.6f : 0.76f;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        SceneObject& pad = Child(*boat, "Seat Tile");
        pad.SetLocalPosition({local[k].x, platform::kHullDeck + 0.02f, local[k].z});
        pad.SetLocalRotation(yaw);
        pad.SetLocalScale({side, 0.05f, side});
        Show(pad, MeshKind::Box, seat);
        for (const platform::Ref<platform::MeshRenderer>& body : tiles[k]->meshRenderers)
            if (body) body->visible = false;
        if (tiles[k]->isDoorPart) BuildGate(*tiles[k]);
    }
    SceneObject& shadow = Child(*boat, "Shadow");
    shadow.SetLocalPosition(middle);
    shadow.SetLocalRotation(yaw);
    AddShadow(shadow, {static_cast<float>(cells) + 0.3f, 1.2f}, shadowHeight, 0.45f);

    auto* outline = boat->AddComponent<platform::Outline>();
    outline->color = {1, 0.97f, 0.75f, 1};
    outline->width = 0.07f;
    outline->SetEnabled(false);

    // The drag surface: wide enough for any pointer over the board and its queue.
    SceneObject& surface = Child(root, "Drag Surface");
    const SceneObject* origin = level.GridSpawnPoint.Get();
    const Vec3 o = origin ? origin->Position() : Vec3{};
    // The spawn point is the centre of the first cell, so the board's middle lies (size - 1) / 2
    // further on: 2.5 for 6 columns.
    surface.SetPosition(
        {o.x + (level.GridSize.x - 1) * 0.5f, 0, o.z + (level.GridSize.y - 1) * 0.5f});
    auto* plane = surface.AddComponent<platform::BoxCollider>();
    // The extra 40 reaches 20 units past the board on each side. With a thickness of 0.02 and the
    // centre at -0.01, the top face lies at the surface's own height.
    plane->SetSize({static_cast<float>(level.GridSize.x) + 40, 0.02f,
                    static_cast<float>(level.GridSize.y) + 40});
    plane->SetCenter({0, -0.01f, 0});
    plane->isTrigger = true;
    plane->SetEnabled(false);

    auto* look = mover.Object().AddComponent<BoatLook>();
    look->mover = platform::Ref<ItemMover>(&mover);
    look->outline = platform::Ref<platform::Outline>(outline);
    look->surface = platform::Ref<platform::BoxCollider>(plane);
    BoatMarks::AddTo(mover, hullColor, Lighter(hullColor, seatLighten));
}

void LevelLook::BuildGate(Item& tile) {
    SceneObject* gate = tile.doorPart.Get();
    if (!gate) return;
    // Barrier stripes: dark bands across the light leaf read against any boat and the water.
    for (SceneObject* leaf : gate->Children()) {
        if (!leaf->GetComponent<platform::MeshRenderer>()) continue;
        auto band = MaterialOf(gateBand, "Gate Band");
        for (float x : {-0.28f, 0.0f, 0.28f}) {
            SceneObject& b = Child(*leaf, "Band");
            b.SetLocalPosition({x, 0, 0});
            // On a leaf of unit size the band is slightly taller and thicker than the leaf, so its
            // faces stand out instead of coinciding with the leaf's and flickering.
            b.SetLocalScale({0.13f, 1.04f, 1.3f});
            Show(b, MeshKind::Box, band);
        }
    }
    // The open marker stands on the cell the gate looks at, pointing away from the boat.
    Vec3 out = gate->Position() - tile.Object().Position();
    out.y = 0;
    // A door straight above or at the tile's centre has no direction to point in, and there would
    // be no length to normalise by. Such a gate keeps its bands but gets no marker and no
    // GateLook.
    if (out.Length() < 1e-4f) return;
    out = out.Normalized();
    SceneObject& marker = Child(tile.Object(), "Open Marker");
    marker.SetPosition(tile.Object().Position() + out * 0.95f + Vec3{0, -0.06f, 0});
    marker.SetRotation(platform::Quat::LookRotation(out, Vec3::Up()));
    Show(marker, MeshKind::Arrow, MaterialOf(openMarker, "Open Marker"));
    // Hidden until GateLook finds the gate open. GateLook is attached to the tile, not to the
    // marker it switches on and off.
    marker.SetActive(false);
    auto* look = tile.Object().AddComponent<GateLook>();
    look->tile = platform::Ref<Item>(&tile);
    look->marker = platform::Ref<SceneObject>(&marker);
    look->state = gates_;
}

void LevelLook::BuildPassenger(WaterDrop& passenger) {
    SceneObject* character = passenger.ch.Get();
    platform::MeshRenderer* body = passenger.MeshRenderer.Get();
    if (!character || !body) return;
    // The head sits beside the character's model, not in it, so that the queue's outline
    // rings the body alone: a second outlined mesh per passenger costs the frame more than it
    // shows.
    SceneObject* holder = character->Parent() ? character->Parent() : character;
    SceneObject& head = Child(*holder, "Head");
    head.SetLocalPosition({0, 0.36f, 0});
    head.SetLocalScale({0.26f, 0.26f, 0.26f});
    Show(head, MeshKind::Ball, MaterialOf(Lighter(ColorOf(body), headLighten), "Head"));
    // The shadow hangs from the first rig part so that it follows that part; with an empty list or
    // a dead reference the passenger has none.
    if (!passenger._rigList.empty())
        if (SceneObject* part = passenger._rigList.front().Get())
            AddShadow(Child(*part, "Shadow"), {0.55f, 0.55f}, shadowHeight, 0.4f);
}

void LevelLook::BuildRock(SceneObject& rock, int index) {
    for (SceneObject* part : rock.Children()) {
        auto* r = part->GetComponent<platform::MeshRenderer>();
        if (!r) continue;
        r->mesh = MeshKind::Rock;
        part->SetLocalPosition({0, 0.05f, 0});
        // Turns by 47 degrees per rock, so neighbours sharing the same mesh look different: index
        // 0 stays at 0 and index 3 turns 141.
        part->SetLocalRotation(platform::Quat::Euler({0, 47.0f * static_cast<float>(index), 0}));
        part->SetLocalScale({0.92f, 0.8f, 0.92f});
    }
    AddShadow(Child(rock, "Shadow"), {1.05f, 1.05f}, shadowHeight, 0.4f);
}

void LevelLook::BuildDock(SceneObject& root, const LevelProperties& level) {
    const SceneObject* origin = level.GridSpawnPoint.Get();
    if (!origin) return;
    const Vec3 o = origin->Position();
    const float w = 0.35f, columns = static_cast<float>(level.GridSize.x),
                rows = static_cast<float>(level.GridSize.y);
    // Cells are one unit wide and the spawn point is a cell centre, so the edges lie half a cell
    // out. With o.x at 0 and 6 columns, x0 is -0.5 and x1 is 5.5.
    const float x0 = o.x - 0.5f, x1 = o.x + columns - 0.5f;
    const float z0 = o.z - 0.5f, z1 = o.z + rows - 0.5f;
    auto wood = MaterialOf(dock, "Dock");
    auto plank = [&](Vec3 center, Vec3 size) {
        SceneObject& p = Child(root, "Dock");
        p.SetPosition(center);
        p.SetLocalScale(size);
        Show(p, MeshKind::Box, wood);
    };
    const float y = -0.06f, h = 0.14f;
    // These two planks run past the board by w at both ends and fill the corners; the other two
    // span just z0 to z1 and so meet them without overlapping.
    plank({(x0 + x1) * 0.5f, y, z0 - w * 0.5f}, {x1 - x0 + 2 * w, h, w});
    plank({(x0 + x1) * 0.5f, y, z1 + w * 0.5f}, {x1 - x0 + 2 * w, h, w});
    plank({x0 - w * 0.5f, y, (z0 + z1) * 0.5f}, {w, h, z1 - z0});
    plank({x1 + w * 0.5f, y, (z0 + z1) * 0.5f}, {w, h, z1 - z0});
    // Posts a shade darker than the planks, so the corners read.
    auto post = MaterialOf({dock.r * 0.8f, dock.g * 0.8f, dock.b * 0.8f, 1}, "Post");
    for (float px : {x0 - w * 0.5f, x1 + w * 0.5f})
        for (float pz : {z0 - w * 0.5f, z1 + w * 0.5f}) {
            SceneObject& p = Child(root, "Post");
            p.SetPosition({px, 0.05f, pz});
            p.SetLocalScale({0.42f, 0.14f, 0.42f});
            Show(p, MeshKind::Cylinder, post);
        }
}

void LevelLook::BuildCells(SceneObject& root, const LevelProperties& level) {
    GridManager* grids = GridManager::Instance().Get();
    const SceneObject* origin = level.GridSpawnPoint.Get();
    if (!grids || !origin) return;
    // The basin inside the dock is open water marked out by lines between the cells: the
    // cells' own plates, which would cover most of the screen, are not drawn.
    Color line{1, 1, 1, 1};
    bool found = false;
    for (const platform::Ref<Grid>& cell : grids->Grids) {
        if (!cell) continue;
        for (platform::MeshRenderer* plate :
             cell->Object().GetComponentsInChildren<platform::MeshRenderer>()) {
            // The first plate found lends its colour to the lines; without one, no lines are
            // drawn.
            if (!found) line = ColorOf(plate), found = true;
            plate->visible = false;
        }
    }
    if (!found) return;
    const Vec3 o = origin->Position();
    const float columns = static_cast<float>(level.GridSize.x),
                rows = static_cast<float>(level.GridSize.y);
    auto material = MaterialOf(line, "Cell Line");
    auto draw = [&](Vec3 center, Vec3 size) {
        SceneObject& l = Child(root, "Cell Line");
        l.SetPosition(center);
        l.SetLocalScale(size);
        Show(l, MeshKind::Box, material);
    };
    const float y = -0.1f, w = cellLine;
    // Starts at 1 and stops before the last edge, since the dock closes the outside: 6 columns
    // need 5 lines, the first at o.x + 0.5 between cells 0 and 1.
    for (int i = 1; i < level.GridSize.x; ++i)
        draw({o.x - 0.5f + static_cast<float>(i), y, o.z + (rows - 1) * 0.5f}, {w, 0.02f, rows});
    for (int j = 1; j < level.GridSize.y; ++j)
        draw({o.x + (columns - 1) * 0.5f, y, o.z - 0.5f + static_cast<float>(j)},
             {columns, 0.02f, w});
}

void LevelLook::BuildWater(SceneObject& root, const LevelProperties& level) {
    const SceneObject* origin = level.GridSpawnPoint.Get();
    if (!origin || crests <= 0) return;
    const Vec3 o = origin->Position();
    const float columns = static_cast<float>(level.GridSize.x),
                rows = static_cast<float>(level.GridSize.y);
    SceneObject& water = Child(root, "Waves");
    auto* look = water.AddComponent<WaterLook>();
    auto material = MaterialOf(crest, "Crest");
    // A fixed scatter over the sea around the board: the same waves every run.
    const float spanX = columns + 10, spanZ = rows + 20;
    // i counts tries and placed counts crests. The limit of 8 tries per crest ends the loop when
    // many points fall on the board, in which case fewer than crests are placed.
    for (int i = 0, placed = 0; placed < crests && i < crests * 8; ++i) {
        // The fraction of a growing multiple spreads points evenly without a random source: i = 0
        // gives u = 0.618 and i = 1 gives 0.236.
        const float u = std::fmod(0.6180339f * static_cast<float>(i + 1), 1.0f);
        const float v = std::fmod(0.7548776f * static_cast<float>(i + 1) + 0.31f, 1.0f);
        const Vec3 home{o.x - 5 + u * spanX, -0.1f, o.z - 6 + v * spanZ};
        // Keeps crests 0.9 clear of the board's edge on each side, beyond the dock's 0.35: the
        // edge is at o.x - 0.5, the bound at o.x - 1.4.
        const bool onBoard = home.x > o.x - 1.4f && home.x < o.x + columns + 0.4f &&
                             home.z > o.z - 1.4f && home.z < o.z + rows + 0.4f;
        if (onBoard) continue;
        SceneObject& c = Child(water, "Crest");
        c.SetLocalPosition(home);
        c.SetLocalScale({0.7f, 1, 0.7f});
        Show(c, MeshKind::Wave, material);
        look->crests.push_back({platform::Ref<SceneObject>(&c), home,
                                static_cast<float>(std::fmod(2.3 * i, WaterLook::kPeriod))});
        ++placed;
    }
}

}  // namespace dockyard
