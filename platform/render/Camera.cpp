/*
 * Finds the camera a scene is viewed through and converts between screen pixels and world space.
 * Cameras join one shared list on creation and leave it on destruction, and the lookup scans that
 * list in order. Pixels become -1..1 coordinates, are scaled by the view's half extents and then
 * rotated into the world; projecting a point runs those steps backwards.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

// Created cameras in creation order; each leaves the list when it is freed.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::~Camera() {
    // Without this the list would keep a dangling pointer; for a camera that was never added, the
    // erase does nothing.
    std::erase(Cameras(), this);
}

void Camera::OnCreate() {
    Cameras().push_back(this);
}

Camera* Camera::Main() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? MainIn(engine->GetScene()) : nullptr;
}

Camera* Camera::MainIn(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (c->Object().GetScene() != &scene || !c->IsActiveAndEnabled()) continue;
        if (c->Object().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Vec2 Camera::PixelSize() const {
    Engine* engine = nullptr;
    // The engine of the object's own scene comes first, then the current one; with neither, a
    // default ScreenSize stands in.
    if (const Scene* scene = Object().GetScene()) engine = scene->GetEngine();
    if (!engine) engine = Engine::CurrentOrNull();
    platform::ScreenSize fallback;
    const platform::ScreenSize& s = engine ? engine->Screen() : fallback;
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

float Camera::Aspect() const {
    Vec2 s = PixelSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Vec2 Camera::HalfExtents() const {
    // At 60 degrees this is tan(30°), about 0.577.
    float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDegToRad);
    return {halfHeight * Aspect(), halfHeight};
}

Vec2 Camera::Normalized(Vec2 pixels) const {
    Vec2 s = PixelSize();
    // On a screen 800 wide, pixel 600 gives 0.5; a zero-sized axis gives 0, the centre.
    return {s.x > 0 ? pixels.x / s.x * 2 - 1 : 0, s.y > 0 ? pixels.y / s.y * 2 - 1 : 0};
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
    const SceneObject& o = Object();
    Vec2 n = Normalized(pixels);
    Vec2 half = HalfExtents();
    Quat rotation = o.Rotation();
    if (orthographic) {
        Vec3 local{n.x * half.x, n.y * half.y, nearClipPlane};
        return {o.Position() + rotation * local, rotation * Vec3::Forward()};
    }
    Vec3 local{n.x * half.x, n.y * half.y, 1};
    // Since local.z is 1, scaling by nearClipPlane puts the start on the near plane for off-centre
    // pixels too.
    return {o.Position() + rotation * (local * nearClipPlane), (rotation * local).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const SceneObject& o = Object();
    Vec3 local = o.Rotation().Inverse() * (world - o.Position());
    Vec2 half = HalfExtents();
    Vec2 n{local.x / half.x, local.y / half.y};
    if (!orthographic) {
        // A point in the camera's plane has no projection; keep it finite.
        float depth = std::fabs(local.z) > 1e-12f ? local.z : 1e-12f;
        // Behind the camera depth is negative, which mirrors x and y about the screen centre; the
        // sign of the returned z tells the cases apart.
        n = {n.x / depth, n.y / depth};
    }
    Vec2 s = PixelSize();
    return {(n.x + 1) * 0.5f * s.x, (n.y + 1) * 0.5f * s.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const SceneObject& o = Object();
    Vec2 n = Normalized({screen.x, screen.y});
    Vec2 half = HalfExtents();
    Vec3 local{n.x * half.x, n.y * half.y, screen.z};
    // Perspective half extents hold at distance 1, so they grow with depth; at depth 0 every pixel
    // maps to the camera's position.
    if (!orthographic) local = {local.x * screen.z, local.y * screen.z, screen.z};
    return o.Position() + o.Rotation() * local;
}

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.Field("orthographic", &Camera::orthographic);
    c.Field("orthographicSize", &Camera::orthographicSize);
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("nearClipPlane", &Camera::nearClipPlane);
    c.Field("farClipPlane", &Camera::farClipPlane);
    c.Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace platform
