/*
 * Cuts a rectangle into a three-by-three grid and pairs each cell with its part of the picture,
 * using four cut lines per axis on both sides.
 */
#include "platform/ui/SlicedSprite.h"

#include <algorithm>

namespace platform {
namespace {

// The two corner lengths of one axis on screen, shrunk together when they exceed `span`.
void Corners(float low, float high, float scale, float span, float& outLow, float& outHigh) {
    outLow = std::max(0.0f, low * scale);
    outHigh = std::max(0.0f, high * scale);
    const float sum = outLow + outHigh;
    // Corners of 30 and 10 in a span of 20 are halved to 15 and 5, leaving no middle. Testing sum
    // above 0 avoids dividing by zero when the span is negative.
    if (sum > span && sum > 0) {
        const float k = std::max(0.0f, span) / sum;
        outLow *= k;
        outHigh *= k;
    }
}

}  // namespace

int SliceRect(RectF rect, const SpriteBorder& border, Vec2 picture, Vec2 pixelScale,
              SlicedQuad (&out)[9]) {
    if (picture.x <= 0 || picture.y <= 0) return 0;
    float left, right, bottom, top;
    Corners(border.left, border.right, pixelScale.x, rect.size.x, left, right);
    Corners(border.bottom, border.top, pixelScale.y, rect.size.y, bottom, top);
    const float xs[4] = {rect.min.x, rect.min.x + left, rect.min.x + rect.size.x - right,
                         rect.min.x + rect.size.x};
    const float ys[4] = {rect.min.y, rect.min.y + bottom, rect.min.y + rect.size.y - top,
                         rect.min.y + rect.size.y};
    // These cuts use the unshrunk border, so a shrunken corner still shows its whole corner of the
    // picture.
    const float us[4] = {0, border.left / picture.x, 1 - border.right / picture.x, 1};
    // v counts from the top row: the bottom of the rectangle is v = 1.
    const float vs[4] = {1, 1 - border.bottom / picture.y, border.top / picture.y, 0};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const float w = xs[column + 1] - xs[column], h = ys[row + 1] - ys[row];
            // Skipped cells leave no gap in the output, as n advances only for those kept.
            if (w <= 0 || h <= 0) continue;
            SlicedQuad& q = out[n++];
            q.rect = {{xs[column], ys[row]}, {w, h}};
            // v falls as the row rises, so the upper cut is the minimum and the height stays
            // positive.
            q.uv = {{us[column], vs[row + 1]},
                    {us[column + 1] - us[column], vs[row] - vs[row + 1]}};
        }
    return n;
}

}  // namespace platform
