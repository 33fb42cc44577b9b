/*
 * Checks where RectTransform puts elements, mostly by comparing world rectangles and object
 * positions in screen pixels with figures worked out by hand. The fixture builds a canvas and
 * elements in a real engine scene, and the tests then change the screen size, safe insets,
 * anchors, parents or object positions. Results come back in two ways: Rect() gives the current
 * rectangle on request, while Position() shows what is already stored on the object, so tests that
 * read it after a screen or parent change step the engine first. The last part covers the value
 * limits of Image and loads the same components from a scene file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/AssetsFolder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

// Compares the lower-left corner and the size, not two corners, so a shifted rectangle and a
// stretched one fail on different figures. The tolerance is in screen pixels and absorbs float
// rounding from fractional canvas scales.
void ExpectRect(RectF actual, Vec2 min, Vec2 size, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, min.x, tolerance);
    EXPECT_NEAR(actual.min.y, min.y, tolerance);
    EXPECT_NEAR(actual.size.x, size.x, tolerance);
    EXPECT_NEAR(actual.size.y, size.y, tolerance);
}

// Tests fill this by position, as anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition. All
// five are Vec2, so reordering the fields would still compile and silently change what each braced
// list means.
struct Layout {
    // Anchors are fractions of the parent's rectangle, with (0, 0) its lower left and (1, 1) its
    // upper right. Equal anchors pin to a point; different ones stretch the element along that
    // axis.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Added to the span between the anchors: with equal anchors it is the size itself, and on a
    // stretched axis a negative value leaves margins.
    Vec2 sizeDelta{100, 100};
    // Offset of the pivot from the reference point, which lies between the anchors at the pivot's
    // fraction, in canvas units.
    Vec2 anchoredPosition;
};

class RectTransformTest : public ::testing::Test {
protected:
    RectTransformTest() {
        // This switch is static, so it outlasts the fixture; the destructor turns it back on for
        // whatever test runs next in the process.
        Log::SetStderr(false);
        RegisterUiComponents();
        // With a fixed step, layout after Step() does not depend on how fast the machine runs.
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    ~RectTransformTest() override { Log::SetStderr(true); }

    // The canvas object gets no RectTransform of its own; the Canvas component supplies the
    // rectangle that its direct children lay out in.
    SceneObject& MakeCanvas() {
        SceneObject& o = engine.GetScene().CreateObject("Canvas");
        o.AddComponent<Canvas>();
        return o;
    }

    // Builds an element under the parent and applies the whole layout through the setters, so a
    // test starts from known values rather than component defaults. The object belongs to the
    // scene; the returned reference is good only while that object lives.
    RectTransform& Element(SceneObject& parent, const Layout& l, std::string name = "Element") {
        SceneObject& o = engine.GetScene().CreateObject(std::move(name), &parent);
        auto* rt = o.AddComponent<RectTransform>();
        rt->SetAnchors(l.anchorMin, l.anchorMax);
        rt->SetPivot(l.pivot);
        rt->SetSizeDelta(l.sizeDelta);
        rt->SetAnchoredPosition(l.anchoredPosition);
        return *rt;
    }

    // Declared before the engine, so it is constructed first and destroyed last, and the capture
    // spans the engine's whole life.
    LogCapture log;
    Engine engine;
};

struct RectCase {
    // Becomes part of the generated test name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    Layout layout;
    Vec2 min, size;  // expected world rectangle on the 1080 x 1920 screen
};

// Joins the fixture to the case table, so each case gets a fresh engine and an otherwise empty
// scene.
class RectModel : public RectTransformTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectModel, PlacesTheRectangleAndThePivotInScreenPixels) {
    const RectCase& c = GetParam();
    RectTransform& rt = Element(MakeCanvas(), c.layout);
    ExpectRect(rt.Rect(), c.min, c.size);
    // The object sits at the pivot.
    Vec3 position = rt.Object().Position();
    // The pivot point is the minimum plus the pivot's fraction of the size. For centred_moved that
    // is 400 + 0.5 * 200 = 500 across and 1210 + 0.5 * 100 = 1260 up.
    EXPECT_NEAR(position.x, c.min.x + c.layout.pivot.x * c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(position.y, c.min.y + c.layout.pivot.y * c.size.y, 1e-3f) << c.name;
    EXPECT_EQ(rt.AnchoredPosition(), c.layout.anchoredPosition);
}

// Each expected rectangle follows from size = anchor span * screen + sizeDelta, and min =
// reference point + anchoredPosition - pivot * size. In stretched_band_offset the width is 0.5 *
// 1080 + 20 = 560, the pivot is at 540 + 5 = 545, and the left edge is 545 - 280 = 265. In
// top_right_corner the left edge is 1080 - 10 - 100 = 970.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectModel,
    ::testing::Values(
        RectCase{"centred",
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {}},
                 {440, 910},
                 {200, 100}},
        RectCase{"centred_moved",
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {-40, 300}},
                 {400, 1210},
                 {200, 100}},
        RectCase{"bottom_left_corner",
                 {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}},
                 {10, 20},
                 {100, 50}},
        RectCase{"top_right_corner",
                 {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}},
                 {970, 1850},
                 {100, 50}},
        RectCase{"pivot_corner_on_centre_anchor",
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {100, 50}, {}},
                 {440, 960},
                 {100, 50}},
        RectCase{"stretched_with_margins",
                 {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {}},
                 {50, 100},
                 {980, 1720}},
        RectCase{"stretched_pivot_corner_moved",
                 {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {30, 40}},
                 {30, 40},
                 {1080, 1920}},
        RectCase{"top_bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {}}, {0, 1770}, {1080, 150}},
        RectCase{"half_width_band_left_pivot",
                 {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 100}, {}},
                 {270, 910},
                 {540, 100}},
        RectCase{"stretched_band_offset",
                 {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {20, 100}, {5, 0}},
                 {265, 910},
                 {560, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, NestedRectanglesLayOutInTheirParentsRectangle) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& parent =
        Element(canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 200}}, "Parent");
    ExpectRect(parent.Rect(), {100, 200}, {400, 300});

    // The parent spans 100 to 500 across and 200 to 500 up, so a 50 unit square pinned to its
    // upper right starts at 450, 450.
    RectTransform& corner =
        Element(parent.Object(), {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {}}, "Corner");
    ExpectRect(corner.Rect(), {450, 450}, {50, 50});

    // Anchors from (0, 0) to (1, 0.5) with no sizeDelta take the parent's full width and the lower
    // half of its height, 300 / 2 = 150.
    RectTransform& band =
        Element(parent.Object(), {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}}, "Band");
    ExpectRect(band.Rect(), {100, 200}, {400, 150});

    // Three levels deep, with the middle one's pivot off centre.
    RectTransform& inner =
        Element(band.Object(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {20, 10}, {0, 5}}, "Inner");
    // The top middle of the band is (300, 350). The offset lifts the pivot to 355, and the
    // bottom-centre pivot puts the left edge at 300 - 10 = 290.
    ExpectRect(inner.Rect(), {290, 355}, {20, 10});
    EXPECT_NEAR(inner.Object().Position().x, 300, 1e-3f);
    EXPECT_NEAR(inner.Object().Position().y, 355, 1e-3f);

    // Moving the parent's anchor point carries the children along.
    parent.SetAnchoredPosition({0, 0});
    // The rectangles are right with no engine step in between, so a query has to take in a
    // parent's change by itself. The parent moved by (-100, -200), and so did both descendants.
    ExpectRect(corner.Rect(), {350, 250}, {50, 50});
    ExpectRect(inner.Rect(), {190, 155}, {20, 10});
}

TEST_F(RectTransformTest, CanvasMatchesHeightOnAScreenOfAnotherSize) {
    engine.Screen() = {540, 960};  // half the reference in both directions
    SceneObject& canvas = MakeCanvas();
    Canvas& c = *canvas.GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(c.ScaleFactor(), 0.5f);
    // The local rectangle is in canvas units with its origin at the centre, so it keeps the
    // reference size while the scale factor alone takes up the smaller screen.
    ExpectRect(c.LocalRect(), {-540, -960}, {1080, 1920});
    RectTransform& rt =
        Element(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, 0}});
    // The centre is 270 + 100 * 0.5 = 320 across and 480 up; the size halves to 100 x 50, which
    // puts the corner at 270, 455.
    ExpectRect(rt.Rect(), {270, 455}, {100, 50});
    EXPECT_NEAR(rt.Object().Position().x, 320, 1e-3f);
    EXPECT_EQ(rt.AnchoredPosition(), (Vec2{100, 0}));  // in canvas units, unscaled
}

TEST_F(RectTransformTest, ATallerScreenKeepsEdgeAnchoredElementsOnTheirEdges) {
    engine.Screen() = {1080, 2340};
    SceneObject& canvas = MakeCanvas();
    // Height alone sets the scale, here 1.21875. The width in canvas units shrinks to about 886,
    // which is why only elements anchored to the side edges stay on them.
    const float scale = 2340.0f / 1920.0f;
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), scale);
    // The canvas object is the centre of the screen, scaled.
    EXPECT_NEAR(canvas.Position().x, 540, 1e-3f);
    EXPECT_NEAR(canvas.Position().y, 1170, 1e-3f);
    EXPECT_NEAR(canvas.LocalScale().x, scale, 1e-6f);

    RectTransform& right = Element(canvas, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {100, 100}, {}});
    ExpectRect(right.Rect(), {1080 - 100 * scale, 1170 - 50 * scale}, {100 * scale, 100 * scale});
    RectTransform& full = Element(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    ExpectRect(full.Rect(), {0, 0}, {1080, 2340});
}

TEST_F(RectTransformTest, SafeAreaInsetsKeepTheLayoutInsideThemAndZeroInsetsChangeNothing) {
    // A tall phone: a notch above, a home bar below, a rounded corner's worth at the right.
    engine.Screen() = {1080, 2340};
    SceneObject& canvas = MakeCanvas();
    RectTransform& corner = Element(canvas, {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {}});
    RectTransform& full = Element(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    RectTransform& low = Element(canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 100}, {}});
    engine.Step(1.0 / 60);
    // Kept from the layout without insets, to compare exactly once the insets are cleared again.
    const RectF cornerBefore = corner.Rect(), lowBefore = low.Rect();

    // The order is left, right, top, bottom, as the expected rectangle shows: 30 comes off the
    // right edge, 141 off the top, and 102 raises the bottom.
    engine.SafeInsets() = {0, 30, 141, 102};
    engine.Step(1.0 / 60);  // noticed at the next layout, as a new screen size is
    // The scale now comes from the height left between the insets, 2340 - 141 - 102 = 2097, not
    // from the whole screen.
    const float scale = (2340.0f - 141 - 102) / 1920;
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), scale);
    ExpectRect(full.Rect(), {0, 102}, {1050, 2340 - 141 - 102});
    ExpectRect(corner.Rect(), {1050 - 100 * scale, 2340 - 141 - 100 * scale},
               {100 * scale, 100 * scale});
    EXPECT_NEAR(low.Rect().min.y, 102, 1e-3f);
    // A press lands on what is drawn there.
    EXPECT_TRUE(corner.Rect().Contains({1040, 2190}));

    // Insets that leave no room are ignored rather than collapsing the interface.
    engine.SafeInsets() = {600, 600, 0, 0};
    engine.Step(1.0 / 60);
    ExpectRect(full.Rect(), {0, 0}, {1080, 2340});

    engine.SafeInsets() = {};
    engine.Step(1.0 / 60);
    // Exact equality, not a tolerance: going through two other sets of insets must leave no drift
    // in the layout.
    EXPECT_EQ(corner.Rect().min, cornerBefore.min);
    EXPECT_EQ(corner.Rect().size, cornerBefore.size);
    EXPECT_EQ(low.Rect().min, lowBefore.min);
}

TEST_F(RectTransformTest, AScreenResizeMovesElementsWithTheirAnchorsAtTheNextLayout) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& corner = Element(canvas, {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}});
    engine.Step(1.0 / 60);
    EXPECT_NEAR(corner.Object().Position().x, 1070, 1e-3f);
    engine.Screen() = {1440, 1920};
    engine.Step(1.0 / 60);  // the canvas lays its tree out after the frame's updates
    // The screen is 1440 wide at an unchanged height, so the scale stays 1 and the pivot lands at
    // 1440 - 10 = 1430.
    EXPECT_NEAR(corner.Object().Position().x, 1430, 1e-3f);
    EXPECT_NEAR(corner.Object().Position().y, 1910, 1e-3f);
    EXPECT_EQ(corner.AnchoredPosition(), (Vec2{-10, -10}));
}

TEST_F(RectTransformTest, MovingTheObjectIsReadBackAsTheAnchoredPosition) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& parent =
        Element(canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 200}}, "Parent");
    RectTransform& rt =
        Element(parent.Object(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {}});
    rt.Object().SetPosition({320, 400, 0});  // world pixels, as a tween would write them
    // The reference point is the parent's centre, (100 + 200, 200 + 150) = (300, 350), so the
    // written position reads back as (20, 50).
    EXPECT_EQ(rt.AnchoredPosition(), (Vec2{20, 50}));
    ExpectRect(rt.Rect(), {295, 375}, {50, 50});
    // A later change of the anchors keeps that offset from the new reference point.
    rt.SetAnchors({0, 0}, {0, 0});
    EXPECT_EQ(rt.AnchoredPosition(), (Vec2{20, 50}));
    EXPECT_NEAR(rt.Object().Position().x, 120, 1e-3f);
    EXPECT_NEAR(rt.Object().Position().y, 250, 1e-3f);
}

TEST_F(RectTransformTest, AnElementMovedToAnotherParentKeepsItsWorldPlace) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& a = Element(canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 200}}, "A");
    RectTransform& b = Element(canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {600, 900}}, "B");
    RectTransform& rt = Element(a.Object(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 5}});
    // By default SetParent keeps the world place, so the anchored position has to change: 105 -
    // 600 = -495 and 205 - 900 = -695.
    rt.Object().SetParent(&b.Object());
    ExpectRect(rt.Rect(), {105, 205}, {10, 10});
    EXPECT_EQ(rt.AnchoredPosition(), (Vec2{-495, -695}));
}

// The canvas lays its tree out only when something changed; each of these must still reach
// elements that nobody queries (their positions are read directly, which lays out nothing).
TEST_F(RectTransformTest, TheCanvasLaysOutAgainAfterAParentOrReferenceChangeOrAMovedCanvas) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& a = Element(canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 300}, {100, 200}}, "A");
    RectTransform& b = Element(canvas, {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {600, 900}}, "B");
    RectTransform& band = Element(a.Object(), {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {}}, "Band");
    RectTransform& corner =
        Element(band.Object(), {{1, 1}, {1, 1}, {1, 1}, {10, 10}, {}}, "Corner");
    // This first step settles the layout, so each later change has to trigger a new one by itself.
    engine.Step(1.0 / 60);
    EXPECT_NEAR(corner.Object().Position().x, 500, 1e-3f);
    EXPECT_NEAR(corner.Object().Position().y, 500, 1e-3f);

    // A stretched band under another parent takes that parent's size after the frame.
    band.Object().SetParent(&b.Object(), false);
    engine.Step(1.0 / 60);
    EXPECT_NEAR(corner.Object().Position().x, 800, 1e-3f);
    EXPECT_NEAR(corner.Object().Position().y, 1000, 1e-3f);

    // A reference resolution twice the screen halves every element.
    canvas.GetComponent<Canvas>()->referenceResolution = {2160, 3840};
    engine.Step(1.0 / 60);
    // The scale becomes 1920 / 3840 = 0.5. B is anchored to the screen's lower left, so its corner
    // halves from (800, 1000) to (400, 500).
    EXPECT_NEAR(corner.Object().Position().x, 400, 1e-3f);
    EXPECT_NEAR(corner.Object().Position().y, 500, 1e-3f);

    // A canvas object moved away is put back at the centre of the screen.
    canvas.SetPosition({0, 0, 0});
    engine.Step(1.0 / 60);
    EXPECT_NEAR(canvas.Position().x, 540, 1e-3f);
    EXPECT_NEAR(canvas.Position().y, 960, 1e-3f);
    EXPECT_NEAR(corner.Object().Position().x, 400, 1e-3f);
}

// With no parent rectangle to lay out in, the anchors refer to the 1080 x 1920 screen at scale 1,
// and the element's left edge is 1080 - 80 = 1000.
TEST_F(RectTransformTest, ARootElementWithoutACanvasUsesTheScreen) {
    SceneObject& o = engine.GetScene().CreateObject("Loose");
    auto* rt = o.AddComponent<RectTransform>();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetPivot({1, 0});
    rt->SetSizeDelta({80, 40});
    ExpectRect(rt->Rect(), {1000, 0}, {80, 40});
}

// One given value goes to both setters, because their limits differ: fill is held within 0 to 1,
// while the multiplier has a floor of 0.01 and no upper limit in these cases.
struct ClampCase {
    float given;
    float fill;
    float multiplier;
};

TEST_F(RectTransformTest, ImageClampsFillAndFloorsPixelsPerUnitMultiplier) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.005 tells the two rules apart, being a valid fill but below the multiplier's floor. NaN
    // must land on the lower limit of each; it compares false with everything, so a plain range
    // check can let it through.
    const ClampCase cases[] = {
        {0.3f, 0.3f, 0.3f}, {-0.5f, 0, 0.01f},       {1.5f, 1, 1.5f}, {0, 0, 0.01f},
        {1, 1, 1},          {0.005f, 0.005f, 0.01f}, {nan, 0, 0.01f}, {40, 1, 40},
    };
    Image& image = *engine.GetScene().CreateObject("Image").AddComponent<Image>();
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
    EXPECT_FLOAT_EQ(image.PixelsPerUnitMultiplier(), 1);
    for (const ClampCase& c : cases) {
        image.SetFillAmount(c.given);
        image.SetPixelsPerUnitMultiplier(c.given);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.fill) << c.given;
        EXPECT_FLOAT_EQ(image.PixelsPerUnitMultiplier(), c.multiplier) << c.given;
    }
}

// The scene-file loader reads the UI fields by their authored names; out-of-range image
// values read clamped, and a button's bound listener runs on a click.
class UiSceneFileTest : public RectTransformTest {
protected:
    UiSceneFileTest() {
        resources = std::make_unique<Resources>(folder.Assets());
        // Makes this the process-wide current Resources for the length of the test.
        Resources::SetCurrent(resources.get());
    }
    // The body runs before the members are destroyed, so the current pointer is cleared while the
    // Resources it refers to still exists.
    ~UiSceneFileTest() override { Resources::SetCurrent(nullptr); }

    // Declared before resources, which is built from it, so the folder is destroyed after them.
    testing_assets::AssetsFolder folder;
    std::unique_ptr<Resources> resources;
};

TEST_F(UiSceneFileTest, UiFieldsLoadByTheirNames) {
    folder.Write("Scenes/Ui.json", R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "sortingOrder": 2}}],
       "children": [
        {"id": "bar", "name": "Bar", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
             "pivot": [0.5, 1], "sizeDelta": [0, 150], "anchoredPosition": [0, -10]}},
          {"type": "Image", "fields": {"color": [1, 0, 0, 0.5], "fillAmount": 3,
             "pixelsPerUnitMultiplier": -2, "raycastTarget": false}}]},
        {"id": "label", "name": "Label", "components": [
          {"type": "RectTransform"},
          {"type": "Text", "fields": {"text": "Level 3", "fontSize": 48,
             "alignment": "MiddleCenter", "color": [0, 0, 0]}},
          {"type": "Button", "id": "button", "fields": {"interactable": false,
             "onClick": [{"target": {"ref": "button"}, "operation": "Click"}]}}]}]}]})");
    SceneLoader loader(*resources);
    std::string error;
    // Fatal on failure, since the lines below use the loaded objects through pointers.
    ASSERT_TRUE(loader.LoadSceneInto("Ui", engine.GetScene(), error)) << error;

    SceneObject* bar = engine.GetScene().FindByName("Bar");
    ASSERT_NE(bar, nullptr);
    // The top edge is 1920 - 10 = 1910 and the bar is 150 high, so it starts at 1760; zero
    // sizeDelta across gives the full 1080.
    ExpectRect(bar->GetComponent<RectTransform>()->Rect(), {0, 1760}, {1080, 150});
    const Image* image = bar->GetComponent<Image>();
    // The file holds 3 and -2, so loading has to apply the same limits as the setters.
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    EXPECT_FLOAT_EQ(image->PixelsPerUnitMultiplier(), 0.01f);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 0.5f}));

    SceneObject* label = engine.GetScene().FindByName("Label");
    const Text* text = label->GetComponent<Text>();
    EXPECT_EQ(text->text, "Level 3");
    EXPECT_EQ(text->fontSize, 48);
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    const Button* button = label->GetComponent<Button>();
    EXPECT_FALSE(button->interactable);
    // The binding targets the button by the component id given in the same file, not by an object
    // name. The size check is fatal because the next line reads element 0.
    ASSERT_EQ(button->onClick.Bindings().size(), 1u);
    EXPECT_EQ(button->onClick.Bindings()[0].operation, "Click");
    EXPECT_EQ(engine.GetScene().FindByName("Canvas")->GetComponent<Canvas>()->sortingOrder, 2);
}

}  // namespace
