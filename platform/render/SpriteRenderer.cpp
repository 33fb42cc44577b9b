/*
 * Works out a sprite's size from its picture and decides from that whether it is drawn.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/ClassRegistry.h"

namespace platform {

Vec2 SpriteRenderer::Size() const {
    // The negated test also rejects NaN, so the division is by a positive number: 200 pixels at
    // 100 per unit give 2 units.
    if (!sprite || !sprite->texture || !(sprite->pixelsPerUnit > 0)) return {};
    return {static_cast<float>(sprite->texture->width) / sprite->pixelsPerUnit,
            static_cast<float>(sprite->texture->height) / sprite->pixelsPerUnit};
}

bool SpriteRenderer::IsDrawn() const {
    Vec2 size = Size();
    return IsActiveAndEnabled() && color.a > 0 && size.x > 0 && size.y > 0;
}

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
    c.Field("sprite", &SpriteRenderer::sprite);
    c.Field("color", &SpriteRenderer::color);
    c.Field("flipX", &SpriteRenderer::flipX);
    c.Field("flipY", &SpriteRenderer::flipY);
    c.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace platform
