// A soft shadow under an object: a dark blot on the level plane at `groundHeight`, below the
// object wherever it stands, its footprint turning with the object's yaw. It fades as the
// object rises `fadeHeight` above the plane (a jump), so it reads as distance.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class BlobShadow : public Component {
public:
    Vec2 size{1, 1};  // world units across along the object's X and Z
    float opacity = 0.35f;
    float groundHeight = 0;
    float fadeHeight = 3;

    bool IsDrawn() const { return IsActiveAndEnabled() && opacity > 0; }

    static void Describe(ClassBuilder<BlobShadow>& c);
};

}  // namespace platform
