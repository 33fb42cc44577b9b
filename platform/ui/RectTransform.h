// The rectangle of a UI element, laid out in its parent's rectangle:
//   - anchorMin / anchorMax are fractions (0..1 per axis) of the parent rectangle;
//   - sizeDelta is added to the span between the anchors (the size, when they coincide);
//   - pivot is a fraction of the element's own rectangle;
//   - anchoredPosition is the pivot's offset from the anchor reference point, the point
//     between the anchors interpolated by the pivot.
// All of these are in the parent's local units. The object's local position is kept at the
// pivot, so its world position is the pivot in screen pixels under a screen-space canvas.
//
// The object's transform and anchoredPosition are two views of one state: moving the object
// (a tween, SetPosition) is read back into anchoredPosition at the next layout, and a new
// parent rectangle (a resized screen, changed anchors above) moves the object so that
// anchoredPosition holds. At the first layout anchoredPosition wins over the transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

// An axis-aligned rectangle: its lower-left corner and its size.
struct RectF {
    Vec2 min;
    Vec2 size;
    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    // Edges count as inside.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    friend constexpr bool operator==(RectF, RectF) = default;
};

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    Vec2 Pivot() const { return pivot; }
    Vec2 SizeDelta() const { return sizeDelta; }
    // Reads back a move of the object first.
    Vec2 AnchoredPosition() const;

    // Each setter lays the element out again, so the object moves at once.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // Both anchors at once, for stretching.
    void SetAnchors(Vec2 min, Vec2 max);

    // The own rectangle in local units, relative to the pivot (the object's origin).
    RectF LocalRect() const;
    // The own rectangle in world units (screen pixels under a screen-space canvas): the
    // bounds of its transformed corners.
    RectF Rect() const;

    // Lays out this element (and, as needed, its parents) now.
    void Layout() const;
    // Lays out every RectTransform under `root` (itself included), parents first, active
    // objects only.
    static void LayoutTree(SceneObject& root);

    static void Describe(ClassBuilder<RectTransform>& c);

protected:
    void OnEnable() override { Layout(); }
    // Under another parent the rectangle is another: the canvas lays it out after the updates.
    void OnParentChanged() override;

private:
    // The parent's rectangle in the parent's local units (laid out first).
    RectF ParentRect() const;
    // Lays out against an already laid-out parent rectangle. `adoptMove` reads a move of the
    // object since the last layout back into anchoredPosition.
    void LayoutIn(const RectF& parent, bool adoptMove) const;
    void Relayout();
    static void LayoutChildren(SceneObject& object, const RectF& rect);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    // Mutable: reading a move of the object back into it is part of a layout.
    mutable Vec2 anchoredPosition;

    // What the last layout wrote, to tell a move of the object from our own placement.
    mutable bool laidOut_ = false;
    mutable Vec2 placed_;
    mutable Vec2 reference_;
    mutable Ref<SceneObject> placedUnder_;
    mutable RectF localRect_;
};

}  // namespace platform
