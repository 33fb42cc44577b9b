// Where window events land on the engine's screen: drawable pixels from the bottom-left
// corner. Kept apart from SDL so the arithmetic is tested on its own.
#pragma once

#include "platform/core/Math.h"

namespace dockyard {

struct WindowGeometry {
    int windowWidth = 1, windowHeight = 1;      // points, as mouse events count
    int drawableWidth = 1, drawableHeight = 1;  // pixels, as the renderer draws
};

// A mouse position in window points from the top-left corner (the point's centre).
platform::Vec2 MouseToScreen(int x, int y, const WindowGeometry& g);
// A touch position as fractions of the window from the top-left corner.
platform::Vec2 TouchToScreen(float x, float y, const WindowGeometry& g);

}  // namespace dockyard
