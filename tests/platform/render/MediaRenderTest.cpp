// Frames drawn offscreen for the media pieces: world sprites, sliced images, masks, render
// textures and video through a raw image. Pictures are made here, pixel by pixel, so each
// check samples a known texel well inside its region (the GL's edges differ).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/data/VideoFile.h"
#include "platform/media/VideoPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/media/TheoraClip.h"

namespace {

using namespace platform;

constexpr int kWidth = 540, kHeight = 960;  // a canvas scale of 0.5

struct Rgb {
    int r, g, b;
};

bool Near(Rgb got, Rgb want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A picture from a function of the pixel (x from the left, y from the top).
std::shared_ptr<Texture> Picture(int w, int h, const std::function<Color(int, int)>& at) {
    auto t = std::make_shared<Texture>();
    t->width = w, t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = at(x, y);
            std::uint8_t* p = &t->rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(c.r * 255 + 0.5f);
            p[1] = static_cast<std::uint8_t>(c.g * 255 + 0.5f);
            p[2] = static_cast<std::uint8_t>(c.b * 255 + 0.5f);
            p[3] = static_cast<std::uint8_t>(c.a * 255 + 0.5f);
        }
    return t;
}

std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<const Texture> texture, float pixelsPerUnit,
                                 SpriteBorder border = {}) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    s->border = border;
    return s;
}

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

class MediaRenderTest : public ::testing::Test {
protected:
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
    void SetUp() override {
        if (!renderer_) {
            if (startError_->rfind("EGL", 0) == 0)
                GTEST_SKIP() << "no offscreen GL: " << *startError_;
            FAIL() << *startError_;
        }
        Log::SetStderr(false);
        engine.Screen() = {kWidth, kHeight};
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    void TearDown() override { Log::SetStderr(true); }

    Scene& scene() { return engine.GetScene(); }

    Camera& TopDownCamera() {
        SceneObject& o = scene().CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.SetPosition({0, 20, 0});
        o.SetEulerAngles({90, 0, 0});
        auto* c = o.AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 9;
        c->backgroundColor = {0, 0, 0, 1};
        return *c;
    }
    SceneObject& MakeCanvas() {
        SceneObject& o = scene().CreateObject("Canvas");
        o.AddComponent<Canvas>();
        auto* root = o.AddComponent<RectTransform>();
        root->SetAnchors({0, 0}, {1, 1});
        root->SetSizeDelta({0, 0});
        return o;
    }
    // A centred element of `size` canvas units at `position` from the centre.
    template <class G>
    G& Element(SceneObject& parent, std::string name, Vec2 size, Vec2 position = {}) {
        SceneObject& o = scene().CreateObject(std::move(name), &parent);
        auto* rt = o.AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return *o.AddComponent<G>();
    }
    void Render(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
        BuildDrawList(scene(), {kWidth, kHeight}, {}, list);
        renderer_->Draw(list);
        pixels = &renderer_->ReadPixels();
    }
    Rgb At(float x, float y) const {
        int px = static_cast<int>(x), row = kHeight - 1 - static_cast<int>(y);
        const std::uint8_t* p = pixels->data() + (static_cast<std::size_t>(row) * kWidth + px) * 4;
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(const Camera& c, Vec3 world) const {
        Vec3 s = c.WorldToScreenPoint(world);
        return At(s.x, s.y);
    }

    static inline OffscreenRenderer* renderer_ = nullptr;
    static inline std::string* startError_ = nullptr;
    LogCapture log;
    Engine engine;
    DrawList list;
    const std::vector<std::uint8_t>* pixels = nullptr;
};

TEST_F(MediaRenderTest, AWorldSpriteShowsItsPictureAlongItsObjectsAxes) {
    Camera& camera = TopDownCamera();
    // 2 x 2: red top-left, green top-right, blue bottom-left, white bottom-right.
    auto picture = Picture(2, 2, [](int x, int y) {
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
    });
    SceneObject& o = scene().CreateObject("Hand");
    auto* sprite = o.AddComponent<SpriteRenderer>();
    sprite->sprite = SpriteOf(picture, 1);  // 2 x 2 units
    o.SetLocalScale({3, 3, 3});
    struct Texel {
        Vec3 local;  // sprite units from the centre, local XY
        Rgb colour;
    } texels[] = {{{-0.5f, 0.5f, 0}, {255, 0, 0}},
                  {{0.5f, 0.5f, 0}, {0, 255, 0}},
                  {{-0.5f, -0.5f, 0}, {0, 0, 255}},
                  {{0.5f, -0.5f, 0}, {255, 255, 255}}};
    // Facing the camera (its -Z up), then turned about its own Z and tilted: each texel shows
    // where the object's axes put it.
    for (Vec3 euler : {Vec3{90, 0, 0}, Vec3{90, 0, 90}, Vec3{90, 30, 0}, Vec3{60, 0, 0}}) {
        o.SetEulerAngles(euler);
        Render();
        for (const Texel& t : texels) {
            Rgb got = AtWorld(camera, o.TransformPoint(t.local));
            EXPECT_TRUE(Near(got, t.colour, 6))
                << "euler " << euler.x << "," << euler.y << "," << euler.z << " got " << got;
        }
    }
    // Tint and alpha: over the black background, half a tinted white.
    o.SetEulerAngles({90, 0, 0});
    sprite->color = {1, 0.5f, 0, 0.5f};
    Render();
    EXPECT_TRUE(Near(AtWorld(camera, o.TransformPoint({0.5f, -0.5f, 0})), {128, 64, 0}, 4))
        << AtWorld(camera, o.TransformPoint({0.5f, -0.5f, 0}));
    // Flipped along X: the right column shows the left one's texels.
    sprite->color = kWhite;
    sprite->flipX = true;
    Render();
    EXPECT_TRUE(Near(AtWorld(camera, o.TransformPoint({0.5f, 0.5f, 0})), {255, 0, 0}, 6));
    // Off with the component.
    sprite->SetEnabled(false);
    Render();
    EXPECT_TRUE(Near(AtWorld(camera, o.TransformPoint({0.5f, 0.5f, 0})), {0, 0, 0}, 2));
}

TEST_F(MediaRenderTest, ASpriteStandsBehindANearerMeshAndOverAFartherOne) {
    Camera& camera = TopDownCamera();
    auto white = Picture(1, 1, [](int, int) { return kWhite; });
    SceneObject& o = scene().CreateObject("Sprite");
    o.AddComponent<SpriteRenderer>()->sprite = SpriteOf(white, 0.25f);  // 4 x 4 units
    o.SetEulerAngles({90, 0, 0});
    o.SetPosition({0, 1, 0});
    auto material = std::make_shared<Material>();
    material->color = {0, 0, 1, 1};
    SceneObject& near = scene().CreateObject("Near");
    near.AddComponent<MeshRenderer>()->material = material;
    near.SetPosition({1, 3, 0});
    SceneObject& far = scene().CreateObject("Far");
    far.AddComponent<MeshRenderer>()->material = material;
    far.SetPosition({-1, -3, 0});
    Render();
    EXPECT_LT(AtWorld(camera, {1, 3.5f, 0}).r, 60);  // the near box hides the sprite
    EXPECT_GT(AtWorld(camera, {-1, 1, 0}).r, 240);   // the sprite hides the far box
    EXPECT_GT(AtWorld(camera, {-1.5f, 1, 1.5f}).g, 240);
}

TEST_F(MediaRenderTest, AQuadMeshWithATexturedMaterialShowsThePicture) {
    Camera& camera = TopDownCamera();
    auto material = std::make_shared<Material>();
    material->color = {1, 1, 1, 1};
    material->texture = Picture(2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; });
    SceneObject& o = scene().CreateObject("Board");
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = MeshKind::Quad;
    r->material = material;
    o.SetEulerAngles({90, 0, 0});
    o.SetLocalScale({6, 6, 1});
    Render();
    EXPECT_TRUE(Near(AtWorld(camera, o.TransformPoint({-0.25f, 0, 0})), {255, 0, 0}, 6));
    EXPECT_TRUE(Near(AtWorld(camera, o.TransformPoint({0.25f, 0, 0})), {0, 255, 0}, 6));
}

// A 30 x 30 picture with a 10-pixel border: red corners, green edges, blue centre.
std::shared_ptr<Texture> NinePatch() {
    return Picture(30, 30, [](int x, int y) {
        int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
        return edges == 2 ? kRed : edges == 1 ? kGreen : kBlue;
    });
}

TEST_F(MediaRenderTest, ASlicedImagesCornersGrowAsItsMultiplierShrinks) {
    SceneObject& canvas = MakeCanvas();
    auto& image = Element<Image>(canvas, "Panel", {400, 300});  // 200 x 150 screen pixels
    image.sprite = SpriteOf(NinePatch(), 100, {10, 10, 10, 10});
    image.type = ImageType::Sliced;
    const float left = 270 - 100, bottom = 480 - 75;  // the rectangle's corner on screen
    // A 10-pixel corner covers 10 * (100 / 100) / multiplier canvas units, half as many
    // screen pixels here.
    struct Case {
        float multiplier;
        float corner;  // screen pixels
    } cases[] = {{1, 5}, {0.25f, 20}};
    for (const Case& c : cases) {
        image.SetPixelsPerUnitMultiplier(c.multiplier);
        Render();
        EXPECT_TRUE(Near(At(left + c.corner - 2, bottom + c.corner - 2), {255, 0, 0}, 8))
            << c.multiplier;
        // Past the corner, beyond the half texel the edges' smoothing blends.
        EXPECT_TRUE(Near(At(left + c.corner + 15, bottom + 2), {0, 255, 0}, 8)) << c.multiplier;
        EXPECT_TRUE(Near(At(left + c.corner + 15, bottom + c.corner + 15), {0, 0, 255}, 8))
            << c.multiplier;
        EXPECT_TRUE(Near(At(270, 480), {0, 0, 255}, 2)) << c.multiplier;
        // The top-right corner too, the picture's right way up.
        EXPECT_TRUE(
            Near(At(left + 200 - c.corner + 2, bottom + 150 - c.corner + 2), {255, 0, 0}, 8))
            << c.multiplier;
    }
    // At the floor (0.01, also for 0 and below) the corners would be 500 pixels: they shrink
    // together to fill the rectangle, and the centre is a corner.
    for (float multiplier : {0.01f, 0.0f, -3.0f}) {
        image.SetPixelsPerUnitMultiplier(multiplier);
        EXPECT_FLOAT_EQ(image.PixelsPerUnitMultiplier(), 0.01f);
        Render();
        EXPECT_TRUE(Near(At(270 - 10, 480 - 10), {255, 0, 0}, 8)) << multiplier;
        EXPECT_TRUE(Near(At(270 + 10, 480 + 10), {255, 0, 0}, 8)) << multiplier;
    }
    // Simple, the same image stretches the whole picture: 40 pixels in is texel 6 of 30.
    image.type = ImageType::Simple;
    Render();
    EXPECT_TRUE(Near(At(left + 40, 480), {0, 255, 0}, 8));
    EXPECT_TRUE(Near(At(left + 40, bottom + 20), {255, 0, 0}, 8));
}

// A white rounded rectangle: 64 x 64, corners of radius 24 cut transparent.
std::shared_ptr<Texture> Rounded() {
    return Picture(64, 64, [](int x, int y) {
        auto inside = [](float d) { return d <= 24.0f; };
        float cx = x < 24 ? 24.0f : x >= 40 ? 39.0f : static_cast<float>(x);
        float cy = y < 24 ? 24.0f : y >= 40 ? 39.0f : static_cast<float>(y);
        float dx = static_cast<float>(x) + 0.5f - (cx + (x >= 40 ? 1.0f : 0.0f)),
              dy = static_cast<float>(y) + 0.5f - (cy + (y >= 40 ? 1.0f : 0.0f));
        bool in = inside(std::sqrt(dx * dx + dy * dy));
        return Color{1, 1, 1, in ? 1.0f : 0.0f};
    });
}

TEST_F(MediaRenderTest, AnInvertedMaskCutsARoundedHoleInTheDarkening) {
    SceneObject& canvas = MakeCanvas();
    auto& menu = Element<Image>(canvas, "Menu", {1080, 1920});
    menu.color = {0.9f, 0.9f, 0.9f, 1};
    auto& hole = Element<Image>(canvas, "Hole", {400, 200}, {0, -400});  // 200 x 100 on screen
    hole.sprite = SpriteOf(Rounded(), 100, {24, 24, 24, 24});
    hole.type = ImageType::Sliced;
    hole.raycastTarget = false;
    auto* mask = hole.Object().AddComponent<Mask>();
    mask->inverted = true;
    mask->showMaskGraphic = false;
    auto& fill = Element<Image>(hole.Object(), "Fill", {6000, 6000});
    fill.color = {0, 0, 0, 0.8f};
    Render();
    const float cx = 270, cy = 480 - 200, left = cx - 100, bottom = cy - 50;
    // Corners of 24 picture pixels: 24 canvas units, 12 screen pixels.
    EXPECT_TRUE(Near(At(cx, cy), {230, 230, 230}, 3)) << At(cx, cy);  // in the hole
    EXPECT_TRUE(Near(At(left + 20, cy), {230, 230, 230}, 3));         // inside an edge
    EXPECT_TRUE(Near(At(cx, 900), {46, 46, 46}, 4)) << At(cx, 900);   // far outside
    EXPECT_TRUE(Near(At(left - 6, cy), {46, 46, 46}, 4));             // just outside
    EXPECT_TRUE(Near(At(left + 1, bottom + 1), {46, 46, 46}, 4))
        << At(left + 1, bottom + 1);                                    // corner cut
    EXPECT_TRUE(Near(At(left + 12, bottom + 12), {230, 230, 230}, 3));  // corner's inside

    // A plain mask keeps the fill inside the shape instead.
    mask->inverted = false;
    Render();
    EXPECT_TRUE(Near(At(cx, cy), {46, 46, 46}, 4));
    EXPECT_TRUE(Near(At(cx, 900), {230, 230, 230}, 3));
    EXPECT_TRUE(Near(At(left + 1, bottom + 1), {230, 230, 230}, 3));
    // Shown, the mask's own graphic draws (white) under its content.
    mask->showMaskGraphic = true;
    fill.color = {0, 0, 0, 0};
    Render();
    EXPECT_TRUE(Near(At(cx, cy), {255, 255, 255}, 3));
    // Graphics after the mask's subtree are not masked.
    fill.color = {0, 0, 0, 0.8f};
    mask->showMaskGraphic = false;
    auto& after = Element<Image>(canvas, "After", {100, 100}, {0, 600});
    after.color = kRed;
    Render();
    EXPECT_TRUE(Near(At(cx, 480 + 300), {255, 0, 0}, 3));
}

TEST_F(MediaRenderTest, NestedMasksShowOnlyWhereBothShapesAre) {
    SceneObject& canvas = MakeCanvas();
    auto& outer = Element<Image>(canvas, "Outer", {200, 200});  // 100 x 100 on screen
    outer.Object().AddComponent<Mask>()->showMaskGraphic = false;
    auto& inner = Element<Image>(outer.Object(), "Inner", {200, 200}, {100, 100});
    inner.Object().AddComponent<Mask>()->showMaskGraphic = false;
    auto& content = Element<Image>(inner.Object(), "Content", {2000, 2000});
    content.color = kRed;
    auto& after = Element<Image>(canvas, "After", {100, 100}, {-300, 0});
    after.color = kGreen;
    Render();
    EXPECT_TRUE(Near(At(270 + 25, 480 + 25), {255, 0, 0}, 2));  // in both
    EXPECT_TRUE(Near(At(270 - 25, 480 - 25), {0, 0, 0}, 2));    // in the outer only
    EXPECT_TRUE(Near(At(270 + 75, 480 + 75), {0, 0, 0}, 2));    // in the inner only
    EXPECT_TRUE(Near(At(270 - 150, 480), {0, 255, 0}, 2));      // after them, unmasked
    // Drawn twice, the same: every shape counted its stencil back down.
    Render();
    EXPECT_TRUE(Near(At(270 + 25, 480 + 25), {255, 0, 0}, 2));
    EXPECT_TRUE(Near(At(270 - 25, 480 - 25), {0, 0, 0}, 2));
}

TEST_F(MediaRenderTest, ARenderTextureDrawnIntoIsShownByARawImage) {
    SceneObject& canvas = MakeCanvas();
    auto& raw = Element<RawImage>(canvas, "Screen", {400, 400});
    auto target = RenderTexture::New(8, 8, 24);
    ASSERT_NE(target, nullptr);
    raw.texture = target;
    target->Fill(kRed);
    Render();
    EXPECT_TRUE(Near(At(270, 480), {255, 0, 0}, 2));
    // Drawn into again: the new pixels show (the renderer uploads the new revision).
    const std::uint8_t halves[] = {0, 0, 255, 255, 0, 255, 0, 255};  // blue | green
    target->Blit(halves, 2, 1);
    Render();
    EXPECT_TRUE(Near(At(270 - 60, 480), {0, 0, 255}, 2));
    EXPECT_TRUE(Near(At(270 + 60, 480), {0, 255, 0}, 2));
    // Released: nothing of it is left to show but the raw image's own colour.
    target->Release();
    raw.color = {0.2f, 0.2f, 0.2f, 1};
    Render();
    EXPECT_TRUE(Near(At(270, 480), {51, 51, 51}, 2));
}

#if DOCKYARD_TEST_ENCODER
TEST_F(MediaRenderTest, AVideoFrameShownThroughARawImageChangesWithTime) {
    testclip::Options o;  // 10 frames per second
    auto bytes = testclip::Solid(o, {kRed, kGreen, kBlue});
    auto clip = std::make_shared<VideoClip>();
    std::string error;
    ASSERT_TRUE(ParseVideo(bytes.data(), bytes.size(), *clip, error)) << error;
    SceneObject& canvas = MakeCanvas();
    auto& raw = Element<RawImage>(canvas, "Video", {540, 960});
    SceneObject& panel = scene().CreateObject("Panel");
    panel.SetActive(false);
    auto* player = panel.AddComponent<VideoPlayer>();
    player->clip = clip;
    auto target = RenderTexture::New(108, 192, 24);
    player->targetTexture = target;
    raw.texture = target;
    panel.SetActive(true);
    Render();  // time 1/60: the first frame
    EXPECT_TRUE(Near(At(270, 480), {255, 0, 0}, 24)) << At(270, 480);
    Render(5);  // 0.1 s: the second
    EXPECT_TRUE(Near(At(270, 480), {0, 255, 0}, 24)) << At(270, 480);
    Render(6);
    EXPECT_TRUE(Near(At(270, 480), {0, 0, 255}, 24)) << At(270, 480);
}
#endif

}  // namespace
