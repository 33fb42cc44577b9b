/*
 * Registers the outline's colour and width by name with the class builder.
 */
#include "platform/render/Outline.h"

#include "platform/core/ClassRegistry.h"

namespace platform {

void Outline::Describe(ClassBuilder<Outline>& c) {
    c.Field("color", &Outline::color);
    c.Field("width", &Outline::width);
}

}  // namespace platform
