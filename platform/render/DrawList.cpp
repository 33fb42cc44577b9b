#include "platform/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/ChildMotion.h"
#include "platform/render/Outline.h"
#include "platform/render/SpriteRenderer.h"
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

// Half the size of a kind's unit shape along its local axes (see MeshKind).
Vec3 LocalHalfSize(MeshKind kind) {
    return kind == MeshKind::Cylinder || kind == MeshKind::Capsule ? Vec3{0.5f, 1, 0.5f}
                                                                   : Vec3{0.5f, 0.5f, 0.5f};
}

// Half the extent of the shape's box along a world direction.
float HalfExtent(const Mat4& model, Vec3 half, Vec3 direction) {
    return std::fabs(Dot(model.Column(0), direction)) * half.x +
           std::fabs(Dot(model.Column(1), direction)) * half.y +
           std::fabs(Dot(model.Column(2), direction)) * half.z;
}

Color Contrasting(Color c) {
    float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance > 0.5f ? Color{0.05f, 0.05f, 0.05f, 1} : Color{1, 1, 1, 1};
}

void AddSymbol(const MeshRenderer& renderer, const Mat4& model, Color color, float least,
               DrawList& out) {
    Vec3 forward = out.cameraForward;
    Vec3 right = out.cameraRight;
    Vec3 up = out.cameraUp;
    Vec3 half = LocalHalfSize(renderer.mesh);
    float across = 2 * std::min(HalfExtent(model, half, right), HalfExtent(model, half, up));
    Vec3 center = model.TransformPoint({});
    float lift = HalfExtent(model, half, forward) + 0.01f;
    out.symbols.push_back({renderer.symbol, center - forward * lift,
                           std::max(across * kSymbolShare, least), Contrasting(color)});
}

// The model grown by `width` world units on every side of its unit shape.
Mat4 Grown(const Mat4& model, float width) {
    Mat4 grown = model;
    for (int c = 0; c < 3; ++c) {
        float length = model.Column(c).Length();
        if (length < 1e-6f) continue;
        float k = 1 + 2 * width / length;
        for (int r = 0; r < 3; ++r) grown.At(r, c) *= k;
    }
    return grown;
}

void AddSprite(const SpriteRenderer& r, const Mat4& model, DrawList& out) {
    if (!r.IsDrawn()) return;
    Vec2 size = r.Size();
    SpriteItem item{model * Mat4::Trs({}, Quat::Identity(), {size.x, size.y, 1}), r.sprite->texture,
                    r.color};
    if (r.flipX) item.uv = {{1, item.uv.min.y}, {-1, item.uv.size.y}};
    if (r.flipY) item.uv = {{item.uv.min.x, 1}, {item.uv.size.x, -1}};
    item.sortingOrder = r.sortingOrder;
    out.sprites.push_back(std::move(item));
}

void AddParticles(const ParticleSystem& system, DrawList& out) {
    const float lifetime = system.lifetime > 0 ? system.lifetime : 1;
    for (const ParticleSystem::Particle& p : system.Particles()) {
        float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
        Color c = system.color;
        c.a *= 1 - t;
        if (c.a <= 0) continue;
        // Splash drops shrink a little as they fade.
        out.particles.push_back({p.position, system.startSize * (1 - 0.5f * t), c});
    }
}

// World units of the least symbol size, from the view's height (orthographic views).
float SymbolLeast(const DrawOptions& options, const DrawList& out) {
    if (options.symbolMinScreenShare <= 0) return 0;
    const float halfHeight = out.projection.At(1, 1) != 0 ? 1 / out.projection.At(1, 1) : 1;
    return options.symbolMinScreenShare * 2 * halfHeight;
}

// An object on the way down the tree; its world matrix is made on first need from its
// parent's, so a subtree of drawn objects shares its ancestors' products. A parent's
// ChildMotion may place it elsewhere for the draw.
struct Visit {
    Visit(const SceneObject& o, const Visit* up) : object(o), parent(up) {}

    const SceneObject& object;
    const Visit* parent;
    mutable Mat4 model;
    mutable bool ready = false;
    bool moved = false;
    Vec3 position, scale;  // when moved

    const Mat4& Model() const {
        if (!ready) {
            Mat4 local = Mat4::Trs(moved ? position : object.LocalPosition(),
                                   object.LocalRotation(), moved ? scale : object.LocalScale());
            model = parent ? parent->Model() * local : local;
            ready = true;
        }
        return model;
    }
};

enum class Drawn : std::int8_t {
    Unknown,
    Nothing,
    Mesh,
    Text3D,
    Particles,
    Outline,
    Sprite,
    Shadow,
    Motion
};

// What a component's class draws, kept by the class's own number: most components draw
// nothing, and asking each one what it is every frame cost more than the rest of the pass.
Drawn KindOf(const Component& c) {
    thread_local std::vector<Drawn> known;
    const std::uint32_t index = c.ClassIndex();
    if (index < known.size() && known[index] != Drawn::Unknown) return known[index];
    Drawn kind = Drawn::Nothing;
    if (c.As<SpriteRenderer>())
        kind = Drawn::Sprite;
    else if (c.As<MeshRenderer>())
        kind = Drawn::Mesh;
    else if (c.As<Text3D>())
        kind = Drawn::Text3D;
    else if (c.As<ParticleSystem>())
        kind = Drawn::Particles;
    else if (c.As<Outline>())
        kind = Drawn::Outline;
    else if (c.As<BlobShadow>())
        kind = Drawn::Shadow;
    else if (c.As<ChildMotion>())
        kind = Drawn::Motion;
    if (index >= known.size()) known.resize(index + 1, Drawn::Unknown);
    known[index] = kind;
    return kind;
}

void AddShadow(const BlobShadow& shadow, const Visit& visit, DrawList& out) {
    if (!shadow.IsDrawn()) return;
    const Mat4& model = visit.Model();
    Vec3 at = model.TransformPoint({});
    float rise = at.y - shadow.groundHeight;
    float fade = shadow.fadeHeight > 0 ? std::clamp(1 - rise / shadow.fadeHeight, 0.0f, 1.0f) : 1;
    if (fade <= 0) return;
    auto flat = [](Vec3 v) { return Vec3{v.x, 0, v.z}; };
    out.shadows.push_back({{at.x, shadow.groundHeight, at.z},
                           flat(model.Column(0)) * (0.5f * shadow.size.x),
                           flat(model.Column(2)) * (0.5f * shadow.size.y),
                           shadow.opacity * fade});
}

// `outline`: the drawn outline of this object or of an ancestor, which covers its meshes.
void CollectWorld(const Visit& visit, const DrawOptions& options, const Outline* outline,
                  double time, DrawList& out) {
    const SceneObject& o = visit.object;
    if (!o.ActiveInHierarchy()) return;
    // Each component's kind, asked once for both loops (the first components: objects have few).
    constexpr std::size_t kKept = 12;
    std::array<Drawn, kKept> kinds;
    bool outlineFound = false;
    const ChildMotion* motion = nullptr;
    for (std::size_t i = 0; i < o.Components().size(); ++i) {
        const Component& c = *o.Components()[i];
        const Drawn kind = KindOf(c);
        if (i < kKept) kinds[i] = kind;
        if (kind == Drawn::Motion && !motion && c.IsActiveAndEnabled())
            motion = static_cast<const ChildMotion*>(&c);
        // An object may carry several outlines (held, hinted): the first one switched on shows.
        if (kind == Drawn::Outline && !outlineFound) {
            if (auto* own = static_cast<const Outline*>(&c); own->IsDrawn()) {
                outline = own;
                outlineFound = true;
            }
        }
    }
    for (std::size_t i = 0; i < o.Components().size(); ++i) {
        const auto& c = o.Components()[i];
        const Drawn kind = i < kKept ? kinds[i] : KindOf(*c);
        if (kind == Drawn::Nothing || kind == Drawn::Outline || kind == Drawn::Motion ||
            !c->IsActiveAndEnabled())
            continue;
        if (kind == Drawn::Sprite) {
            AddSprite(*static_cast<const SpriteRenderer*>(c.get()), visit.Model(), out);
            continue;
        }
        if (kind == Drawn::Mesh) {
            auto* r = static_cast<const MeshRenderer*>(c.get());
            if (!r->IsDrawn()) continue;
            const Mat4& model = visit.Model();
            if (r->mesh == MeshKind::Quad && r->material && r->material->texture) {
                out.sprites.push_back({model, r->material->texture, r->DrawColor()});
                continue;
            }
            Color color = r->DrawColor();
            out.meshes.push_back({r->mesh, model, color, outline != nullptr});
            if (outline)
                out.outlines.push_back({r->mesh, Grown(model, outline->width), outline->color});
            if (options.colorBlindSymbols && r->symbol >= 0)
                AddSymbol(*r, model, color, SymbolLeast(options, out), out);
        } else if (kind == Drawn::Text3D) {
            auto* t = static_cast<const Text3D*>(c.get());
            if (t->text.empty()) continue;
            out.texts3d.push_back(
                {t->text, visit.Model(), t->color, t->fontSize * kText3DUnitsPerFontSize});
        } else if (kind == Drawn::Shadow) {
            if (options.shadows) AddShadow(*static_cast<const BlobShadow*>(c.get()), visit, out);
        } else {
            AddParticles(*static_cast<const ParticleSystem*>(c.get()), out);
        }
    }
    for (std::size_t k = 0; k < o.Children().size(); ++k) {
        const SceneObject& child = *o.Children()[k];
        Visit down{child, &visit};
        if (motion) {
            down.position = child.LocalPosition();
            down.scale = child.LocalScale();
            down.moved = motion->DrawnPlacement(child, k, time, down.position, down.scale);
        }
        CollectWorld(down, options, outline, time, out);
    }
}

}  // namespace

void DrawList::Clear() {
    hasCamera = false;
    meshes.clear();
    outlines.clear();
    symbols.clear();
    shadows.clear();
    particles.clear();
    texts3d.clear();
    sprites.clear();
    ui.clear();
}

void BuildDrawList(const Scene& scene, Vec2 screen, const DrawOptions& options, DrawList& out) {
    out.Clear();
    out.screen = screen;
    if (const Camera* camera = Camera::MainIn(scene)) {
        SetCamera(*camera, screen, out);
        for (const SceneObject* root : scene.Roots())
            CollectWorld(Visit{*root, nullptr}, options, nullptr, scene.Now(), out);
    }
    for (const Canvas* canvas : Canvas::InDrawOrder(scene))
        CollectCanvasItems(*canvas, screen, out);
}

}  // namespace platform
