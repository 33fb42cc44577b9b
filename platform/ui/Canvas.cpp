/*
 * Keeps each canvas object fitted to the usable screen, decides when its element tree is laid out
 * again, and finds what is drawn and pressed in which order. Two caches carry this between frames:
 * one records what the last placing read and wrote, the other what the last tree layout was made
 * for. LateUpdate refreshes the placing first and then compares its area with the layout's.
 * Pointer lookup walks the same canvas and graphic lists that define draw order, but from the
 * back, so what is on top answers first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SceneSwitch.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace platform {
namespace {

// The tolerance grows with the target b: about 0.0001 for lengths up to 1, and 0.1 for a position
// 1000 pixels from the origin (1e-8 * 1000000 = 0.01, squared distance).
bool Near(Vec3 a, Vec3 b) {
    return (a - b).SqrLength() <= 1e-8f * std::max(1.0f, b.SqrLength());
}

// Depth-first, object before children, which yields the draw order. An inactive object ends the
// walk for its whole subtree; isRoot keeps the starting canvas from being skipped as a nested one.
void CollectGraphics(const SceneObject& o, bool isRoot, std::vector<Graphic*>& out) {
    if (!o.ActiveInHierarchy()) return;
    // A nested canvas draws on its own, after this one.
    if (!isRoot && o.GetComponent<Canvas>()) return;
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->IsActiveAndEnabled()) out.push_back(g);
    for (const SceneObject* child : o.Children()) CollectGraphics(*child, false, out);
}

}  // namespace

namespace {

// May return null when the object has no scene engine and none is current, so callers must check.
Engine* EngineOf(const SceneObject& object) {
    Engine* engine = object.GetScene() ? object.GetScene()->GetEngine() : nullptr;
    return engine ? engine : Engine::CurrentOrNull();
}

Vec2 PixelsOf(Engine* engine) {
    const ScreenSize s = engine ? engine->Screen() : ScreenSize{};
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

}  // namespace

Vec2 Canvas::ScreenPixelsOf(const SceneObject& object) {
    return PixelsOf(EngineOf(object));
}

RectF Canvas::SafeAreaOf(const SceneObject& object) {
    Engine* engine = EngineOf(object);
    const Vec2 screen = PixelsOf(engine);
    if (!engine) return {{0, 0}, screen};
    const ScreenInsets& in = engine->SafeInsets();
    // Negative insets count as zero. A 1080 x 2400 screen with 100 at the top and 60 at the bottom
    // leaves 1080 x 2240, starting at (0, 60).
    const Vec2 size{screen.x - static_cast<float>(std::max(in.left, 0) + std::max(in.right, 0)),
                    screen.y - static_cast<float>(std::max(in.top, 0) + std::max(in.bottom, 0))};
    // Insets that would leave nothing are a front end's mistake: the whole screen stays usable.
    if (size.x < 1 || size.y < 1) return {{0, 0}, screen};
    // The corner takes the bottom inset, not the top one, because y runs upwards.
    return {{static_cast<float>(std::max(in.left, 0)), static_cast<float>(std::max(in.bottom, 0))},
            size};
}

Vec2 Canvas::ScreenPixels() const {
    return ScreenPixelsOf(Object());
}

float Canvas::ScaleFactor() const {
    float height = SafeAreaOf(Object()).size.y;
    // An area 2400 high over a reference of 1920 gives 1.25; a zero height on either side falls
    // back to 1 and avoids dividing by zero.
    return referenceResolution.y > 0 && height > 0 ? height / referenceResolution.y : 1.0f;
}

RectF Canvas::LocalRect() const {
    Place();
    // At factor 1.25 a 1080 x 2400 area becomes 864 x 1920 units, with its lower-left corner at
    // (-432, -960).
    Vec2 size = SafeAreaOf(Object()).size * (1.0f / ScaleFactor());
    return {size * -0.5f, size};
}

namespace {

bool SameRect(const RectF& a, const RectF& b) {
    return a.min == b.min && a.size == b.size;
}

}  // namespace

// Compares exactly, without tolerance: a false mismatch only costs one more placing. Only the
// reference height counts, since the scale ignores the width.
bool Canvas::StillPlaced(const RectF& area) const {
    if (!placed_ || !SameRect(area, placedArea_) || referenceResolution.y != placedReference_)
        return false;
    const SceneObject& o = Object();
    if (!(Pose{&o, o.LocalPosition(), o.LocalRotation(), o.LocalScale()} == placedSelf_))
        return false;
    std::size_t k = 0;
    // Walks from the nearest parent upwards, the order in which Place stored them. The object
    // pointer is part of each pose, so a swapped ancestor with equal values still counts as a
    // change.
    for (const SceneObject* p = o.Parent(); p; p = p->Parent(), ++k)
        if (k == placedParents_.size() || !(Pose{p, p->LocalPosition(), p->LocalRotation(),
                                                 p->LocalScale()} == placedParents_[k]))
            return false;
    // A chain now shorter than the recorded one also means a change.
    return k == placedParents_.size();
}

void Canvas::Place() const {
    SceneObject& o = Object();
    const RectF area = SafeAreaOf(o);
    // Composing the parents' placements is most of a canvas's frame; while nothing it reads
    // changed, the canvas object still stands where the last placing left it.
    if (StillPlaced(area)) return;
    const float s =
        referenceResolution.y > 0 && area.size.y > 0 ? area.size.y / referenceResolution.y : 1.0f;
    // Depth is left as it was; only x and y follow the screen.
    Vec3 position{area.min.x + area.size.x * 0.5f, area.min.y + area.size.y * 0.5f, o.Position().z};
    if (!Near(o.Position(), position)) o.SetPosition(position);
    if (o.Rotation() != Quat::Identity()) o.SetRotation(Quat::Identity());
    Vec3 parentScale = o.Parent() ? o.Parent()->LossyScale() : Vec3::One();
    // Divides out the ancestors' scale so the canvas ends up at s in the world: under a parent
    // scaled by 2, a factor of 1.25 needs a local scale of 0.625.
    Vec3 scale = DivideSafe(Vec3{s, s, s}, parentScale);
    if (!Near(o.LocalScale(), scale)) o.SetLocalScale(scale);

    placed_ = true;
    placedArea_ = area;
    placedReference_ = referenceResolution.y;
    // Must come after the writes above; recorded earlier, the canvas's own move would look like a
    // foreign one next time.
    placedSelf_ = {&o, o.LocalPosition(), o.LocalRotation(), o.LocalScale()};
    placedParents_.clear();
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        placedParents_.push_back({p, p->LocalPosition(), p->LocalRotation(), p->LocalScale()});
}

void Canvas::OnEnable() {
    LayOut();
}

void Canvas::LateUpdate() {
    // Elements lay themselves and their children out when their own rectangle changes, and a
    // move of an element is read back lazily: only the screen, the reference resolution and
    // a change of parents ask for the whole tree. Placing is cheap and keeps the canvas object
    // where it belongs whoever moved it.
    Place();
    // Current here, because Place either confirmed this area or has just stored it.
    const RectF& area = placedArea_;
    if (layoutDirty_ || area.min != laidArea_.min || area.size != laidArea_.size ||
        referenceResolution != laidReference_)
        LayOut();
}

void Canvas::LayOut() {
    // Cleared before the layout runs, so a SetLayoutDirty made during it survives until the next
    // LateUpdate.
    layoutDirty_ = false;
    laidArea_ = SafeAreaOf(Object());
    laidReference_ = referenceResolution;
    RectTransform::LayoutTree(Object());
}

std::vector<Canvas*> Canvas::InDrawOrder(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (SceneObject* root : scene.Roots())
        for (Canvas* c : root->GetComponentsInChildren<Canvas>())
            if (c->IsActiveAndEnabled()) canvases.push_back(c);
    // Stability keeps hierarchy order among equals: orders 0, 5, 0 come out as first, third,
    // second.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return canvases;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    CollectGraphics(Object(), true, out);
    return out;
}

Graphic* Canvas::RaycastTopmost(const Scene& scene, Vec2 screen) {
    std::vector<Canvas*> canvases = InDrawOrder(scene);
    // Both loops run backwards, from the last drawn to the first, so the first hit is the topmost.
    // Nested canvases take their turn as entries of their own.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Graphic*> graphics = (*c)->GraphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->CatchesPointer(screen)) return *g;
    }
    return nullptr;
}

void RegisterUiComponents() {
    ClassRegistry& r = ClassRegistry::Global();
    r.Register<Camera>("Camera");
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Graphic>("Graphic");
    // The second type names the C++ base class, as for RawImage and Text below.
    r.Register<Image, Graphic>("Image");
    r.Register<RawImage, Graphic>("RawImage");
    r.Register<Text, Graphic>("Text");
    r.Register<Panel>("Panel");
    r.Register<Button>("Button");
    r.Register<Text3D>("Text3D");
    r.Register<OnScreenStick>("OnScreenStick");
    r.Register<SceneSwitch>("SceneSwitch");
}

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    // Only the authored settings are described; the placing and layout caches are runtime state
    // and stay out.
    c.Field("referenceResolution", &Canvas::referenceResolution);
    c.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace platform
