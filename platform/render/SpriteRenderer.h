// A sprite in the world: its picture on a quad in the object's local XY plane, centred on the
// object and facing its -Z axis (as MeshKind::Quad and Text3D do), so it turns, tilts and
// scales with the object. One picture pixel is 1 / the sprite's pixelsPerUnit world units.
// The colour multiplies the picture and its alpha fades it; sprites are blended over the
// solid meshes, farthest first (sortingOrder first, higher on top), and seen from both sides.
//
//   sprite       the Sprite asset ("Sprites/Hand.png"); nothing is drawn without one
//   color        tint and alpha, white by default
//   flipX/flipY  mirror the picture along the local axes
//   sortingOrder sprites with a higher order draw over those with a lower one
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/media/Assets.h"

namespace platform {

class SpriteRenderer : public Component {
public:
    AssetRef<Sprite> sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    // The quad's size in local units; zero without a sprite or picture.
    Vec2 Size() const;
    bool IsDrawn() const;

    static void Describe(ClassBuilder<SpriteRenderer>& c);
};

}  // namespace platform
