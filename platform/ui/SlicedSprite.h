// The nine parts of a sliced image: corners kept at their own size, edges stretched along
// one axis, the centre along both. Corners that would not fit the rectangle shrink together
// (both sides of an axis by the same factor), so very large corners make a pill or an ellipse.
#pragma once

#include "platform/core/Math.h"
#include "platform/media/Assets.h"
#include "platform/ui/RectTransform.h"

namespace platform {

struct SlicedQuad {
    RectF rect;  // screen pixels from the bottom-left corner
    RectF uv;    // part of the picture, 0..1, v from the top row
};

// Fills `out` with the parts of `rect` that have an area, bottom row first, left to right,
// and returns their number (at most 9). `picture` is the picture's size in pixels and
// `pixelScale` how many screen pixels a picture pixel of the border covers on each axis.
int SliceRect(RectF rect, const SpriteBorder& border, Vec2 picture, Vec2 pixelScale,
              SlicedQuad (&out)[9]);

}  // namespace platform
