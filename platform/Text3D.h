// A text label placed in the world at its object's transform (not on a canvas).
#pragma once

#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Text3D : public Component {
public:
    std::string text;
    Color color;
    float fontSize = 36;

    static void Describe(ClassBuilder<Text3D>& c) {
        c.Field("text", &Text3D::text);
        c.Field("color", &Text3D::color);
        c.Field("fontSize", &Text3D::fontSize);
    }
};

}  // namespace platform
