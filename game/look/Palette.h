// Colour arithmetic for the board's look: sRGB to CIELAB (D65) and the CIEDE2000 colour
// difference, by which the boat colours are kept apart from each other and from the water,
// and the lighter shade a boat's seat tiles take.
#pragma once

#include "platform/core/Math.h"

namespace dockyard {

struct Lab {
    float L = 0, a = 0, b = 0;
};

// From non-linear sRGB channels in 0..1.
Lab ToLab(platform::Color rgb);
// CIEDE2000 with the parametric weights at 1: about 1 is a just noticeable difference, and
// 20 or more reads as two different colours at a glance.
float DeltaE2000(Lab x, Lab y);
inline float DeltaE2000(platform::Color x, platform::Color y) {
    return DeltaE2000(ToLab(x), ToLab(y));
}
// `share` of the way to white, channel by channel; alpha kept.
platform::Color Lighter(platform::Color c, float share);

}  // namespace dockyard
