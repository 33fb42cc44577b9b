// The video panel's countdown, its OK button and the render texture it draws the video into.
#include <gtest/gtest.h>

#include <string>

#include "ModuleFixture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace {

using dockyard::TutorialModule_VideoPanel;
using moduletest::Comp;
using moduletest::Json;
using moduletest::Rect;
using moduletest::Ui;

class VideoPanelTest : public moduletest::ModuleFixture {
protected:
    // A switched-off panel: a video player, a first child, the shown part as its second child
    // (the raw image, the bar, and the OK button authored inactive).
    TutorialModule_VideoPanel& Make(float delay, platform::Vec2i size = {1080, 1920}) {
        EXPECT_TRUE(Build({moduletest::Canvas({Ui(
            "Video", moduletest::Stretched(),
            {Comp("VideoPlayer"),
             Comp("TutorialModule_VideoPanel", {{"buttonActivationDelay", delay},
                                                {"videoSize", {size.x, size.y}},
                                                {"videoImage", tutorialtest::Ref("Screen")},
                                                {"timeBar", tutorialtest::Ref("Bar")},
                                                {"okButton", tutorialtest::Ref("OK")}})},
            {Ui("Backdrop", moduletest::Stretched(), {Comp("Image")}),
             Ui("Shown", moduletest::Stretched(), {},
                {Ui("Screen", Rect({0, 200}, {540, 960}), {Comp("RawImage")}),
                 Ui("Bar", Rect({0, -400}, {540, 20}), {Comp("Image", {{"fillAmount", 0}})}),
                 Ui("OK", Rect({0, -600}, {300, 120}), {Comp("Image"), Comp("Button")}, {}, false)},
                false)},
            false)})}));
        Frames(1);
        return Get<TutorialModule_VideoPanel>("Video");
    }
    float Bar() { return Get<platform::Image>("Bar").FillAmount(); }
    bool ButtonShown() { return Named("OK").ActiveSelf(); }
};

// At 60 frames per second the default 5 s bar passes 0.2 after one second and reaches 1 on the
// step where t passes 5; the button shows on the step after, and pulses from then on.
TEST_F(VideoPanelTest, TheBarFillsForTheDelayAndThenTheButtonShowsAndPulses) {
    TutorialModule_VideoPanel& panel = Make(5);
    panel.Object().SetActive(true);
    EXPECT_TRUE(Named("Shown").ActiveSelf());
    EXPECT_NEAR(Bar(), 1.0f / 300, 1e-6f);
    Frames(59);  // 60 steps
    EXPECT_NEAR(Bar(), 0.2f, 1e-4f);
    EXPECT_FALSE(ButtonShown());
    const int full = FramesUntil([&] { return Bar() >= 1; });
    EXPECT_EQ(60 + full, 300);
    EXPECT_FALSE(ButtonShown());
    Frames(1);
    EXPECT_TRUE(ButtonShown());
    const float rest = Named("OK").LocalScale().x;
    Frames(30);
    EXPECT_LT(Named("OK").LocalScale().x, rest) << "the pulse shrinks it first";
}

// With no delay the bar is never set and the button shows and pulses in the first step.
TEST_F(VideoPanelTest, WithADelayOfZeroTheButtonShowsAtOnce) {
    TutorialModule_VideoPanel& panel = Make(0);
    panel.Object().SetActive(true);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(Bar(), 0);
    Frames(30);
    EXPECT_LT(Named("OK").LocalScale().x, 1);
}

// The player and the raw image share one render texture of the authored size and depth. A
// later activation reuses it instead of adding another 8 MB; it counts again from 0 and the
// button, left on, stays shown. The texture goes with the module.
TEST_F(VideoPanelTest, ActivationsShareOneRenderTextureReleasedWithTheModule) {
    const int before = platform::RenderTexture::CreatedCount();
    TutorialModule_VideoPanel& panel = Make(1);
    const platform::RenderTexture* first = nullptr;
    for (int showing = 0; showing < 4; ++showing) {
        panel.Object().SetActive(true);
        if (!first) first = panel.VideoTexture().get();
        Frames(70);
        panel.Object().SetActive(false);
    }
    const auto& texture = panel.VideoTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture.get(), first);
    EXPECT_EQ(texture->width, 1080);
    EXPECT_EQ(texture->height, 1920);
    EXPECT_EQ(texture->Depth(), 24);
    EXPECT_EQ(platform::RenderTexture::CreatedCount(), before + 1);
    EXPECT_EQ(platform::RenderTexture::CreatedBytes(), 1080u * 1920 * 4);
    EXPECT_EQ(Get<platform::VideoPlayer>("Video").targetTexture, texture);
    EXPECT_EQ(Get<platform::RawImage>("Screen").texture, texture);

    panel.Object().SetActive(true);
    EXPECT_TRUE(ButtonShown());
    EXPECT_NEAR(Bar(), 1.0f / 60, 1e-6f);

    GetScene().Clear();
    EXPECT_EQ(platform::RenderTexture::CreatedCount(), before);
}

// A new size makes a new texture and gives the old one's memory back.
TEST_F(VideoPanelTest, ANewSizeReplacesTheTexture) {
    const int before = platform::RenderTexture::CreatedCount();
    TutorialModule_VideoPanel& panel = Make(1, {64, 32});
    panel.Object().SetActive(true);
    panel.Object().SetActive(false);
    panel.videoSize = {32, 64};
    panel.Object().SetActive(true);
    EXPECT_EQ(platform::RenderTexture::CreatedCount(), before + 1);
    EXPECT_EQ(panel.VideoTexture()->width, 32);
}

TEST_F(VideoPanelTest, WithoutAPlayerNothingIsShown) {
    TutorialModule_VideoPanel& panel = Make(1);
    GetScene().Destroy(Get<platform::VideoPlayer>("Video"));
    Frames(1);
    panel.Object().SetActive(true);
    Frames(120);
    EXPECT_FALSE(Named("Shown").ActiveSelf());
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(panel.VideoTexture());
}

}  // namespace
