// The sound and vibration switches: stored as 0 (on) or 1 (off), shown on two buttons, and
// applied globally (sound off pauses all audio, vibration off mutes haptics).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/media/Assets.h"
#include "platform/ui/Image.h"

namespace dockyard {

class Settings : public platform::Component {
public:
    platform::Ref<platform::Image> soundImage;
    platform::Ref<platform::Image> vibrateImage;
    std::vector<platform::AssetRef<platform::Sprite>> soundSprites;    // [on, off]
    std::vector<platform::AssetRef<platform::Sprite>> vibrateSprites;  // [on, off]

    void SoundOnOff();
    void VibrateOnOff();
    void GetData();

    static void Describe(platform::ClassBuilder<Settings>& c);

protected:
    void Start() override { GetData(); }
};

}  // namespace dockyard
