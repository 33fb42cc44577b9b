#include "game/look/BoatMarks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/look/LookParts.h"
#include "game/look/Palette.h"
#include "game/passengers/WaterDrop.h"
#include "game/services/Settings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Assets.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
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

// Heights over the hull's deck: the deck tiles' top, then the ring and its centre on it.
constexpr float kRingHeight = platform::kHullDeck + 0.055f;
constexpr float kCentreHeight = platform::kHullDeck + 0.064f;
constexpr float kCentreShare = 0.62f;  // of the ring's width
// The water's plane lies just under this; the cell lines and shadows under that.
constexpr float kChevronHeight = -0.07f;

Color Darker(Color c, float keep) {
    return {c.r * keep, c.g * keep, c.b * keep, c.a};
}

bool IsHull(MeshKind k) {
    return k == MeshKind::Hull1 || k == MeshKind::Hull2 || k == MeshKind::Hull3 ||
           k == MeshKind::Hull4;
}

// The colour-blind symbol is drawn over its mesh's middle, and a one-seat or one-tile boat
// has a seat there: the symbol then moves to a badge in the deck's colour on the widest
// free stretch of deck, along the seats or beside them.
platform::MeshRenderer* MoveSymbolOffSeats(const ItemMover& mover,
                                           const std::vector<SceneObject*>& hulls, Vec3 middle,
                                           Vec3 axis, int cells, float mark, Color deck) {
    SceneObject* boat = mover.boat.Get();
    platform::MeshRenderer* carrier = nullptr;
    for (SceneObject* part : hulls)
        if (auto* r = part->GetComponent<platform::MeshRenderer>(); r && r->symbol >= 0)
            carrier = r;
    if (!boat || !carrier) return nullptr;
    std::vector<float> along;  // the marks' places along the axis, from the middle
    for (const platform::Ref<SceneObject>& seat : mover.seatPoses)
        if (seat)
            along.push_back(Dot(boat->InverseTransformPoint(seat->Position()) - middle, axis));
    std::sort(along.begin(), along.end());
    // The symbol over the hull is about half the hull's width across.
    const float own = 0.6f * 2 * platform::kHullHalfWidth;
    const bool clear = std::all_of(along.begin(), along.end(), [&](float t) {
        return std::fabs(t) >= (own + mark) * 0.5f + 0.02f;
    });
    if (clear) return nullptr;
    const float end = static_cast<float>(cells) * 0.5f - 0.12f;
    float bestFrom = -end, bestTo = along.empty() ? end : along.front() - mark * 0.5f;
    for (std::size_t k = 0; k < along.size(); ++k) {
        const float from = along[k] + mark * 0.5f;
        const float to = k + 1 < along.size() ? along[k + 1] - mark * 0.5f : end;
        if (to - from > bestTo - bestFrom) bestFrom = from, bestTo = to;
    }
    const Vec3 across{-axis.z, 0, axis.x};
    float side = std::min(bestTo - bestFrom - 0.06f, 0.62f);
    Vec3 at = middle + axis * ((bestFrom + bestTo) * 0.5f);
    const float beside = platform::kHullHalfWidth - mark * 0.5f - 0.05f;
    if (side < std::min(0.3f, beside)) {
        // No room along the seats: beside them, on the deck's edge.
        side = beside;
        at = middle + across * (mark * 0.5f + 0.03f + side * 0.5f);
    }
    SceneObject& badge = Child(*boat, "Symbol Badge");
    badge.SetLocalPosition({at.x, platform::kHullDeck + 0.048f, at.z});
    badge.SetLocalRotation(YawTowards(axis));
    badge.SetLocalScale({side, 0.004f, side});
    platform::MeshRenderer& r = Show(badge, MeshKind::Box, MaterialOf(deck, "Symbol Badge"));
    r.symbol = carrier->symbol;
    r.visible = Settings::ColorBlind();
    carrier->symbol = -1;
    return &r;
}

}  // namespace

float BoatMarks::MarkSize(int cells, int seats) {
    if (seats <= 0) return 0;
    // Seats are spread evenly along the deck; marks keep a gap between them and stay inside
    // the deck tile of a one-tile boat.
    const float pitch = static_cast<float>(std::max(cells, 1)) / static_cast<float>(seats);
    return std::min(0.34f, 0.78f * pitch);
}

BoatMarks* BoatMarks::AddTo(ItemMover& mover, Color hull, Color deck) {
    SceneObject* boat = mover.boat.Get();
    if (!boat) return nullptr;
    const int cells = static_cast<int>(mover.Object().GetComponentsInChildren<Item>().size());
    if (cells == 0) return nullptr;
    Vec3 middle{};
    for (const Item* t : mover.Object().GetComponentsInChildren<Item>())
        middle = middle + boat->InverseTransformPoint(t->Object().Position());
    middle = middle * (1.0f / static_cast<float>(cells));
    // The slide axis in the boat's own frame.
    const Vec3 world = mover.directionX ? Vec3::Right() : Vec3::Forward();
    Vec3 axis = boat->InverseTransformPoint(boat->Position() + world) -
                boat->InverseTransformPoint(boat->Position());
    axis.y = 0;
    axis = axis.Length() > 1e-4f ? axis.Normalized() : Vec3::Right();

    // A one-tile hull is made along its local X whichever way the boat slides: turn it, and
    // its shadow, to the slide axis. Longer hulls already lie along their tiles.
    const platform::Quat yaw = YawTowards(axis);
    std::vector<SceneObject*> hulls;
    for (SceneObject* part : boat->Children()) {
        if (part == mover.boatTop.Get()) continue;
        auto* r = part->GetComponent<platform::MeshRenderer>();
        if (r && IsHull(r->mesh)) hulls.push_back(part);
        if (cells == 1 && ((r && IsHull(r->mesh)) || part->GetComponent<platform::BlobShadow>()))
            part->SetLocalRotation(yaw);
    }

    // The rim: the hull again, a little larger and lower, dark, so its edge shows all round.
    auto rim = MaterialOf(Darker(hull, 0.42f), "Hull Rim");
    for (SceneObject* part : hulls) {
        SceneObject& edge = Child(*boat, "Hull Rim");
        const Vec3 scale = part->LocalScale();
        const float length = static_cast<float>(std::clamp(cells, 1, 4)) * scale.x;
        edge.SetLocalPosition(part->LocalPosition() + Vec3{0, -0.025f, 0});
        edge.SetLocalRotation(part->LocalRotation());
        edge.SetLocalScale(
            {scale.x * (length + 0.07f) / length, scale.y,
             scale.z * (2 * platform::kHullHalfWidth + 0.07f) / (2 * platform::kHullHalfWidth)});
        Show(edge, part->GetComponent<platform::MeshRenderer>()->mesh, rim);
    }

    // Chevrons on the water past both ends, pointing the two ways the boat can go. Under a
    // neighbour's hull, the dock or a rock they are hidden: they show where it could slide.
    auto chevron = MaterialOf(Lighter(hull, BoatMarks::kChevronLighten), "Slide Chevron");
    const float reach = static_cast<float>(cells) * 0.5f + 0.14f;
    for (float sign : {1.0f, -1.0f}) {
        const Vec3 out = axis * sign;
        SceneObject& c = Child(*boat, "Slide Chevron");
        Vec3 at = middle + out * reach;
        at.y = kChevronHeight - boat->Position().y;
        c.SetLocalPosition(at);
        c.SetLocalRotation(platform::Quat::LookRotation(out, Vec3::Up()));
        c.SetLocalScale({0.32f, 1, 0.24f});
        Show(c, MeshKind::Arrow, chevron);
    }

    auto* marks = mover.Object().AddComponent<BoatMarks>();
    marks->mover = platform::Ref<ItemMover>(&mover);
    marks->free_ = MaterialOf(deck, "Seat Free");
    marks->taken_ = MaterialOf(BoatMarks::kTaken, "Seat Taken");
    auto ring = MaterialOf(BoatMarks::kRing, "Seat Ring");
    const int seats = static_cast<int>(mover.seatPoses.size());
    const float size = MarkSize(cells, seats);
    for (const platform::Ref<SceneObject>& seat : mover.seatPoses) {
        // A missing seat keeps its place in the order, unmarked: the count stays the seats'.
        const Vec3 at = seat ? boat->InverseTransformPoint(seat->Position()) : middle;
        SceneObject& r = Child(*boat, "Seat Mark");
        r.SetLocalPosition({at.x, kRingHeight, at.z});
        r.SetLocalScale({size, 0.005f, size});
        Show(r, MeshKind::Cylinder, ring);
        SceneObject& c = Child(r, "Seat Centre");
        c.SetLocalPosition({0, (kCentreHeight - kRingHeight) / 0.005f, 0});
        c.SetLocalScale({kCentreShare, 1, kCentreShare});
        marks->centres.push_back(
            platform::Ref<platform::MeshRenderer>(&Show(c, MeshKind::Cylinder, marks->free_)));
    }
    marks->filled_.assign(marks->centres.size(), 0);
    marks->badge = platform::Ref<platform::MeshRenderer>(
        MoveSymbolOffSeats(mover, hulls, middle, axis, cells, size, deck));
    return marks;
}

int BoatMarks::FilledSeats() const {
    return static_cast<int>(std::count(filled_.begin(), filled_.end(), 1));
}

bool BoatMarks::Filled(int seat) const {
    return seat >= 0 && seat < static_cast<int>(filled_.size()) &&
           filled_[static_cast<std::size_t>(seat)] != 0;
}

void BoatMarks::FindPassengers(const SceneObject& boat) {
    // Any component added or destroyed, and any object destroyed, moves the scene's count:
    // while it stands and the children are the same objects, so are their passengers.
    const std::uint64_t changes = boat.GetScene() ? boat.GetScene()->Changes() : 0;
    if (found_ && changes == changesSeen_ && boat.Children() == childrenSeen_) return;
    found_ = true;
    changesSeen_ = changes;
    childrenSeen_ = boat.Children();
    passengers_.clear();
    for (const SceneObject* child : boat.Children())
        if (const auto* passenger = child->GetComponent<WaterDrop>())
            passengers_.push_back(passenger);
}

void BoatMarks::LateUpdate() {
    const ItemMover* block = mover.Get();
    const SceneObject* boat = block ? block->boat.Get() : nullptr;
    if (!boat) return;
    // The badge carries the symbol alone: without the option it would be a bare patch.
    if (platform::MeshRenderer* b = badge.Get()) b->visible = Settings::ColorBlind();
    // A passenger sits once it travels with the boat; until then its seat is only reserved.
    FindPassengers(*boat);
    now_.assign(centres.size(), 0);
    for (const WaterDrop* passenger : passengers_)
        if (passenger->seatNumber >= 0 && passenger->seatNumber < static_cast<int>(now_.size()))
            now_[static_cast<std::size_t>(passenger->seatNumber)] = 1;
    if (now_ == filled_) return;
    filled_ = now_;
    for (std::size_t k = 0; k < centres.size(); ++k)
        if (platform::MeshRenderer* c = centres[k].Get()) c->material = filled_[k] ? taken_ : free_;
}

}  // namespace dockyard
