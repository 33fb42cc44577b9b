// The stencil steps the draw-list pass gives masks: each shape counts up before its graphics
// and down after them, nested masks one level further, and nothing outside a mask is tested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace platform;
using Stencil = UiItem::Stencil;

class DrawListMaskTest : public ::testing::Test {
protected:
    DrawListMaskTest() {
        Log::SetStderr(false);
        engine.GetClock().UseFixedStep(1.0 / 60);
        canvas = &engine.GetScene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~DrawListMaskTest() override { Log::SetStderr(true); }

    Image& Element(SceneObject& parent, float width) {
        SceneObject& o = engine.GetScene().CreateObject("E", &parent);
        o.AddComponent<RectTransform>()->SetSizeDelta({width, 100});
        return *o.AddComponent<Image>();
    }
    struct Step {
        float width;  // tells the elements apart
        Stencil stencil;
        int ref;
        bool color;
        friend bool operator==(const Step&, const Step&) = default;
    };
    std::vector<Step> Steps() {
        engine.Step(1.0 / 60);
        DrawList list;
        BuildDrawList(engine.GetScene(), {1080, 1920}, {}, list);
        std::vector<Step> out;
        for (const UiItem& i : list.ui)
            out.push_back({i.rect.size.x, i.stencil, i.stencilRef, i.colorWrite});
        return out;
    }

    LogCapture log;
    Engine engine;
    SceneObject* canvas = nullptr;
};

TEST_F(DrawListMaskTest, NestedMasksCountUpAndDownAroundTheirGraphics) {
    Image& outer = Element(*canvas, 10);
    outer.Object().AddComponent<Mask>()->showMaskGraphic = false;
    Image& inner = Element(outer.Object(), 20);
    inner.Object().AddComponent<Mask>();
    Element(inner.Object(), 30);
    Element(outer.Object(), 40);  // under the outer mask only
    Element(*canvas, 50);         // after both
    std::vector<Step> want = {
        {10, Stencil::Push, 0, false}, {20, Stencil::Push, 1, true}, {30, Stencil::Test, 2, true},
        {20, Stencil::Pop, 1, false},  {40, Stencil::Test, 1, true}, {10, Stencil::Pop, 0, false},
        {50, Stencil::None, 0, true},
    };
    EXPECT_EQ(Steps(), want);
}

TEST_F(DrawListMaskTest, AnInvertedMasksGraphicsDrawWhereItsShapeIsNot) {
    Image& hole = Element(*canvas, 10);
    hole.color.a = 0;  // a see-through shape still cuts
    auto* mask = hole.Object().AddComponent<Mask>();
    mask->inverted = true;
    Element(hole.Object(), 20);
    std::vector<Step> want = {
        {10, Stencil::Push, 0, false}, {20, Stencil::Test, 0, true}, {10, Stencil::Pop, 0, false}};
    EXPECT_EQ(Steps(), want);
    // A disabled mask masks nothing, and its image is an image again (hidden by its alpha).
    mask->SetEnabled(false);
    std::vector<Step> plain = {{20, Stencil::None, 0, true}};
    EXPECT_EQ(Steps(), plain);
}

}  // namespace
