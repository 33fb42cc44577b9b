// A 4 x 4 matrix for the renderer, column-major as GL reads it (m[column * 4 + row]).
#pragma once

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    // Translation * rotation * scale.
    static Mat4 Trs(Vec3 t, Quat r, Vec3 s);
    // The object's local-to-world matrix through its whole parent chain (exact, also when a
    // rotated parent is scaled unevenly).
    static Mat4 ObjectToWorld(const SceneObject& object);
    // Pixels from the bottom-left corner to clip space, depth -1..1 over near..far.
    static Mat4 OrthoPixels(float width, float height);

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }
    Vec3 Column(int column) const { return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2]}; }
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformVector(Vec3 v) const;

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

}  // namespace platform
