// A canvas below other objects keeps its placement (the safe area's centre, unrotated, scaled
// by the factor) through every change it depends on, the frame after the change: its parents
// moved, scaled, turned or swapped, the screen or its insets resized, the reference height
// changed, or the canvas object itself moved. Its elements follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace platform;

// A small scene nested as Holder, Middle, Canvas, Corner, with Other standing apart. The pointers
// do not own their objects, which belong to the engine's scene and are valid only as long as this
// struct.
struct Nested {
    Engine engine;
    SceneObject* holder = nullptr;  // a plain object two levels above the canvas
    SceneObject* other = nullptr;   // another parent the canvas may move to
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    SceneObject* corner = nullptr;  // an element at the canvas's top-right corner

    Nested() {
        RegisterUiComponents();
        engine.GetClock().UseFixedStep(1.0 / 60);
        Scene& scene = engine.GetScene();
        holder = &scene.CreateObject("Holder");
        // The offset here and Middle's scale of 2 make the canvas's local and world placement
        // differ from the start, so a canvas that ignored its parents would fail even the Nothing
        // case.
        holder->SetLocalPosition({30, -20, 5});
        SceneObject& middle = scene.CreateObject("Middle", holder);
        middle.SetLocalScale({2, 2, 2});
        other = &scene.CreateObject("Other");
        other->SetLocalPosition({-400, 100, 0});
        other->SetLocalScale({3, 3, 3});
        canvasObject = &scene.CreateObject("Canvas", &middle);
        canvas = canvasObject->AddComponent<Canvas>();
        corner = &scene.CreateObject("Corner", canvasObject);
        auto* rt = corner->AddComponent<RectTransform>();
        // Anchors and pivot all at (1, 1) put the element's own position on the canvas's top-right
        // corner, whatever its size.
        rt->SetAnchors({1, 1}, {1, 1});
        rt->SetPivot({1, 1});
        rt->SetSizeDelta({10, 10});
    }
};

struct Change {
    const char* name;
    std::function<void(Nested&)> apply;
};

class CanvasPlacementTest : public ::testing::TestWithParam<Change> {};

TEST_P(CanvasPlacementTest, TheCanvasIsPlacedAgainTheFrameAfter) {
    Nested n;
    // Lets the first placement settle, so that the single step after the change is the only one
    // that can correct it.
    for (int i = 0; i < 3; ++i) n.engine.Step(1.0 / 60);
    GetParam().apply(n);
    n.engine.Step(1.0 / 60);

    // Read after the step, so a resized screen or new insets are compared with the new area, not
    // the old one.
    const RectF area = Canvas::SafeAreaOf(*n.canvasObject);
    const float factor = n.canvas->ScaleFactor();
    const Vec3 at = n.canvasObject->Position();
    EXPECT_NEAR(at.x, area.min.x + area.size.x * 0.5f, 1e-2f);
    EXPECT_NEAR(at.y, area.min.y + area.size.y * 0.5f, 1e-2f);
    // The world scale must equal the factor, so the canvas has to cancel its parents' scale: half
    // the factor locally below Middle's 2, or the whole factor once the holder is at 0.5, since
    // 0.5 times 2 is 1.
    const Vec3 scale = n.canvasObject->LossyScale();
    EXPECT_NEAR(scale.x, factor, 1e-4f);
    EXPECT_NEAR(scale.y, factor, 1e-4f);
    // One component of each unit vector is enough: a leftover turn of 30 degrees would give about
    // 0.866 instead of 1.
    const Vec3 up = n.canvasObject->Up(), right = n.canvasObject->Right();
    EXPECT_NEAR(up.y, 1, 1e-4f) << "unrotated";
    EXPECT_NEAR(right.x, 1, 1e-4f) << "unrotated";
    const Vec3 corner = n.corner->Position();
    EXPECT_NEAR(corner.x, area.min.x + area.size.x, 1e-2f) << "the element follows";
    EXPECT_NEAR(corner.y, area.min.y + area.size.y, 1e-2f) << "the element follows";
}

// Each change runs on a scene of its own. The names become part of the test names, so they may
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Changes, CanvasPlacementTest,
    ::testing::Values(
        Change{"Nothing", [](Nested&) {}},
        Change{"ParentMoved",
               [](Nested& n) {
                   n.holder->SetLocalPosition({250, 90, -4});
               }},
        Change{"ParentScaled",
               [](Nested& n) {
                   n.holder->SetLocalScale({0.5f, 0.5f, 0.5f});
               }},
        Change{"ParentTurned",
               [](Nested& n) {
                   n.holder->SetLocalRotation(Quat::Euler({0, 0, 30}));
               }},
        Change{"NewParent", [](Nested& n) { n.canvasObject->SetParent(n.other, true); }},
        Change{"Unparented", [](Nested& n) { n.canvasObject->SetParent(nullptr, true); }},
        Change{"ScreenResized",
               [](Nested& n) {
                   n.engine.Screen() = {1600, 900};
               }},
        Change{"Insets",
               [](Nested& n) {
                   // Four unequal insets move the safe area's centre away from the screen's as
                   // well as shrinking the area.
                   n.engine.SafeInsets() = {40, 10, 120, 60};
               }},
        Change{"ReferenceHeight",
               [](Nested& n) {
                   n.canvas->referenceResolution = {1080, 960};
               }},
        Change{"CanvasMoved",
               [](Nested& n) {
                   // Overwrites the placement the canvas gave itself while its parents, screen and
                   // insets stay the same, so watching only those would miss it.
                   n.canvasObject->SetPosition({0, 0, 0});
                   n.canvasObject->SetLocalScale({1, 1, 1});
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
