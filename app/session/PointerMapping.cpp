#include "app/session/PointerMapping.h"

#include <algorithm>

namespace dockyard {

platform::Vec2 MouseToScreen(int x, int y, const WindowGeometry& g) {
    // On a high-density display the drawable has more pixels than the window has points.
    float sx = static_cast<float>(g.drawableWidth) / static_cast<float>(std::max(g.windowWidth, 1));
    float sy =
        static_cast<float>(g.drawableHeight) / static_cast<float>(std::max(g.windowHeight, 1));
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(g.drawableHeight) - (static_cast<float>(y) + 0.5f) * sy};
}

platform::Vec2 TouchToScreen(float x, float y, const WindowGeometry& g) {
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    return {x * static_cast<float>(g.drawableWidth),
            (1 - y) * static_cast<float>(g.drawableHeight)};
}

}  // namespace dockyard
