/*
 * Checks how SliceRect cuts a rectangle into up to nine quads around a picture's border. The table
 * test compares the drawn corner sizes through the first and last quad, then sums the areas to
 * catch gaps. The second test fixes one layout and compares the picture part that the corners and
 * the centre show.
 */
#include <gtest/gtest.h>

#include "platform/ui/SlicedSprite.h"

namespace {

using namespace platform;

TEST(SliceRect, CornersKeepTheirSizeUntilTheyMustShrinkTogether) {
    struct Case {
        const char* what;
        RectF rect;
        // Order is left, bottom, right, top, multiplied by the scale: {10, 5, 20, 5} at scale 2
        // draws 20, 10, 40, 10. Borders that don't fit share one factor per axis, so 20 + 40 in a
        // width of 30 become 10 and 20.
        SpriteBorder border;
        Vec2 scale;
        int parts;
        float left, bottom, right, top;  // corner sizes drawn
    } cases[] = {
        {"plain", {{0, 0}, {100, 50}}, {10, 10, 10, 10}, {1, 1}, 9, 10, 10, 10, 10},
        {"scaled", {{0, 0}, {100, 50}}, {10, 5, 20, 5}, {2, 2}, 9, 20, 10, 40, 10},
        {"too wide: halves", {{0, 0}, {100, 50}}, {10, 10, 10, 10}, {10, 1}, 6, 50, 10, 50, 10},
        {"uneven, shrunk alike", {{0, 0}, {30, 50}}, {10, 0, 20, 0}, {2, 1}, 2, 10, 0, 20, 0},
        {"no border: one part", {{5, 5}, {10, 10}}, {0, 0, 0, 0}, {1, 1}, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SlicedQuad q[9];
        const int n = SliceRect(c.rect, c.border, {30, 30}, c.scale, q);
        EXPECT_EQ(n, c.parts) << c.what;
        // The first part is the bottom-left one; the last the top-right one.
        const SlicedQuad& first = q[0];
        const SlicedQuad& last = q[n - 1];
        // A side without a border has no corner to measure: in the "uneven" case the first quad is
        // the full 50 high although bottom is 0, so zero sizes are skipped.
        if (c.left > 0) {
            EXPECT_FLOAT_EQ(first.rect.size.x, c.left) << c.what;
        }
        if (c.bottom > 0) {
            EXPECT_FLOAT_EQ(first.rect.size.y, c.bottom) << c.what;
        }
        if (c.right > 0) {
            EXPECT_FLOAT_EQ(last.rect.size.x, c.right) << c.what;
        }
        if (c.top > 0) {
            EXPECT_FLOAT_EQ(last.rect.size.y, c.top) << c.what;
        }
        // The parts tile the rectangle exactly.
        float area = 0;
        for (int i = 0; i < n; ++i) area += q[i].rect.size.x * q[i].rect.size.y;
        EXPECT_FLOAT_EQ(area, c.rect.size.x * c.rect.size.y) << c.what;
        EXPECT_FLOAT_EQ(first.rect.min.x, c.rect.min.x) << c.what;
        EXPECT_FLOAT_EQ(last.rect.Max().y, c.rect.Max().y) << c.what;
    }
}

TEST(SliceRect, EachPartShowsItsOwnPartOfThePicture) {
    SlicedQuad q[9];
    ASSERT_EQ(SliceRect({{0, 0}, {90, 90}}, {6, 3, 9, 12}, {30, 30}, {1, 1}, q), 9);
    // Bottom-left: u 0..6/30; v (from the top) 27/30..1.
    EXPECT_FLOAT_EQ(q[0].uv.min.x, 0);
    EXPECT_FLOAT_EQ(q[0].uv.size.x, 0.2f);
    EXPECT_FLOAT_EQ(q[0].uv.min.y, 0.9f);
    EXPECT_FLOAT_EQ(q[0].uv.min.y + q[0].uv.size.y, 1);
    // Centre: u 6/30..21/30; v 12/30..27/30.
    EXPECT_FLOAT_EQ(q[4].uv.min.x, 0.2f);
    EXPECT_FLOAT_EQ(q[4].uv.min.x + q[4].uv.size.x, 0.7f);
    EXPECT_FLOAT_EQ(q[4].uv.min.y, 0.4f);
    EXPECT_FLOAT_EQ(q[4].uv.min.y + q[4].uv.size.y, 0.9f);
    // Top-right: u 21/30..1; v 0..12/30.
    EXPECT_FLOAT_EQ(q[8].uv.min.x + q[8].uv.size.x, 1);
    EXPECT_FLOAT_EQ(q[8].uv.min.y, 0);
    EXPECT_FLOAT_EQ(q[8].uv.size.y, 0.4f);
}

}  // namespace
