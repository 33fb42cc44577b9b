// A UI image drawn straight from a texture (a video's render target, a generated picture).
#pragma once

#include "platform/media/Assets.h"
#include "platform/ui/Graphic.h"

namespace platform {

class RawImage : public Graphic {
public:
    AssetRef<Texture> texture;

    static void Describe(ClassBuilder<RawImage>& c);
};

}  // namespace platform
