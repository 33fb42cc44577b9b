// A half-line in world space: camera picking and physics queries share it.
#pragma once

#include "platform/core/Math.h"

namespace platform {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
