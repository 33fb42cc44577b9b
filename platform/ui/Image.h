// A UI image: a sprite tinted by the colour, optionally filled only in part.
#pragma once

#include "platform/media/Assets.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
public:
    AssetRef<Sprite> sprite;

    // 0..1; values outside are clamped, also when they were authored out of range.
    float FillAmount() const;
    void SetFillAmount(float amount);
    // At least 0.01, for the same reason.
    float PixelsPerUnitMultiplier() const;
    void SetPixelsPerUnitMultiplier(float multiplier);

    static constexpr float kMinPixelsPerUnitMultiplier = 0.01f;

    static void Describe(ClassBuilder<Image>& c);

private:
    // Written directly by scene files and Instantiate, hence the clamping reads.
    float fillAmount = 1;
    float pixelsPerUnitMultiplier = 1;
};

}  // namespace platform
