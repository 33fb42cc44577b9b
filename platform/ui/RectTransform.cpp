/*
 * Turns anchors, pivot and size into a local position and a rectangle around the pivot, worked out
 * from the parent's rectangle. A getter climbs first: ParentRect lays out the parent, then
 * LayoutIn moves the object and stores localRect_. LayoutTree and the setters then go down,
 * handing each child the rectangle just computed. LayoutIn remembers what it wrote, so the next
 * pass can tell a move by other code from its own placement.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

Vec2 RectTransform::AnchoredPosition() const {
    Layout();
    return anchoredPosition;
}

void RectTransform::SetAnchorMin(Vec2 v) {
    Layout();  // a pending move of the object is read back before the anchors change
    anchorMin = v;
    Relayout();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    Layout();
    anchorMax = v;
    Relayout();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Layout();
    anchorMin = min;
    anchorMax = max;
    Relayout();
}

// anchoredPosition is kept, so the rectangle shifts: with coinciding anchors and size 100, going
// from pivot 0.5 to 0 leaves the object in place while its rectangle changes from -50..50 to
// 0..100.
void RectTransform::SetPivot(Vec2 v) {
    Layout();
    pivot = v;
    Relayout();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    Layout();
    sizeDelta = v;
    Relayout();
}

// Needs no Layout first, since the new value replaces whatever a pending move would give. Passing
// false keeps LayoutIn from overwriting it with the object's current position.
void RectTransform::SetAnchoredPosition(Vec2 v) {
    anchoredPosition = v;
    LayoutIn(ParentRect(), false);
    LayoutChildren(Object(), localRect_);
}

void RectTransform::Relayout() {
    LayoutIn(ParentRect(), false);
    // Children anchor to fractions of this rectangle, so they must follow at once.
    LayoutChildren(Object(), localRect_);
}

RectF RectTransform::LocalRect() const {
    Layout();
    return localRect_;
}

RectF RectTransform::Rect() const {
    RectF local = LocalRect();
    const SceneObject& o = Object();
    Vec2 corners[4] = {local.min,
                       {local.min.x + local.size.x, local.min.y},
                       {local.min.x, local.min.y + local.size.y},
                       local.Max()};
    Vec2 lo{0, 0}, hi{0, 0};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = o.TransformPoint({corners[i].x, corners[i].y, 0});
        Vec2 p{w.x, w.y};
        // The first corner seeds the bounds; starting from zero would stretch them to the screen's
        // origin.
        if (i == 0) {
            lo = hi = p;
        } else {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    return {lo, hi - lo};
}

void RectTransform::Layout() const {
    LayoutIn(ParentRect(), true);
}

// With a RectTransform as parent, LocalRect lays that one out first, so the call climbs until it
// meets a canvas, a plain object or the top.
RectF RectTransform::ParentRect() const {
    const SceneObject* parent = Object().Parent();
    if (!parent) {
        // Outside any canvas the screen itself is the parent, in pixels from its corner.
        Canvas* canvas = Object().GetComponent<Canvas>();
        Vec2 screen = canvas ? canvas->ScreenPixels() : Canvas::ScreenPixelsOf(Object());
        return {{0, 0}, screen};
    }
    if (const Canvas* canvas = parent->GetComponent<Canvas>()) return canvas->LocalRect();
    if (const RectTransform* rt = parent->GetComponent<RectTransform>()) return rt->LocalRect();
    // A plain object: a rectangle of no size at its origin, so anchoredPosition is simply the
    // local position.
    return {};
}

void RectTransform::LayoutIn(const RectF& parent, bool adoptMove) const {
    SceneObject& o = Object();
    if (Canvas* canvas = o.GetComponent<Canvas>()) {
        // The canvas places its own object; its rectangle is the canvas rectangle.
        canvas->Place();
        localRect_ = canvas->LocalRect();
        return;
    }
    // On one axis, a parent from -200 to 200 with anchors 0 and 1, pivot 0.5 and sizeDelta -20
    // gives span 400, reference 0 and size 380, so localRect_ runs from -190 to 190.
    Vec2 lo = parent.min + Mul(anchorMin, parent.size);
    Vec2 hi = parent.min + Mul(anchorMax, parent.size);
    Vec2 span = hi - lo;
    Vec2 reference = lo + Mul(span, pivot);
    Vec2 size = span + sizeDelta;

    Vec3 local = o.LocalPosition();
    Ref<SceneObject> under(o.Parent());
    // At the first layout placed_ holds nothing to compare with. A change of z alone is no move; z
    // is carried over below.
    if (adoptMove && laidOut_ && (local.x != placed_.x || local.y != placed_.y)) {
        // Moved since the last layout: under the same parent the move is an offset from the
        // old reference point, under a new one the position is taken as it stands.
        Vec2 base = under == placedUnder_ ? reference_ : reference;
        // If the reference goes from 0 to 20 while the object was moved to 80, 80 is read back and
        // the object lands at 100, so both changes count.
        anchoredPosition = Vec2{local.x, local.y} - base;
    }
    Vec3 target{reference.x + anchoredPosition.x, reference.y + anchoredPosition.y, local.z};
    if (target != local) o.SetLocalPosition(target);
    laidOut_ = true;
    placed_ = {target.x, target.y};
    reference_ = reference;
    placedUnder_ = under;
    localRect_ = {Mul(pivot, size) * -1.0f, size};
}

void RectTransform::LayoutChildren(SceneObject& object, const RectF& rect) {
    for (SceneObject* child : object.Children()) {
        if (!child->ActiveInHierarchy()) continue;
        if (child->GetComponent<Canvas>()) {
            LayoutTree(*child);
            continue;
        }
        if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
            rt->LayoutIn(rect, true);
            LayoutChildren(*child, rt->localRect_);
        } else {
            // The same empty rectangle ParentRect gives under a plain object, so both routes place
            // the child alike.
            LayoutChildren(*child, {});
        }
    }
}

void RectTransform::LayoutTree(SceneObject& root) {
    // An inactive root is skipped only while it belongs to a scene.
    if (!root.ActiveInHierarchy() && root.GetScene()) return;
    RectF rect;
    if (Canvas* canvas = root.GetComponent<Canvas>()) {
        canvas->Place();
        rect = canvas->LocalRect();
    } else if (const RectTransform* rt = root.GetComponent<RectTransform>()) {
        rt->Layout();
        rect = rt->localRect_;
    }
    LayoutChildren(root, rect);
}

void RectTransform::OnParentChanged() {
    // The walk goes on past the nearest canvas, so enclosing ones are marked too.
    for (SceneObject* o = &Object(); o; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>()) canvas->SetLayoutDirty();
}

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
    c.Field("anchorMin", &RectTransform::anchorMin);
    c.Field("anchorMax", &RectTransform::anchorMax);
    c.Field("pivot", &RectTransform::pivot);
    c.Field("sizeDelta", &RectTransform::sizeDelta);
    c.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace platform
