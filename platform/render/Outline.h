// The outline highlight of an object (the boat in hand). Game code switches it with the
// component's enabled flag; the renderer draws it only while enabled on an active object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Outline : public Component {
public:
    Color color{1, 1, 1, 1};
    float width = 0.05f;  // world units around the object's meshes

    bool IsDrawn() const { return IsActiveAndEnabled(); }

    static void Describe(ClassBuilder<Outline>& c);
};

}  // namespace platform
