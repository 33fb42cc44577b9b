// A screen-space canvas. Its world coordinates are screen pixels: the canvas object sits at
// the centre of the screen, scaled by the scale factor, and its rectangle spans the screen.
// Elements are authored against a reference resolution (1080 x 1920, portrait); the scale
// factor matches height (screen height / reference height), so a layout keeps its vertical
// proportions on every screen and wider or narrower screens gain or lose room at the sides.
// Where the engine has safe-area insets (a phone's notch and rounded corners), "the screen"
// here is the part inside them: the canvas rectangle, its centre and the scale factor all come
// from that area, so every element stays clear of the edges the device covers.
//
// Draw order: canvases by sortingOrder, equal ones in hierarchy order; within a canvas,
// elements in hierarchy order (parents before children, earlier siblings first). What is
// drawn last is on top, and the topmost raycast target under the pointer takes a press.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Graphic;
class Scene;
class SceneObject;

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    // Safe-area height over reference height.
    float ScaleFactor() const;
    Vec2 ScreenPixels() const;
    // The screen of the engine that runs `object`'s scene (the current one otherwise).
    static Vec2 ScreenPixelsOf(const SceneObject& object);
    // The part of that screen inside its safe-area insets, in screen pixels; the whole screen
    // when it has none (or when they leave no room).
    static RectF SafeAreaOf(const SceneObject& object);

    // The canvas rectangle in canvas units (safe-area size / scale factor), centred on the
    // canvas object.
    RectF LocalRect() const;
    // Puts the canvas object at the centre of the safe area, unrotated, scaled by the factor.
    // Works it out again only when the safe area, the reference height, the canvas object's
    // own placement or any ancestor's changed since the last time.
    void Place() const;

    // Lays the whole tree out again at the next after-updates step (an element changed
    // parents). A new screen size or reference resolution is noticed without this.
    void SetLayoutDirty() { layoutDirty_ = true; }

    // Active, enabled canvases of the scene in draw order.
    static std::vector<Canvas*> InDrawOrder(const Scene& scene);
    // This canvas's active, enabled graphics in draw order, without nested canvases.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    // The topmost active raycast target whose rectangle holds the screen point, or nullptr.
    static Graphic* RaycastTopmost(const Scene& scene, Vec2 screen);

    static void Describe(ClassBuilder<Canvas>& c);

protected:
    void OnEnable() override;
    // Keeps the layout current after the frame's moves and tweens: lays the tree out only
    // when something it depends on changed since the last layout.
    void LateUpdate() override;

private:
    // One ancestor's local placement as the last placing saw it.
    struct Pose {
        const SceneObject* object = nullptr;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        bool operator==(const Pose&) const = default;
    };
    void LayOut();
    bool StillPlaced(const RectF& area) const;

    // What the canvas object was last placed for, and where that left it.
    mutable bool placed_ = false;
    mutable RectF placedArea_;
    mutable float placedReference_ = 0;
    mutable Pose placedSelf_;
    mutable std::vector<Pose> placedParents_;

    // What the last layout of the tree was made for.
    bool layoutDirty_ = true;
    RectF laidArea_;
    Vec2 laidReference_;
};

// Registers the camera and the UI components (Canvas, RectTransform, Graphic, Image,
// RawImage, Text, Panel, Button, Text3D) with the class registry. Safe to call twice.
void RegisterUiComponents();

}  // namespace platform
