/*
 * Keeps the fill amount and the multiplier in range by using the same helper in getter and setter,
 * so a field filled without its setter still reads back valid.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"

namespace platform {
namespace {

// NaN needs its own test because std::clamp would return it unchanged; 1.5 becomes 1.
float ClampFill(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
// There is no upper limit; 0 and negative values become 0.01.
float FloorMultiplier(float v) {
    return std::isnan(v) ? Image::kMinPixelsPerUnitMultiplier
                         : std::max(v, Image::kMinPixelsPerUnitMultiplier);
}

}  // namespace

float Image::FillAmount() const {
    return ClampFill(fillAmount);
}
void Image::SetFillAmount(float amount) {
    fillAmount = ClampFill(amount);
}

float Image::PixelsPerUnitMultiplier() const {
    return FloorMultiplier(pixelsPerUnitMultiplier);
}
void Image::SetPixelsPerUnitMultiplier(float multiplier) {
    pixelsPerUnitMultiplier = FloorMultiplier(multiplier);
}

// A Sliced image with no sprite, or with a borderless one, counts as not sliced.
bool Image::IsSliced() const {
    return type == ImageType::Sliced && sprite && !sprite->border.IsZero();
}

void Image::Describe(ClassBuilder<Image>& c) {
    c.Field("sprite", &Image::sprite);
    c.Field("type", &Image::type);
    c.Field("fillAmount", &Image::fillAmount);
    c.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

}  // namespace platform
