// World sprites: textured quads blended over the solid meshes. They test depth (a boat in
// front hides them) but write none, and are drawn by sortingOrder, then farthest first, so
// that see-through sprites stack as they stand. Both faces show.
#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/render/GlRenderer.h"

namespace platform {

void GlRenderer::DrawSprites(const DrawList& list) {
    if (list.sprites.empty()) return;
    spriteOrder_.clear();
    for (const SpriteItem& s : list.sprites)
        spriteOrder_.push_back(
            {Dot(s.model.TransformPoint({}) - list.cameraPosition, list.cameraForward), &s});
    std::stable_sort(spriteOrder_.begin(), spriteOrder_.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder)
            return a.second->sortingOrder < b.second->sortingOrder;
        return a.first > b.first;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    unsigned bound = 0;
    for (const auto& entry : spriteOrder_) {
        const SpriteItem* s = entry.second;
        unsigned texture = TextureFor(s->texture);
        if (texture != bound) {
            Flush(bound, 0, list.viewProjection);
            bound = texture;
        }
        auto at = [&](float x, float y) { return s->model.TransformPoint({x, y, 0}); };
        PushQuad(at(-0.5f, -0.5f), at(0.5f, -0.5f), at(0.5f, 0.5f), at(-0.5f, 0.5f), s->uv.min.x,
                 s->uv.min.y + s->uv.size.y, s->uv.min.x + s->uv.size.x, s->uv.min.y, s->color);
    }
    Flush(bound, 0, list.viewProjection);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace platform
