/*
 * Builds small scenes and checks the flat draw list made from them: meshes, symbols, outlines,
 * particles, blob shadows, 3D texts and canvas elements. Each test fills the fixture's scene,
 * calls Build for a fresh list on a 1080 x 1920 screen, and reads the items by index, so the order
 * of creation matters. Tests that depend on layout or on ageing particles step the engine before
 * they build. Nothing is drawn; the matrices are checked by projecting points through them on the
 * CPU.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace {

using namespace platform;

// Each call makes its own material, so a colour changed on one mesh can't show up on another.
AssetRef<Material> MaterialOf(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// Where a world point lands on screen through the list's matrices, as GL would put it.
Vec2 ThroughList(const DrawList& list, Vec3 p) {
    // At takes the row first, then the column. The row for clip z is left out because only the
    // place on screen is wanted. After the division by w, -1 to 1 is mapped to 0 to the screen's
    // size: x / w = 0 on a 1080 wide screen gives 540.
    const Mat4& m = list.viewProjection;
    float x = m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3);
    float y = m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3);
    float w = m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3);
    return {(x / w + 1) * 0.5f * list.screen.x, (y / w + 1) * 0.5f * list.screen.y};
}

class DrawListTest : public ::testing::Test {
protected:
    DrawListTest() {
        Log::SetStderr(false);
        // A fixed step makes every frame the same length whatever the machine's speed, which the
        // particle ages below depend on.
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    ~DrawListTest() override { Log::SetStderr(true); }

    // The tag makes this the preferred main camera. The orthographic size is half the view's
    // height, so 9 shows 18 world units from bottom to top; the symbol sizes further down count on
    // that.
    Camera& AddCamera(Vec3 position, Vec3 euler, bool orthographic) {
        SceneObject& o = scene().CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.SetPosition(position);
        o.SetEulerAngles(euler);
        auto* c = o.AddComponent<Camera>();
        c->orthographic = orthographic;
        c->orthographicSize = 9;
        return *c;
    }
    // The position goes through SetPosition even when a parent is given; a test that wants an
    // offset in the parent's space sets the local position afterwards. The returned reference is
    // good only until the scene is cleared.
    MeshRenderer& AddMesh(const char* name, Vec3 position, Color color,
                          SceneObject* parent = nullptr) {
        SceneObject& o = scene().CreateObject(name, parent);
        o.SetPosition(position);
        auto* r = o.AddComponent<MeshRenderer>();
        r->material = MaterialOf(color);
        return *r;
    }
    DrawList Build(DrawOptions options = {}) {
        DrawList list;
        BuildDrawList(scene(), {1080, 1920}, options, list);
        return list;
    }
    Scene& scene() { return engine.GetScene(); }

    LogCapture log;
    Engine engine;
};

TEST_F(DrawListTest, ListsOnlyDrawnMeshesWithWorldTransformAndMaterialColour) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    SceneObject& parent = scene().CreateObject("Board");
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    MeshRenderer& shown = AddMesh("Shown", {0, 0, 0}, {1, 0, 0, 1}, &parent);
    shown.Object().SetLocalPosition({0.5f, 0, 0});
    // Four separate reasons to leave a mesh out: its own flag, a disabled component, an inactive
    // object and no mesh kind. Each is the only thing wrong with its object, so a check that goes
    // missing shows up as an extra item.
    AddMesh("Hidden", {}, {0, 1, 0, 1}).visible = false;
    AddMesh("Disabled", {}, {0, 1, 0, 1}).SetEnabled(false);
    AddMesh("Inactive", {}, {0, 1, 0, 1}).Object().SetActive(false);
    AddMesh("NoMesh", {}, {0, 1, 0, 1}).mesh = MeshKind::None;
    AddMesh("Sphere", {0, 0, 3}, {0, 0, 1, 1}).mesh = MeshKind::Sphere;

    DrawList list = Build();
    ASSERT_EQ(list.meshes.size(), 2u);
    const MeshItem& box = list.meshes[0];
    EXPECT_EQ(box.mesh, MeshKind::Box);
    EXPECT_EQ(box.color, (Color{1, 0, 0, 1}));
    Vec3 centre = box.model.TransformPoint({});
    EXPECT_NEAR(centre.x, 2, 1e-5f);  // 1 + 2 * 0.5
    // A vector ignores translation, so this sees only the parent's scale of 2.
    EXPECT_NEAR(box.model.TransformVector({1, 0, 0}).x, 2, 1e-5f);
    EXPECT_EQ(list.meshes[1].mesh, MeshKind::Sphere);
    EXPECT_TRUE(list.symbols.empty());
}

TEST_F(DrawListTest, MatricesProjectLikeTheCamera) {
    struct Case {
        Vec3 position, euler;
        bool orthographic;
    } cases[] = {
        {{0, 20, 0}, {90, 0, 0}, true},
        {{0, 12, -8}, {55, 0, 0}, false},
        {{3, 5, -10}, {10, 20, 5}, false},
    };
    for (const Case& c : cases) {
        // Without this the camera of the previous case would remain with the same tag, and the
        // list might be built from that one while the test compares with the new one.
        engine.GetScene().Clear();
        Camera& camera = AddCamera(c.position, c.euler, c.orthographic);
        DrawList list = Build();
        ASSERT_TRUE(list.hasCamera);
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{2, 1, 3}, Vec3{-4, 0, 1}}) {
            // The camera's own conversion is the reference, so picking with a ray and drawing
            // through the matrices have to agree on where a point is.
            Vec3 expected = camera.WorldToScreenPoint(p);
            Vec2 got = ThroughList(list, p);
            EXPECT_NEAR(got.x, expected.x, 0.05f) << c.orthographic << " " << p.x;
            EXPECT_NEAR(got.y, expected.y, 0.05f) << c.orthographic << " " << p.x;
        }
    }
}

TEST_F(DrawListTest, SymbolsOnlyWithTheOptionAndOnlyForMarkedMeshes) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    MeshRenderer& marked = AddMesh("Boat", {2, 0, 0}, {0.9f, 0.9f, 0.1f, 1});
    marked.symbol = 3;
    marked.Object().SetLocalScale({1, 0.5f, 3});
    AddMesh("Cell", {0, 0, 0}, {0.2f, 0.2f, 0.2f, 1});

    EXPECT_TRUE(Build().symbols.empty());
    DrawList list = Build({.colorBlindSymbols = true});
    ASSERT_EQ(list.symbols.size(), 1u);
    const SymbolItem& s = list.symbols[0];
    EXPECT_EQ(s.symbol, 3);
    // Over the boat, toward the camera, no wider than the boat's narrow side.
    EXPECT_NEAR(s.center.x, 2, 1e-4f);
    // The boat is 0.5 high and centred on y = 0, so its top is at 0.25 and the symbol has to lie
    // above that to be seen from the camera.
    EXPECT_GT(s.center.y, 0.25f);
    EXPECT_GT(s.size, 0.3f);
    EXPECT_LE(s.size, 1.0f);
    // Dark on a light colour.
    EXPECT_LT(s.color.r, 0.5f);
}

TEST_F(DrawListTest, CanvasElementsInDrawOrderWithFillAlphaAndTextSize) {
    SceneObject& canvasObject = scene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto* root = canvasObject.AddComponent<RectTransform>();
    // Anchors at opposite corners with no size delta stretch the root over the whole canvas, so
    // elements placed in it are centred on (540, 960).
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});

    auto addElement = [&](const char* name, SceneObject& parent, Vec2 size) -> SceneObject& {
        SceneObject& o = scene().CreateObject(name, &parent);
        o.AddComponent<RectTransform>()->SetSizeDelta(size);
        return o;
    };
    SceneObject& bar = addElement("Bar", canvasObject, {400, 100});
    auto* image = bar.AddComponent<Image>();
    image->SetFillAmount(0.25f);
    image->color = {1, 1, 1, 0.5f};
    // Covers the whole screen but has alpha 0, so it must add no item to the list.
    SceneObject& invisible = addElement("Blocker", canvasObject, {1080, 1920});
    invisible.AddComponent<Image>()->color = {0, 0, 0, 0};
    SceneObject& hidden = addElement("HiddenPanel", canvasObject, {100, 100});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    SceneObject& label = addElement("Label", bar, {400, 100});
    auto* text = label.AddComponent<Text>();
    text->text = "00:00";
    text->fontSize = 64;
    text->alignment = TextAlignment::MiddleCenter;
    engine.Step(1.0 / 60);

    DrawList list = Build();
    EXPECT_FALSE(list.hasCamera);
    // Only the bar and its label are left. The label is the bar's child and comes after it, so it
    // is drawn on top, although it was created last.
    ASSERT_EQ(list.ui.size(), 2u);
    const UiItem& quad = list.ui[0];
    EXPECT_EQ(quad.kind, UiItem::Kind::Quad);
    // The bar is 400 wide around 540, so it starts at 340. A fill of 0.25 keeps the left 100
    // pixels and cuts the texture's width by the same share, so the picture is cropped, not
    // squeezed.
    EXPECT_NEAR(quad.rect.min.x, 540 - 200, 1e-3f);
    EXPECT_NEAR(quad.rect.size.x, 100, 1e-3f);
    EXPECT_NEAR(quad.uv.size.x, 0.25f, 1e-6f);
    EXPECT_EQ(quad.color.a, 0.5f);
    EXPECT_EQ(quad.clip, (RectF{{0, 0}, {1080, 1920}}));
    const UiItem& run = list.ui[1];
    EXPECT_EQ(run.kind, UiItem::Kind::Text);
    EXPECT_EQ(run.text, "00:00");
    EXPECT_EQ(run.fontPixels, 64);
    EXPECT_NEAR(run.rect.Center().y, 960, 1e-3f);

    // A screen half the reference height halves the text.
    engine.Screen() = {540, 960};
    engine.Step(1.0 / 60);
    // The list still holds the items of the first build; the count of 2 below shows that building
    // replaces them and doesn't append.
    BuildDrawList(scene(), {540, 960}, {}, list);
    ASSERT_EQ(list.ui.size(), 2u);
    EXPECT_NEAR(list.ui[1].fontPixels, 32, 1e-4f);
}

TEST_F(DrawListTest, Text3DTakesItsObjectsPlacement) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    SceneObject& o = scene().CreateObject("Label3D");
    o.SetPosition({1, 2, 3});
    auto* t = o.AddComponent<Text3D>();
    t->text = "7";
    t->fontSize = 50;
    // A 3D text with no characters gives no item, which is why one entry is expected, not two.
    scene().CreateObject("Empty").AddComponent<Text3D>();

    DrawList list = Build();
    ASSERT_EQ(list.texts3d.size(), 1u);
    EXPECT_EQ(list.texts3d[0].text, "7");
    EXPECT_NEAR(list.texts3d[0].model.TransformPoint({}).z, 3, 1e-5f);
    // A font size of 50 comes out as half a world unit, a hundredth of a unit per point of size.
    EXPECT_NEAR(list.texts3d[0].height, 0.5f, 1e-5f);
}

TEST_F(DrawListTest, AnOutlineCoversTheMeshesOfItsObjectAndBelowWhileEnabled) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    SceneObject& boat = scene().CreateObject("Boat");
    boat.SetLocalScale({1, 0.5f, 2});
    auto* outline = boat.AddComponent<Outline>();
    outline->color = {1, 1, 0, 1};
    outline->width = 0.1f;
    // The hull sits on the outlined object itself and the top on a child, so both ways of being
    // covered are tried; the cell outside is the counterexample.
    auto* hull = boat.AddComponent<MeshRenderer>();
    AddMesh("Top", {0, 0.5f, 0}, {1, 0, 0, 1}, &boat);
    AddMesh("Cell", {3, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    (void)hull;

    DrawList list = Build();
    ASSERT_EQ(list.outlines.size(), 2u);
    ASSERT_EQ(list.meshes.size(), 3u);
    EXPECT_TRUE(list.meshes[0].outlined);
    EXPECT_TRUE(list.meshes[1].outlined);
    EXPECT_FALSE(list.meshes[2].outlined);
    // Grown by the width on every side: 1 + 0.2, 0.5 + 0.2, 2 + 0.2 across.
    const Mat4& grown = list.outlines[0].model;
    // The length of a model matrix column is the scale along that axis. The width is added in
    // world units on both sides, not multiplied by the object's scale, so the thin y axis grows by
    // the same 0.2 as the others.
    EXPECT_NEAR(grown.Column(0).Length(), 1.2f, 1e-5f);
    EXPECT_NEAR(grown.Column(1).Length(), 0.7f, 1e-5f);
    EXPECT_NEAR(grown.Column(2).Length(), 2.2f, 1e-5f);
    EXPECT_EQ(list.outlines[0].color, (Color{1, 1, 0, 1}));

    outline->SetEnabled(false);
    list = Build();
    EXPECT_TRUE(list.outlines.empty());
    EXPECT_FALSE(list.meshes[0].outlined);
}

// A boat's own outline, off until it is held, must not hide a second one switched on (a hint).
TEST_F(DrawListTest, ASecondOutlineShowsWhileTheFirstIsOff) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    SceneObject& boat = scene().CreateObject("Boat");
    auto* held = boat.AddComponent<Outline>();
    held->color = {1, 1, 1, 1};
    held->SetEnabled(false);
    auto* hint = boat.AddComponent<Outline>();
    hint->color = {1, 0.9f, 0.2f, 1};
    boat.AddComponent<MeshRenderer>();

    DrawList list = Build();
    ASSERT_EQ(list.outlines.size(), 1u);
    EXPECT_EQ(list.outlines[0].color, hint->color);
    EXPECT_TRUE(list.meshes[0].outlined);

    // With both switched on, the outline added first gives the colour and the second adds no
    // further item.
    held->SetEnabled(true);
    list = Build();
    ASSERT_EQ(list.outlines.size(), 1u) << "one outline per mesh";
    EXPECT_EQ(list.outlines[0].color, held->color);

    held->SetEnabled(false);
    hint->SetEnabled(false);
    list = Build();
    EXPECT_TRUE(list.outlines.empty());
    EXPECT_FALSE(list.meshes[0].outlined);
}

TEST_F(DrawListTest, ParticlesFadeAndShrinkOverTheirLife) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    SceneObject& splash = scene().CreateObject("Splash");
    splash.SetPosition({1, 0, 2});
    auto* particles = splash.AddComponent<ParticleSystem>();
    particles->emitCount = 5;
    particles->lifetime = 1;
    particles->gravity = 0;
    particles->color = {0.8f, 0.9f, 1, 1};
    particles->Stop();  // the burst made on enable, before these settings
    particles->Play();
    engine.Step(1.0 / 60);
    ASSERT_EQ(particles->Particles().size(), 5u);

    DrawList list = Build();
    ASSERT_EQ(list.particles.size(), 5u);
    // After one step of a 60th of a second in a life of one second, hardly anything has faded yet.
    const float young = list.particles[0].color.a;
    EXPECT_GT(young, 0.9f);
    // Thirty more steps bring the age to about 31/60 of the lifetime, so all five particles are
    // still alive. An even fade would take off about 0.5 by then, which leaves room above the 0.4
    // asked for.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    list = Build();
    ASSERT_EQ(list.particles.size(), 5u);
    EXPECT_LT(list.particles[0].color.a, young - 0.4f);
    EXPECT_LT(list.particles[0].size, particles->startSize);
    EXPECT_NEAR(list.particles[0].position.x, particles->Particles()[0].position.x, 1e-6f);

    particles->SetEnabled(false);
    EXPECT_TRUE(Build().particles.empty());
}

// A blob shadow lies on its plane under its object, turned with it, and fades as the object
// rises; the drawing switch leaves shadows out.
TEST_F(DrawListTest, BlobShadowLiesUnderItsObjectAndFadesWithHeight) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);
    struct Case {
        float height, opacity;
    };
    // The opacity falls evenly from 0.4 at the ground to 0 at the fade height of 3: at 1.5 it is
    // 0.4 * (1 - 1.5 / 3) = 0.2. The last case is above the fade height, where the value must stay
    // at 0 and not turn negative.
    for (Case c : {Case{0, 0.4f}, Case{1.5f, 0.2f}, Case{3, 0}, Case{5, 0}}) {
        SCOPED_TRACE(c.height);
        SceneObject& boat = scene().CreateObject("Boat");
        // The height of a case is counted from the shadow's plane at -0.1, so the object's y is
        // shifted by the same amount.
        boat.SetPosition({2, c.height - 0.1f, 3});
        boat.SetEulerAngles({0, 90, 0});
        auto* shadow = boat.AddComponent<BlobShadow>();
        shadow->size = {3, 1};
        shadow->opacity = 0.4f;
        shadow->groundHeight = -0.1f;
        shadow->fadeHeight = 3;
        DrawList list = Build();
        if (c.opacity == 0) {
            // A fully faded shadow isn't listed at all, so it costs no draw.
            EXPECT_TRUE(list.shadows.empty());
        } else {
            ASSERT_EQ(list.shadows.size(), 1u);
            const ShadowItem& s = list.shadows[0];
            EXPECT_NEAR(s.center.x, 2, 1e-5f);
            EXPECT_NEAR(s.center.y, -0.1f, 1e-5f);
            EXPECT_NEAR(s.center.z, 3, 1e-5f);
            EXPECT_NEAR(s.opacity, c.opacity, 1e-5f);
            // Turned a quarter: its long half axis (1.5) now runs along world Z.
            EXPECT_NEAR(std::fabs(s.halfX.z), 1.5f, 1e-5f);
            EXPECT_NEAR(std::fabs(s.halfZ.x), 0.5f, 1e-5f);
            EXPECT_NEAR(s.halfX.y, 0, 1e-6f);
            EXPECT_TRUE(Build({.shadows = false}).shadows.empty());
        }
        // Clearing removes the camera along with the boat, so the next case needs a new one.
        scene().Clear();
        AddCamera({0, 20, 0}, {90, 0, 0}, true);
    }
}

// Symbols grow to the least share of the view's height the options ask for, and no further.
TEST_F(DrawListTest, SymbolsKeepTheLeastScreenShare) {
    AddCamera({0, 20, 0}, {90, 0, 0}, true);  // 18 world units high
    MeshRenderer& small = AddMesh("Small", {0, 0, 0}, {1, 0, 0, 1});
    small.symbol = 1;
    small.Object().SetLocalScale({0.1f, 0.1f, 0.1f});
    MeshRenderer& large = AddMesh("Large", {3, 0, 0}, {1, 0, 0, 1});
    large.symbol = 1;
    large.Object().SetLocalScale({2, 2, 2});
    DrawList list = Build({.colorBlindSymbols = true, .symbolMinScreenShare = 24.0f / 1920});
    ASSERT_EQ(list.symbols.size(), 2u);
    // The small mesh alone would give 0.1 * 0.6 = 0.06. The least share is 24 of 1920 pixels,
    // which in a view 18 units high is 0.225, so the minimum wins. The large mesh's 1.2 is already
    // above it.
    EXPECT_NEAR(list.symbols[0].size, 18 * 24.0f / 1920, 1e-4f);
    EXPECT_NEAR(list.symbols[1].size, 2 * 0.6f, 1e-4f) << "a large mesh keeps its own share";
    // With no minimum asked for, the symbol goes back to 0.6 of the mesh's side.
    DrawList plain = Build({.colorBlindSymbols = true});
    EXPECT_NEAR(plain.symbols[0].size, 0.1f * 0.6f, 1e-4f);
}

}  // namespace
