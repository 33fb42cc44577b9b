// The GL half of the renderer: draws a draw list with OpenGL ES 3.0 (GLSL ES 3.00) into the
// framebuffer bound at the time, so a window, an offscreen target and later a browser canvas
// share it. Meshes get a depth buffer and one directional light, outlines a grown hull; UI,
// text, symbols and particles are alpha-blended over them.
//
// Needs a current GL context for its whole life, from Init to destruction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"

namespace platform {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders, builds the meshes and the glyph atlas from `fontFile`; false
    // with `error` set when any of it fails.
    bool Init(const std::filesystem::path& fontFile, std::string& error);

    // Clears and draws `list` over a viewport of `width` x `height` pixels.
    void Draw(const DrawList& list, int width, int height);
    // Clears only, to the list's colour: the floor any frame costs.
    void Clear(const DrawList& list, int width, int height);

    const GlyphAtlas& Atlas() const { return atlas_; }

private:
    struct QuadVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        unsigned id = 0;
        std::uint64_t revision = 0;  // of the pixels uploaded
        int width = 0, height = 0;
    };

    struct MeshInstance {
        float model[16];
        float normal[9];
        float color[4];
    };

    void DrawMeshes(const DrawList& list);
    void AddInstance(const Mat4& model, Color color);
    void DrawInstances(MeshKind kind);
    void DrawWorldQuads(const DrawList& list);
    void InitShadows();
    void DrawShadows(const DrawList& list);
    void DrawUi(const DrawList& list, int width, int height);
    // GlSpritePass.cpp: world sprites; GlMaskPass.cpp: the stencil state of a UI item.
    void DrawSprites(const DrawList& list);
    void ApplyUiStencil(const UiItem& item);
    unsigned TextureFor(const AssetRef<Texture>& texture);
    void PushQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u0, float v0, float u1, float v1,
                  Color color);
    void Flush(unsigned texture, int mode, const Mat4& matrix);

    GlyphAtlas atlas_;
    unsigned meshProgram_ = 0;
    int meshViewProjection_ = -1, meshLight_ = -1, meshUnlit_ = -1;
    // One program per quad mode (see Flush): a shader that can discard costs every one of
    // its fragments the depth test before shading, so only the mask shapes carry that.
    struct QuadProgram {
        unsigned id = 0;
        int matrix = -1, texture = -1;
    };
    QuadProgram quadPrograms_[3];
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    GpuMesh meshes_[kMeshKindCount];
    unsigned instanceVbo_ = 0;
    std::vector<MeshInstance> instances_;
    unsigned quadVao_ = 0, quadVbo_ = 0;
    unsigned white_ = 0, disc_ = 0, atlasTexture_ = 0, shadow_ = 0;
    std::unordered_map<const Texture*, CachedTexture> textures_;
    std::vector<QuadVertex> vertices_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<const MeshItem*> blended_;
    std::vector<std::pair<float, const MeshItem*>> ordered_;
    std::vector<std::pair<float, const SpriteItem*>> spriteOrder_;
};

}  // namespace platform
