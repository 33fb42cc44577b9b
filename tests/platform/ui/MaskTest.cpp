// Presses under masks: what a mask hides cannot be pressed there, so a darkening fill under
// an inverted mask lets a press in the hole through to the button beneath.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace platform;

class MaskTest : public ::testing::Test {
protected:
    MaskTest() {
        Log::SetStderr(false);
        RegisterUiComponents();
        engine.GetClock().UseFixedStep(1.0 / 60);
        canvas = &engine.GetScene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~MaskTest() override { Log::SetStderr(true); }

    // A centred element of `size` at `position` (canvas units from the centre).
    Image& Element(SceneObject& parent, std::string name, Vec2 size, Vec2 position = {}) {
        SceneObject& o = engine.GetScene().CreateObject(std::move(name), &parent);
        auto* rt = o.AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return *o.AddComponent<Image>();
    }
    Graphic* Top(Vec2 screen) {
        engine.Step(1.0 / 60);
        return Canvas::RaycastTopmost(engine.GetScene(), screen);
    }

    LogCapture log;
    Engine engine;
    SceneObject* canvas = nullptr;
};

TEST_F(MaskTest, AnInvertedMaskLetsPressesInItsHolePassTheFill) {
    Image& button = Element(*canvas, "Button", {200, 100}, {0, -300});
    Image& hole = Element(*canvas, "Hole", {220, 120}, {0, -300});
    Mask* mask = hole.Object().AddComponent<Mask>();
    mask->inverted = true;
    mask->showMaskGraphic = false;
    Image& fill = Element(hole.Object(), "Fill", {5000, 5000});
    fill.color = {0, 0, 0, 0.7f};

    const Vec2 inHole{540, 960 - 300}, outside{540, 1500}, besideHole{540 + 150, 660};
    EXPECT_EQ(Top(inHole), &button);
    EXPECT_EQ(Top(outside), &fill);
    EXPECT_EQ(Top(besideHole), &fill);

    // The hole's own image, shown, is a raycast target as any other.
    mask->showMaskGraphic = true;
    EXPECT_EQ(Top(inHole), &hole);
    mask->showMaskGraphic = false;
    // Without masking (mask disabled) the fill covers the button too.
    mask->SetEnabled(false);
    EXPECT_EQ(Top(inHole), &fill);
}

TEST_F(MaskTest, AMaskKeepsItsGraphicsPressableOnlyInsideIt) {
    Image& back = Element(*canvas, "Back", {1080, 1920});
    Image& window = Element(*canvas, "Window", {200, 200});
    window.Object().AddComponent<Mask>();
    Image& content = Element(window.Object(), "Content", {1000, 200});
    EXPECT_EQ(Top({540, 960}), &content);
    EXPECT_EQ(Top({540 + 300, 960}), &back);  // content is there, hidden by the mask
    // Masks nest: a mask inside cuts further.
    content.Object().AddComponent<Mask>();
    Image& inner = Element(content.Object(), "Inner", {1000, 1000});
    EXPECT_EQ(Top({540 + 50, 960 + 50}), &inner);
    EXPECT_EQ(Top({540, 960 + 150}), &back);  // inside the content's width, outside both heights
}

}  // namespace
