#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace platform {
namespace {

// World units of a Text3D line per unit of its font size.
constexpr float kText3DUnitsPerFontSize = 0.01f;
// Share of an object's on-screen extent its symbol covers.
constexpr float kSymbolShare = 0.6f;

void SetCamera(const Camera& camera, Vec2 screen, DrawList& out) {
    const SceneObject& o = camera.Object();
    Quat rotation = o.Rotation();
    Vec3 position = o.Position();
    Quat inverse = rotation.Inverse();
    // The view keeps the camera's own axes (x right, y up, z forward), which is also how clip
    // space is laid out, so no axis is flipped on the way.
    out.view = Mat4::Trs({}, inverse, Vec3::One()) * Mat4::Trs(-position, {}, Vec3::One());

    float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    float halfHeight = camera.orthographic ? camera.orthographicSize
                                           : std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    float halfWidth = halfHeight * aspect;
    float n = camera.nearClipPlane, f = camera.farClipPlane;
    Mat4 p;
    p.At(0, 0) = halfWidth != 0 ? 1 / halfWidth : 1;
    p.At(1, 1) = halfHeight != 0 ? 1 / halfHeight : 1;
    float range = f - n != 0 ? f - n : 1;
    if (camera.orthographic) {
        p.At(2, 2) = 2 / range;
        p.At(2, 3) = -(f + n) / range;
    } else {
        p.At(2, 2) = (f + n) / range;
        p.At(2, 3) = -2 * f * n / range;
        p.At(3, 2) = 1;
        p.At(3, 3) = 0;
    }
    out.projection = p;
    out.viewProjection = p * out.view;
    out.cameraPosition = position;
    out.cameraForward = rotation * Vec3::Forward();
    out.cameraRight = rotation * Vec3::Right();
    out.cameraUp = rotation * Vec3::Up();
    out.clearColor = camera.backgroundColor;
    out.hasCamera = true;
}

// Half the extent of the model's unit cube along a world direction.
float HalfExtent(const Mat4& model, Vec3 direction) {
    return 0.5f * (std::fabs(Dot(model.Column(0), direction)) +
                   std::fabs(Dot(model.Column(1), direction)) +
                   std::fabs(Dot(model.Column(2), direction)));
}

Color Contrasting(Color c) {
    float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance > 0.5f ? Color{0.05f, 0.05f, 0.05f, 1} : Color{1, 1, 1, 1};
}

void AddSymbol(const MeshRenderer& renderer, const Mat4& model, Color color, DrawList& out) {
    Vec3 forward = out.cameraForward;
    Vec3 right = out.cameraRight;
    Vec3 up = out.cameraUp;
    float across = 2 * std::min(HalfExtent(model, right), HalfExtent(model, up));
    Vec3 center = model.TransformPoint({});
    float lift = HalfExtent(model, forward) + 0.01f;
    out.symbols.push_back(
        {renderer.symbol, center - forward * lift, across * kSymbolShare, Contrasting(color)});
}

void CollectWorld(const SceneObject& o, const DrawOptions& options, DrawList& out) {
    if (!o.ActiveInHierarchy()) return;
    bool hasModel = false;
    Mat4 model;
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            if (!r->IsDrawn()) continue;
            if (!hasModel) model = Mat4::ObjectToWorld(o), hasModel = true;
            Color color = r->DrawColor();
            out.meshes.push_back({r->mesh, model, color});
            if (options.colorBlindSymbols && r->symbol >= 0) AddSymbol(*r, model, color, out);
        } else if (auto* t = dynamic_cast<const Text3D*>(c.get())) {
            if (t->text.empty()) continue;
            if (!hasModel) model = Mat4::ObjectToWorld(o), hasModel = true;
            out.texts3d.push_back(
                {t->text, model, t->color, t->fontSize * kText3DUnitsPerFontSize});
        }
    }
    for (const SceneObject* child : o.Children()) CollectWorld(*child, options, out);
}

void CollectCanvas(const Canvas& canvas, Vec2 screen, DrawList& out) {
    RectF clip{{0, 0}, screen};
    for (Graphic* g : canvas.GraphicsInDrawOrder()) {
        if (g->color.a <= 0) continue;
        RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        UiItem item;
        item.rect = rt->Rect();
        item.clip = clip;
        item.color = g->color;
        if (auto* image = dynamic_cast<Image*>(g)) {
            if (image->sprite) item.texture = image->sprite->texture;
            // Filled from the left, picture and all.
            float fill = image->FillAmount();
            if (fill <= 0) continue;
            item.rect.size.x *= fill;
            item.uv.size.x = fill;
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            item.texture = raw->texture;
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            if (text->text.empty()) continue;
            item.kind = UiItem::Kind::Text;
            item.text = text->text;
            item.fontPixels = static_cast<float>(text->fontSize) * g->Object().LossyScale().y;
            item.alignment = text->alignment;
        } else {
            continue;  // a bare Graphic catches the pointer and shows nothing
        }
        out.ui.push_back(std::move(item));
    }
}

}  // namespace

void DrawList::Clear() {
    hasCamera = false;
    meshes.clear();
    symbols.clear();
    texts3d.clear();
    ui.clear();
}

void BuildDrawList(const Scene& scene, Vec2 screen, const DrawOptions& options, DrawList& out) {
    out.Clear();
    out.screen = screen;
    if (const Camera* camera = Camera::MainIn(scene)) {
        SetCamera(*camera, screen, out);
        for (const SceneObject* root : scene.Roots()) CollectWorld(*root, options, out);
    }
    for (const Canvas* canvas : Canvas::InDrawOrder(scene)) CollectCanvas(*canvas, screen, out);
}

}  // namespace platform
