// A UI image drawn straight from a texture (a video's render target, a generated picture).
#pragma once

#include "platform/Assets.h"
#include "platform/ClassRegistry.h"
#include "platform/Graphic.h"

namespace platform {

class RawImage : public Graphic {
public:
    AssetRef<Texture> texture;

    static void Describe(ClassBuilder<RawImage>& c) { c.Field("texture", &RawImage::texture); }
};

}  // namespace platform
