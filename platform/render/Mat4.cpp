#include "platform/render/Mat4.h"

#include "platform/core/SceneObject.h"

namespace platform {

Mat4 Mat4::Trs(Vec3 t, Quat q, Vec3 s) {
    // The three scaled axes turned by q as q * v does it (v + 2w(u x v) + 2u x (u x v), u the
    // vector part), with the products of the axes' zero components left out: the same
    // values up to the sign of a zero, at half the work, as the draw pass makes one of these
    // for every object it shows.
    const float qx = q.x, qy = q.y, qz = q.z, w = q.w;
    const float a = s.x, b = s.y, c = s.z;
    const Vec3 ta{0, (qz * a) * 2.0f, -(qy * a) * 2.0f};
    const Vec3 x{a + (qy * ta.z - qz * ta.y), ta.y * w - qx * ta.z, ta.z * w + qx * ta.y};
    const Vec3 tb{-(qz * b) * 2.0f, 0, (qx * b) * 2.0f};
    const Vec3 y{tb.x * w + qy * tb.z, b + (qz * tb.x - qx * tb.z), tb.z * w - qy * tb.x};
    const Vec3 tc{(qy * c) * 2.0f, -(qx * c) * 2.0f, 0};
    const Vec3 z{tc.x * w - qz * tc.y, tc.y * w + qz * tc.x, c + (qx * tc.y - qy * tc.x)};
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
}

Mat4 Mat4::ObjectToWorld(const SceneObject& object) {
    Mat4 world = Trs(object.LocalPosition(), object.LocalRotation(), object.LocalScale());
    for (const SceneObject* o = object.Parent(); o; o = o->Parent())
        world = Trs(o->LocalPosition(), o->LocalRotation(), o->LocalScale()) * world;
    return world;
}

Mat4 Mat4::OrthoPixels(float width, float height) {
    Mat4 r;
    r.m[0] = width > 0 ? 2 / width : 1;
    r.m[5] = height > 0 ? 2 / height : 1;
    r.m[12] = -1;
    r.m[13] = -1;
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    // Each column of the product is a sum of a's columns, so the rows go side by side (the
    // compiler keeps a column in one vector register); the sums keep their order.
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        const float* bc = b.m + c * 4;
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = a.m[row] * bc[0] + a.m[4 + row] * bc[1] + a.m[8 + row] * bc[2] +
                               a.m[12 + row] * bc[3];
    }
    return r;
}

}  // namespace platform
