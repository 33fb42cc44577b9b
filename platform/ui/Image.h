// A UI image: a sprite tinted by the colour, optionally filled only in part.
//
//   type          Simple: the picture stretched over the rectangle, filled from the left by
//                 the fill amount. Sliced: the sprite's border (its sidecar file) keeps the
//                 corners unstretched, the edges stretch along one axis and the centre along
//                 both; the fill amount does not apply.
//   pixelsPerUnitMultiplier  how large a sliced sprite's corners are drawn: a corner of b
//                 picture pixels covers b * 100 / (sprite's pixelsPerUnit * multiplier)
//                 canvas units, so a smaller multiplier draws larger corners; corners that
//                 would not fit shrink together to fill the rectangle (a pill or an ellipse).
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/media/Assets.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class ImageType { Simple = 0, Sliced = 1 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<const char*, int> values[] = {{"Simple", 0}, {"Sliced", 1}};
};

class Image : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;

    // 0..1; values outside are clamped, also when they were authored out of range.
    float FillAmount() const;
    void SetFillAmount(float amount);
    // At least 0.01, for the same reason.
    float PixelsPerUnitMultiplier() const;
    void SetPixelsPerUnitMultiplier(float multiplier);

    static constexpr float kMinPixelsPerUnitMultiplier = 0.01f;
    // Canvas units per unit of a sprite's pixelsPerUnit: a 100-pixels-per-unit sprite's pixel
    // is one canvas unit at multiplier 1.
    static constexpr float kReferencePixelsPerUnit = 100;

    // Sliced with a sprite that has a border.
    bool IsSliced() const;

    static void Describe(ClassBuilder<Image>& c);

private:
    // Written directly by scene files and Instantiate, hence the clamping reads.
    float fillAmount = 1;
    float pixelsPerUnitMultiplier = 1;
};

}  // namespace platform
