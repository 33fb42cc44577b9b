// The sound and vibration switches: stored as 0 (on) or 1 (off), shown on two buttons, and
// applied globally (sound off pauses all audio, vibration off mutes haptics). The colour-blind
// switch is stored as 0 (off, the default) or 1 (on) under kColorBlindKey; the renderer then
// draws a symbol on each coloured piece.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/media/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dockyard {

class Settings : public platform::Component {
public:
    platform::Ref<platform::Image> soundImage;
    platform::Ref<platform::Image> vibrateImage;
    // The colour-blind switch's label: full colour when on, faded when off.
    platform::Ref<platform::Text> colorBlindLabel;
    std::vector<platform::AssetRef<platform::Sprite>> soundSprites;    // [on, off]
    std::vector<platform::AssetRef<platform::Sprite>> vibrateSprites;  // [on, off]

    static constexpr const char* kColorBlindKey = "colorblind";

    void SoundOnOff();
    void VibrateOnOff();
    void ColorBlindOnOff();
    void GetData();
    static bool ColorBlind();

    static void Describe(platform::ClassBuilder<Settings>& c);

protected:
    void Start() override { GetData(); }
};

}  // namespace dockyard
