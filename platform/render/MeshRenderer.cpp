/*
 * Resolves the colour a mesh is drawn in, opaque white when no material is set, and registers the
 * component's four fields by name.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/ClassRegistry.h"

namespace platform {

Color MeshRenderer::DrawColor() const {
    return material ? material->color : Color{1, 1, 1, 1};
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("mesh", &MeshRenderer::mesh);
    c.Field("material", &MeshRenderer::material);
    c.Field("visible", &MeshRenderer::visible);
    c.Field("symbol", &MeshRenderer::symbol);
}

}  // namespace platform
