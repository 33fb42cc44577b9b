// Frames drawn offscreen (EGL surfaceless, Mesa's software rasteriser) and checked at the
// screen points where the camera projects what the scene holds. Edges differ between GL
// implementations, so checks sample inside shapes and allow a small tolerance.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/Outline.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace {

using namespace platform;

// Checks what the renderer draws for meshes, symbols, canvas images, text, outlines and particles
// by reading back single pixels. One renderer serves the whole suite, while each test gets its own
// engine, scene and draw list. A test fills the scene, calls Render, which steps the engine,
// builds the draw list, draws it and reads the frame back, and then samples with At or AtWorld.
// Sampling needs a Render first, since the pixel pointer is null until then, and a change to the
// scene shows only after another Render.
constexpr int kWidth = 540, kHeight = 960;

struct Rgb {
    int r, g, b;
};

class OffscreenRenderTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. On failure the renderer is deleted and left null,
    // but the error text is kept, because SetUp reads it for each test to choose between skipping
    // and failing.
    static void SetUpTestSuite() {
        renderer_ = new OffscreenRenderer;
        startError_ = new std::string;
        if (!renderer_->Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", kWidth, kHeight,
                              *startError_)) {
            delete renderer_;
            renderer_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete startError_;
        renderer_ = nullptr;
    }
    // A skip or a fatal failure here keeps the test body from running, so the tests can use
    // renderer_ without a null check. TearDown still runs in both cases.
    void SetUp() override {
        if (!renderer_) {
            // Only a machine where EGL cannot start at all skips; any later failure fails.
            if (startError_->rfind("EGL", 0) == 0)
                GTEST_SKIP() << "no offscreen GL: " << *startError_;
            FAIL() << *startError_;
        }
        Log::SetStderr(false);
        engine.Screen() = {kWidth, kHeight};
        // The fixed step matches the 1/60 passed to Step, so simulated time depends on the number
        // of frames and not on the machine's speed.
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    void TearDown() override { Log::SetStderr(true); }

    // Stands 20 units up and looks straight down. With an orthographic view, a point's height
    // doesn't move it on screen, so a check may name the top of a shape and still hit the pixel at
    // its x and z. The background colour keeps its default, which is why tests read it from the
    // camera.
    Camera& TopDownCamera() {
        SceneObject& o = scene().CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.SetPosition({0, 20, 0});
        o.SetEulerAngles({90, 0, 0});
        auto* c = o.AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 9;
        return *c;
    }
    // Each call makes its own material, so a colour belongs to one mesh only. Scale, symbol and
    // outline are set afterwards through the returned renderer and its Object().
    MeshRenderer& Mesh(MeshKind kind, Vec3 position, Color color) {
        SceneObject& o = scene().CreateObject("Mesh");
        o.SetPosition(position);
        auto* r = o.AddComponent<MeshRenderer>();
        r->mesh = kind;
        auto m = std::make_shared<Material>();
        m->color = color;
        r->material = m;
        return *r;
    }
    // The step comes before the list is built, so the frame shows the scene as it stands after the
    // update, and positions read after Render match what was drawn. A test that has already
    // stepped the engine gets one more step here.
    void Render(DrawOptions options = {}) {
        engine.Step(1.0 / 60);
        BuildDrawList(scene(), {kWidth, kHeight}, options, list);
        renderer_->Draw(list);
        pixels = &renderer_->ReadPixels();
    }
    // A pixel by screen position from the bottom-left corner, as the camera counts.
    Rgb At(float x, float y) const {
        // The buffer's first row is the top of the picture, so y is flipped: y = 0 reads row 959
        // and y = 959 reads row 0. Fractions are cut off, and nothing is clamped: x must lie in
        // 0..539 and y in 0..959. Each pixel takes four bytes, of which the fourth is dropped.
        int px = static_cast<int>(x), row = kHeight - 1 - static_cast<int>(y);
        const std::uint8_t* p = pixels->data() + (static_cast<std::size_t>(row) * kWidth + px) * 4;
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(const Camera& c, Vec3 world) const {
        Vec3 s = c.WorldToScreenPoint(world);
        return At(s.x, s.y);
    }
    // Gives the 8-bit colour expected for a brightness k, rounded to nearest: 0.9 at k = 1 is
    // 229.5 + 0.5, so 230. Alpha is ignored and results above 255 are not clamped.
    static Rgb Scaled(Color c, float k) {
        return {static_cast<int>(c.r * k * 255 + 0.5f), static_cast<int>(c.g * k * 255 + 0.5f),
                static_cast<int>(c.b * k * 255 + 0.5f)};
    }
    // Compares channel by channel without stopping the test, so one run reports each channel that
    // is off.
    static void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) {
        EXPECT_NEAR(got.r, want.r, tolerance) << what;
        EXPECT_NEAR(got.g, want.g, tolerance) << what;
        EXPECT_NEAR(got.b, want.b, tolerance) << what;
    }
    Scene& scene() { return engine.GetScene(); }

    // Shared by the whole suite, as starting a renderer per test would repeat the GL setup. The
    // members below them are created anew for each test.
    static inline OffscreenRenderer* renderer_ = nullptr;
    static inline std::string* startError_ = nullptr;
    LogCapture log;
    Engine engine;
    DrawList list;
    const std::vector<std::uint8_t>* pixels = nullptr;
};

TEST_F(OffscreenRenderTest, EachMeshShowsItsLitColourAtItsProjectedCentre) {
    Camera& camera = TopDownCamera();
    Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1}, blue{0.1f, 0.3f, 0.9f, 1},
        yellow{0.9f, 0.8f, 0.1f, 1};
    Mesh(MeshKind::Box, {-3, 0, 4}, red);
    Mesh(MeshKind::Sphere, {3, 0, 4}, green);
    Mesh(MeshKind::Cylinder, {-3, 0, -4}, blue);
    Mesh(MeshKind::Capsule, {3, 0, -4}, yellow);
    Render();

    // A face turned to the light shows 0.55 + 0.45 * cos of its angle; the tops here face up.
    const float top = 0.55f + 0.45f * Vec3{0.25f, 1, -0.35f}.Normalized().y;
    // The light's length is about 1.089, so its y is 0.919 and top is about 0.963; the box's red
    // channel is then 0.9 * 0.963 * 255, about 221. The curved shapes get a wider tolerance
    // because the sampled pixel's normal may lean slightly off vertical.
    ExpectNear(AtWorld(camera, {-3, 0.5f, 4}), Scaled(red, top), 4, "box");
    ExpectNear(AtWorld(camera, {3, 0.5f, 4}), Scaled(green, top), 6, "sphere");
    ExpectNear(AtWorld(camera, {-3, 1, -4}), Scaled(blue, top), 4, "cylinder");
    ExpectNear(AtWorld(camera, {3, 1, -4}), Scaled(yellow, top), 6, "capsule");
    // Between them, the camera's background.
    ExpectNear(AtWorld(camera, {0, 0, 0}), Scaled(camera.backgroundColor, 1), 2, "background");
}

TEST_F(OffscreenRenderTest, NearerMeshHidesFartherOneWhateverTheOrder) {
    Camera& camera = TopDownCamera();
    Color near{0.9f, 0.1f, 0.1f, 1}, far{0.1f, 0.1f, 0.9f, 1};
    Mesh(MeshKind::Box, {0, 3, 0}, near);  // drawn first, nearer the camera
    // Spans 1.5 units each way from the centre against the near box's 0.5, so x = 1.2 below sees
    // only this one. Coming second, it would paint over the near box if depth were not tested.
    Mesh(MeshKind::Box, {0, 0, 0}, far).Object().SetLocalScale({3, 1, 3});
    Render();
    Rgb centre = AtWorld(camera, {0, 3.5f, 0});
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.b, 60);
    Rgb side = AtWorld(camera, {1.2f, 0.5f, 0});
    EXPECT_GT(side.b, 150);
}

TEST_F(OffscreenRenderTest, ColourBlindSymbolOnlyWithTheOption) {
    Camera& camera = TopDownCamera();
    Color boat{0.95f, 0.85f, 0.2f, 1};
    MeshRenderer& r = Mesh(MeshKind::Box, {0, 0, 0}, boat);
    r.Object().SetLocalScale({2, 0.5f, 2});
    // Set before the first, plain frame too, so that frame shows that a symbol alone draws nothing
    // without the option.
    r.symbol = 0;  // a filled disc: its centre is covered
    Render();
    Rgb plain = AtWorld(camera, {0, 0.25f, 0});
    EXPECT_GT(plain.r, 200);
    EXPECT_GT(plain.g, 180);

    Render({.colorBlindSymbols = true});
    Rgb marked = AtWorld(camera, {0, 0.25f, 0});
    EXPECT_LT(marked.r, 80);
    EXPECT_LT(marked.g, 80);
    // The symbol stays inside the boat: its corner keeps the colour.
    Rgb corner = AtWorld(camera, {0.9f, 0.25f, 0.9f});
    EXPECT_GT(corner.r, 200);

    // Tall shapes get theirs above their top, not inside them.
    MeshRenderer& passenger = Mesh(MeshKind::Capsule, {4, 1, 4}, {0.2f, 0.5f, 0.9f, 1});
    // The capsule's own red is only about 0.2 * 0.963 * 255 = 49, so a reading above 200 at its
    // top can come only from the symbol.
    passenger.symbol = 2;  // a square
    Render({.colorBlindSymbols = true});
    EXPECT_GT(AtWorld(camera, {4, 2, 4}).r, 200);  // white on blue
    EXPECT_GT(AtWorld(camera, {4, 2, 4}).g, 200);

    // Another shape, another picture: a triangle leaves the disc's lower corners bare.
    r.symbol = 1;
    Render({.colorBlindSymbols = true});
    // A copy, not a reference: the next Render reads the frame back again, and a reference could
    // end up comparing a buffer with itself. Only r's symbol changes between the two frames.
    const std::vector<std::uint8_t> triangle = *pixels;
    r.symbol = 0;
    Render({.colorBlindSymbols = true});
    EXPECT_NE(triangle, *pixels);
}

TEST_F(OffscreenRenderTest, CanvasImagesFillFromTheLeftAndBlendByAlpha) {
    TopDownCamera();
    SceneObject& canvasObject = scene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto* root = canvasObject.AddComponent<RectTransform>();
    // Anchors at opposite corners with no size delta make the root fill the canvas, so the bar is
    // laid out against the full screen.
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    SceneObject& bar = scene().CreateObject("Bar", &canvasObject);
    bar.AddComponent<RectTransform>()->SetSizeDelta({800, 200});
    auto* image = bar.AddComponent<Image>();
    image->color = {1, 0, 0, 0.5f};
    image->SetFillAmount(0.5f);
    Render();

    // The canvas is authored at 1080 x 1920 and this screen is half that: the bar spans
    // x 70..470 on screen and its left half is filled.
    Color background = scene().FindByName("Main Camera")->GetComponent<Camera>()->backgroundColor;
    Rgb filled = At(170, 480);
    // Blending at alpha 0.5 keeps half the background in each channel; only red adds 0.5 of its
    // own.
    Rgb want{static_cast<int>((0.5f + 0.5f * background.r) * 255 + 0.5f),
             static_cast<int>(0.5f * background.g * 255 + 0.5f),
             static_cast<int>(0.5f * background.b * 255 + 0.5f)};
    ExpectNear(filled, want, 3, "half-transparent red over the background");
    ExpectNear(At(400, 480), Scaled(background, 1), 2, "the unfilled half");
}

TEST_F(OffscreenRenderTest, TextLabelsAndWorldTextLeaveInkWhereTheyStand) {
    Camera& camera = TopDownCamera();
    SceneObject& canvasObject = scene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto* root = canvasObject.AddComponent<RectTransform>();
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    SceneObject& label = scene().CreateObject("Timer", &canvasObject);
    label.AddComponent<RectTransform>()->SetSizeDelta({300, 100});
    auto* text = label.AddComponent<Text>();
    text->fontSize = 64;
    text->alignment = TextAlignment::MiddleCenter;
    text->color = {1, 1, 1, 1};

    SceneObject& sign = scene().CreateObject("Sign");
    sign.SetPosition({0, 0, 6});
    sign.SetEulerAngles({90, 0, 0});  // its -Z side up, toward the camera
    auto* t3 = sign.AddComponent<Text3D>();
    t3->fontSize = 150;
    t3->color = {1, 1, 0, 1};

    // Counts the pixels that pass the test in a half-open box, x0..x1 - 1 by y0..y1 - 1. Counting
    // ink over a region avoids depending on where a glyph's strokes fall.
    auto inkIn = [&](int x0, int y0, int x1, int y1, auto test) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(static_cast<float>(x), static_cast<float>(y)))) ++count;
        return count;
    };
    // The two tests exclude each other through blue, so the label's ink is never counted as the
    // sign's.
    auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto yellow = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 100; };
    Vec3 signAt = camera.WorldToScreenPoint({0, 0, 6});
    int sx = static_cast<int>(signAt.x), sy = static_cast<int>(signAt.y);

    text->text = "";
    Render();
    // The label's rectangle on screen: 300 x 100 canvas units at half scale is 150 x 50 pixels
    // around (270, 480). Zero here proves that the ink counted later comes from the text and not
    // from the scene behind it.
    EXPECT_EQ(inkIn(195, 455, 345, 505, white), 0);
    EXPECT_EQ(inkIn(sx - 60, sy - 40, sx + 60, sy + 40, yellow), 0);

    text->text = "00:00";
    t3->text = "42";
    Render();
    EXPECT_GT(inkIn(195, 455, 345, 505, white), 100);
    EXPECT_GT(inkIn(sx - 60, sy - 40, sx + 60, sy + 40, yellow), 50);
}

TEST_F(OffscreenRenderTest, OutlineShowsAroundTheMeshOnlyWhileEnabled) {
    Camera& camera = TopDownCamera();
    Color cell{0.5f, 0.5f, 0.5f, 1}, boat{0.9f, 0.1f, 0.1f, 1};
    Mesh(MeshKind::Box, {0, -0.5f, 0}, cell).Object().SetLocalScale({6, 1, 6});
    MeshRenderer& b = Mesh(MeshKind::Box, {0, 0.25f, 0}, boat);
    // The boat reaches 0.5 along x and 1 along z, so the 0.15 outline ends at 0.65 and 1.15. The
    // samples at 0.57 and 1.07 fall inside that band, and the one at 0.9 lies past it on the cell,
    // which reaches 3.
    b.Object().SetLocalScale({1, 0.5f, 2});
    auto* outline = b.Object().AddComponent<Outline>();
    outline->color = {1, 1, 0, 1};
    outline->width = 0.15f;

    auto isYellow = [](Rgb p) { return p.r > 220 && p.g > 220 && p.b < 60; };
    Render();
    // Just outside the boat's side, over the cell it stands on: the outline's colour.
    EXPECT_TRUE(isYellow(AtWorld(camera, {0.57f, 0.5f, 0}))) << AtWorld(camera, {0.57f, 0.5f, 0}).r;
    EXPECT_TRUE(isYellow(AtWorld(camera, {0, 0.5f, 1.07f})));
    // The boat itself keeps its colour; farther out the cell shows.
    EXPECT_GT(AtWorld(camera, {0, 0.5f, 0}).r, 200);
    EXPECT_LT(AtWorld(camera, {0, 0.5f, 0}).g, 60);
    EXPECT_FALSE(isYellow(AtWorld(camera, {0.9f, 0.5f, 0})));

    outline->SetEnabled(false);
    Render();
    EXPECT_FALSE(isYellow(AtWorld(camera, {0.57f, 0.5f, 0})));
}

TEST_F(OffscreenRenderTest, ParticlesShowTheirColourWhereTheyAre) {
    Camera& camera = TopDownCamera();
    SceneObject& splash = scene().CreateObject("Splash");
    auto* particles = splash.AddComponent<ParticleSystem>();
    particles->emitCount = 3;
    particles->startSize = 0.8f;
    particles->startSpeed = 3;
    particles->gravity = 0;
    particles->lifetime = 10;
    particles->color = {1, 0.4f, 0.8f, 1};
    particles->Stop();  // the burst made on enable, before these settings
    particles->Play();
    // Twenty steps are a third of a second, far short of the 10-second lifetime, so no particle
    // expires while the burst spreads out at speed 3.
    for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60);
    // Exactly three means the earlier burst is gone. It also guards the loop below, which would
    // pass without checking anything if the list were empty.
    ASSERT_EQ(particles->Particles().size(), 3u);
    Render();
    for (const ParticleSystem::Particle& p : particles->Particles()) {
        Rgb at = AtWorld(camera, p.position);
        EXPECT_GT(at.r, 200);
        // An unlit 0.4 is 102 of 255. The margins are wide, but still tell this pink from the
        // background.
        EXPECT_NEAR(at.g, 0.4f * 255, 30);
        EXPECT_GT(at.b, 160);
    }
}

}  // namespace
