// The primitive meshes, generated: triangles with positions and normals, at the unit sizes
// MeshRenderer documents. Counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles
};

// Empty for MeshKind::None.
MeshData MakePrimitive(MeshKind kind);

}  // namespace platform
