// A text label placed in the world at its object's transform (not on a canvas).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Text3D : public Component {
public:
    std::string text;
    Color color;
    float fontSize = 36;

    static void Describe(ClassBuilder<Text3D>& c);
};

}  // namespace platform
