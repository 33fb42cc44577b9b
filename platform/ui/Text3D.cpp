#include "platform/ui/Text3D.h"

#include "platform/core/ClassRegistry.h"

// Text3D is data only; the renderer draws it at the object's world transform.

namespace platform {

void Text3D::Describe(ClassBuilder<Text3D>& c) {
    c.Field("text", &Text3D::text);
    c.Field("color", &Text3D::color);
    c.Field("fontSize", &Text3D::fontSize);
}

}  // namespace platform
