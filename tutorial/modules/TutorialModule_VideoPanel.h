// A UI panel that plays a short tutorial video and, after a countdown shown as a filling bar,
// reveals a pulsing OK button. Expects a video player on its own object, the part of the panel
// shown at start as its second child, and the OK button authored inactive.
//
// The video is drawn into a render texture the module keeps: an activation reuses it while the
// size and depth stay the same (a new one would cost about 8 MB at 1080 x 1920 each time), and
// it is released with the module.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Assets.h"
#include "platform/media/VideoClip.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace dockyard {

class TutorialModule_VideoPanel : public TutorialModule {
public:
    float buttonActivationDelay = 5;
    platform::Vec2i videoSize{1080, 1920};
    int videoDepth = 24;
    platform::AssetRef<platform::VideoClip> videoClip;
    platform::Ref<platform::RawImage> videoImage;
    platform::Ref<platform::Image> timeBar;
    platform::Ref<platform::SceneObject> okButton;

    // The texture the video is drawn into, or nullptr before the first activation.
    const std::shared_ptr<platform::RenderTexture>& VideoTexture() const { return texture_; }

    static void Describe(platform::ClassBuilder<TutorialModule_VideoPanel>& c);

protected:
    platform::Routine ActiveTheModuleEnum() override;
    void OnDestroy() override;

private:
    // Sets up the video output; false when the module has no video player.
    bool Init();

    std::shared_ptr<platform::RenderTexture> texture_;
    // The OK button's pulse; its routines run on this module.
    TweenData buttonTween_;
};

}  // namespace dockyard
