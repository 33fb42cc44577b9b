#include "platform/ui/Text.h"

#include "platform/core/ClassRegistry.h"

// Text is data only; the renderer lays out the glyphs in the element's rectangle.

namespace platform {

void Text::Describe(ClassBuilder<Text>& c) {
    c.Field("text", &Text::text);
    c.Field("fontSize", &Text::fontSize);
    c.Field("alignment", &Text::alignment);
}

}  // namespace platform
