/*
 * Lists the shadow's four public fields by name, so the class builder reaches them through member
 * pointers.
 */
#include "platform/render/BlobShadow.h"

#include "platform/core/ClassRegistry.h"

namespace platform {

void BlobShadow::Describe(ClassBuilder<BlobShadow>& c) {
    c.Field("size", &BlobShadow::size);
    c.Field("opacity", &BlobShadow::opacity);
    c.Field("groundHeight", &BlobShadow::groundHeight);
    c.Field("fadeHeight", &BlobShadow::fadeHeight);
}

}  // namespace platform
