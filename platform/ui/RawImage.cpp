#include "platform/ui/RawImage.h"

#include "platform/core/ClassRegistry.h"

// RawImage is data only; the renderer reads its texture, colour and rectangle.

namespace platform {

void RawImage::Describe(ClassBuilder<RawImage>& c) {
    c.Field("texture", &RawImage::texture);
}

}  // namespace platform
