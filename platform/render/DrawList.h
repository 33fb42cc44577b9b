// The draw-list pass: what the scene shows through its main camera, as plain data for a
// renderer to draw. It reads MeshRenderer, Outline, ParticleSystem, Text3D, SpriteRenderer,
// the canvases, their graphics and masks; it knows
// no window and no GL, so it is tested and measured on its own.
//
// Items keep pointers and string views into the scene (textures, texts): a list is valid until
// the scene next changes, so build it, draw it, and build it again next frame.
#pragma once

#include <string_view>
#include <vector>

#include "platform/media/Assets.h"
#include "platform/render/Mat4.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

class Canvas;
class Scene;

struct DrawOptions {
    // Draws each MeshRenderer's symbol (when it has one) so that colours need not be told
    // apart by hue alone.
    bool colorBlindSymbols = false;
    // The least a symbol measures on screen, as a share of the screen's height (0: as large
    // as its mesh allows).
    float symbolMinScreenShare = 0;
    // Draws the objects' blob shadows.
    bool shadows = true;
};

struct MeshItem {
    MeshKind mesh = MeshKind::Box;
    Mat4 model;
    Color color;
    bool outlined = false;  // drawn over its outline's hull, after the other meshes
};

// The outline highlight of a mesh: its hull grown by the outline's width on every side, in
// one flat colour, showing around the mesh.
struct OutlineItem {
    MeshKind mesh = MeshKind::Box;
    Mat4 model;  // the grown hull
    Color color;
};

// A blob shadow: a soft dark patch on a level plane, its footprint given by two half axes.
struct ShadowItem {
    Vec3 center;
    Vec3 halfX, halfZ;  // in the plane
    float opacity = 0.35f;
};

// One live particle: a soft camera-facing disc.
struct ParticleItem {
    Vec3 position;
    float size = 0.1f;  // world units across
    Color color;        // alpha fades over the particle's life
};

// A flat camera-facing mark in the world, drawn over what it marks.
struct SymbolItem {
    int symbol = 0;  // the renderer's symbol shape, index modulo its count
    Vec3 center;     // world position, lifted toward the camera
    float size = 1;  // world units across
    Color color;
};

// A text in the world: the object's local XY plane, read from its -Z side (like a quad).
struct Text3DItem {
    std::string_view text;
    Mat4 model;
    Color color;
    float height = 0.36f;  // world units of one line
};

// A picture on a quad in the world (a SpriteRenderer, or a quad mesh with a textured
// material): the unit quad of `model` (local XY, side 1, centred, facing -Z), blended over
// the solid meshes by sortingOrder, then farthest first.
struct SpriteItem {
    Mat4 model;  // the object's, scaled to the quad's size
    AssetRef<Texture> texture;
    Color color;
    RectF uv{{0, 0}, {1, 1}};  // v from the top; a negative size mirrors
    int sortingOrder = 0;
};

// One element of the canvas: a quad (image, raw image) or a text run, drawn in list order.
struct UiItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    RectF rect;  // screen pixels from the bottom-left corner
    RectF clip;  // nothing is drawn outside it
    Color color;
    // Quads: the picture (null: plain colour) and the part of it shown (0..1, v from the top).
    AssetRef<Texture> texture;
    RectF uv{{0, 0}, {1, 1}};
    // Text runs.
    std::string_view text;
    float fontPixels = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Masks (see Mask): the quads of a mask's shape raise the stencil by one where it equals
    // stencilRef and the picture's alpha is at least one half (Push), and lower it back after
    // the mask's graphics (Pop, where it equals stencilRef + 1); a masked item draws only
    // where the stencil equals stencilRef (Test).
    enum class Stencil { None, Test, Push, Pop };
    Stencil stencil = Stencil::None;
    int stencilRef = 0;
    bool colorWrite = true;  // false for a hidden mask shape and for every Pop
};

struct DrawList {
    Vec2 screen;  // pixels
    bool hasCamera = false;
    Color clearColor{0, 0, 0, 1};
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vec3 cameraPosition;
    Vec3 cameraForward{0, 0, 1};
    Vec3 cameraRight{1, 0, 0};
    Vec3 cameraUp{0, 1, 0};

    std::vector<MeshItem> meshes;
    std::vector<OutlineItem> outlines;
    std::vector<SymbolItem> symbols;
    std::vector<ShadowItem> shadows;
    std::vector<ParticleItem> particles;
    std::vector<Text3DItem> texts3d;
    std::vector<SpriteItem> sprites;
    std::vector<UiItem> ui;

    // Empties the lists, keeping their storage for the next frame.
    void Clear();
};

// Fills `out` (cleared first) from the scene seen through Camera::MainIn(scene), on a screen
// of `screen` pixels. Without a camera only the canvases are listed.
void BuildDrawList(const Scene& scene, Vec2 screen, const DrawOptions& options, DrawList& out);

// Appends a canvas's elements to `out.ui` in draw order (sliced images as their parts, masks
// as their stencil steps); part of BuildDrawList (DrawListUi.cpp).
void CollectCanvasItems(const Canvas& canvas, Vec2 screen, DrawList& out);

}  // namespace platform
