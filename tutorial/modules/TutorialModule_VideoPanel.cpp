/*
 * Connects a video player to a render texture shown by an image, then times the OK button. An
 * activation first runs Init and stops if the player or the image is missing; otherwise it shows
 * the second child, fills the bar frame by frame and finally reveals the button with a pulse.
 */
#include "tutorial/modules/TutorialModule_VideoPanel.h"

#include "platform/core/ClassRegistry.h"
#include "platform/media/VideoPlayer.h"

namespace dockyard {

void TutorialModule_VideoPanel::Describe(platform::ClassBuilder<TutorialModule_VideoPanel>& c) {
    c.Field("buttonActivationDelay", &TutorialModule_VideoPanel::buttonActivationDelay)
        .Field("videoSize", &TutorialModule_VideoPanel::videoSize)
        .Field("videoDepth", &TutorialModule_VideoPanel::videoDepth)
        .Field("videoClip", &TutorialModule_VideoPanel::videoClip)
        .Field("videoImage", &TutorialModule_VideoPanel::videoImage)
        .Field("timeBar", &TutorialModule_VideoPanel::timeBar)
        .Field("okButton", &TutorialModule_VideoPanel::okButton);
}

bool TutorialModule_VideoPanel::Init() {
    platform::VideoPlayer* player = Object().GetComponent<platform::VideoPlayer>();
    if (!player) return false;
    const bool fits = texture_ && texture_->width == videoSize.x &&
                      texture_->height == videoSize.y && texture_->Depth() == videoDepth;
    if (!fits) {
        // Released explicitly, because the player or the image may still share the old texture.
        if (texture_) texture_->Release();
        texture_ = platform::RenderTexture::New(videoSize.x, videoSize.y, videoDepth);
    } else if (!texture_->IsCreated()) {
        // A texture of the right size can exist without its GPU storage; it is created again
        // instead of being replaced.
        texture_->Create();
    }
    player->clip = videoClip;
    player->targetTexture = texture_;
    if (!videoImage) return false;
    videoImage->texture = texture_;
    return true;
}

platform::Routine TutorialModule_VideoPanel::ActiveTheModuleEnum() {
    if (!Init()) co_return;
    const auto& children = Object().Children();
    if (children.size() < 2) co_return;
    children[1]->SetActive(true);
    float t = 0;
    // With a delay of 5 the bar stands at 0.25 after 1.25 seconds. A delay of 0 skips the loop, so
    // there is no division by zero and the button appears at once.
    while (t < buttonActivationDelay) {
        t += DeltaTime();
        if (!timeBar) co_return;
        timeBar->SetFillAmount(t / buttonActivationDelay);
        co_await platform::EndOfFrame();
    }
    if (!okButton) co_return;
    okButton->SetActive(true);
    // A default record has every preset off and Speed at 0.5; only the pulse is switched on below.
    buttonTween_ = TweenData{};
    buttonTween_.Obj = okButton;
    buttonTween_.scale = true;
    buttonTween_.TweenAnimation(*this);
}

void TutorialModule_VideoPanel::OnDestroy() {
    if (texture_) texture_->Release();
    texture_.reset();
}

}  // namespace dockyard
