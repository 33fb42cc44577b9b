// What both front ends draw with: the bundled font and the player's drawing switches.
#pragma once

#include "platform/render/DrawList.h"

namespace dockyard {

inline constexpr const char* kFontAsset = "Fonts/DejaVuSans.ttf";

// The colour-blind switch from the preference store, read fresh so a change shows at once.
platform::DrawOptions CurrentDrawOptions();

}  // namespace dockyard
