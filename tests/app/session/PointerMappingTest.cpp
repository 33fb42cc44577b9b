#include <gtest/gtest.h>

#include "app/session/PointerMapping.h"

namespace {

using dockyard::WindowGeometry;

TEST(PointerMappingTest, MouseAndTouchLandOnDrawablePixelsFromTheBottomLeft) {
    struct Case {
        WindowGeometry g;
        int mx, my;
        float tx, ty;
        platform::Vec2 mouse, touch;
    } cases[] = {
        // A plain window: top-left point lands near the top-left pixel.
        {{540, 960, 540, 960}, 0, 0, 0, 0, {0.5f, 959.5f}, {0, 960}},
        // High density: two pixels per point.
        {{540, 960, 1080, 1920}, 270, 480, 0.5f, 0.5f, {541, 959}, {540, 960}},
        // Bottom-right corner; a touch slightly outside stays on the screen.
        {{400, 700, 400, 700}, 399, 699, 1.02f, 1.1f, {399.5f, 0.5f}, {400, 0}},
    };
    for (const Case& c : cases) {
        platform::Vec2 m = dockyard::MouseToScreen(c.mx, c.my, c.g);
        EXPECT_NEAR(m.x, c.mouse.x, 1e-4f);
        EXPECT_NEAR(m.y, c.mouse.y, 1e-4f);
        platform::Vec2 t = dockyard::TouchToScreen(c.tx, c.ty, c.g);
        EXPECT_NEAR(t.x, c.touch.x, 1e-4f);
        EXPECT_NEAR(t.y, c.touch.y, 1e-4f);
    }
}

}  // namespace
