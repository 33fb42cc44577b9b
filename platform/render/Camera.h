// A camera: where the view comes from and how screen pixels map to the world. It looks along
// its object's forward (+Z), with +Y up; screen pixels count from the bottom-left corner of
// the engine's screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"

namespace platform {

class Scene;

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // What the renderer clears the screen to before drawing.
    Color backgroundColor{0.12f, 0.33f, 0.5f, 1};

    ~Camera() override;

    // The first active, enabled camera whose object is tagged "MainCamera", else the first
    // active, enabled camera, in the order the cameras were created; nullptr when none.
    static Camera* Main();
    static Camera* MainIn(const Scene& scene);

    // Width and height of the screen this camera renders to, in pixels.
    Vec2 PixelSize() const;
    float Aspect() const;

    // The ray through a screen point. Both kinds start on the near plane; an orthographic
    // ray points straight along forward.
    Ray ScreenPointToRay(Vec2 pixels) const;
    // Pixels from the bottom-left corner; z is the distance along forward.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse of WorldToScreenPoint: x, y in pixels, z the distance along forward.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    static void Describe(ClassBuilder<Camera>& c);

protected:
    void OnCreate() override;

private:
    // Half extents of the view at distance 1 (perspective) or in world units (orthographic).
    Vec2 HalfExtents() const;
    // Maps pixels to -1..1 across the screen.
    Vec2 Normalized(Vec2 pixels) const;
};

}  // namespace platform
