/*
 * Turns a DrawList into OpenGL ES 3 calls. Init builds the programs, meshes and textures once;
 * Draw then clears the target and paints the world, when there is a camera, and the UI on top.
 * Meshes gather in instances_ and go out through DrawInstances, while text, symbols, particles and
 * UI quads gather in vertices_ and go out through Flush; both empty their batch after use. GL
 * state carries over from pass to pass, so each pass sets what it needs and puts back what a later
 * one or the next clear relies on.
 */
#include "platform/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/PrimitiveMeshes.h"

namespace platform {
namespace {

// Towards the light, in world space: from above, a little to the right and the front, so
// tops read brightest and sides stay apart.
constexpr Vec3 kLight{0.25f, 1.0f, -0.35f};

// One draw per mesh kind: each instance brings its model matrix, the matrix for its normals
// and its colour. The light is worked out per vertex: flat faces share one normal at every
// corner, and over the small round shapes diffuse light varies too gently for the difference
// to show, while the software rasteriser pays for every fragment's arithmetic.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLight;
uniform float uUnlit;
out vec4 vColor;
void main() {
    float diffuse = max(dot(normalize(aNormalMatrix * aNormal), uLight), 0.0);
    float light = mix(0.55 + 0.45 * diffuse, 1.0, uUnlit);
    vColor = vec4(aColor.rgb * light, aColor.a);
    gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Serves both the world's quads and the UI's: positions arrive already placed, and uMatrix is
// either the camera's view-projection or the pixel projection.
const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// MODE 0: a colour picture; 1: the glyph atlas, whose one channel is coverage; 2: a mask's
// shape, a colour picture cut where its alpha is below one half. The version line and the
// mode's definition go before it.
const char* kQuadFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
#if MODE == 1
    t = vec4(1.0, 1.0, 1.0, t.r);
#elif MODE == 2
    if (t.a < 0.5) discard;
#endif
    fragColor = t * vColor;
}
)";

// Returns 0 on failure, a name GL never gives to a shader, so callers can test the result as a
// flag. The driver's log is cut to what fits in 1024 bytes, its terminator included.
unsigned Compile(unsigned type, const char* source, std::string& error) {
    unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The shaders are deleted as soon as the link is done: GL only marks an attached shader and frees
// it with its program, so the program is the one object left to own. If the fragment shader fails,
// the vertex shader has no program yet and is deleted here.
unsigned Link(const char* vertex, const char* fragment, std::string& error) {
    unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("a shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Takes tightly packed rows, hence the alignment of 1: with GL's default of 4, a one-channel
// picture 5 pixels wide would be read as 8 bytes a row and come out skewed. No mipmaps are made,
// so the minifying filter must be one that does not use them, or the texture would count as
// incomplete. Leaves the new texture bound.
unsigned MakeTexture(int width, int height, unsigned format, const void* pixels, bool smooth) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    unsigned internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<int>(internal), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    int filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// The inverse transpose of the model's 3 x 3 part, column-major: normals stay at right
// angles to surfaces under uneven scale. A flattened (singular) model keeps its own matrix.
void NormalMatrix(const Mat4& model, float out[9]) {
    const float a = model.At(0, 0), b = model.At(0, 1), c = model.At(0, 2);
    const float d = model.At(1, 0), e = model.At(1, 1), f = model.At(1, 2);
    const float g = model.At(2, 0), h = model.At(2, 1), i = model.At(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // The determinant is the product of the scales for an unsheared model, so a scale of zero on
    // one axis lands here and the division below is avoided. The vertex shader normalises the
    // result, so the matrix's overall size does not matter.
    if (std::fabs(det) < 1e-12f) {
        const float same[9] = {a, d, g, b, e, h, c, f, i};
        std::copy(same, same + 9, out);
        return;
    }
    // The cofactor matrix over the determinant is the inverse transpose.
    const float k = 1 / det;
    // Stored row by row. For a scale of (2, 1, 1) the determinant is 2, the diagonal here is 1, 2,
    // 2 and the result's diagonal is 0.5, 1, 1: normals shrink along the stretched axis, which
    // tilts them back to a right angle with the surface.
    const float cof[9] = {A,
                          B,
                          C,
                          -(b * i - c * h),
                          a * i - c * g,
                          -(a * h - b * g),
                          b * f - c * e,
                          -(a * f - c * d),
                          a * e - b * d};
    // Row r of the cofactor matrix is column r of the result's transpose: store column-major.
    out[0] = cof[0] * k, out[1] = cof[3] * k, out[2] = cof[6] * k;
    out[3] = cof[1] * k, out[4] = cof[4] * k, out[5] = cof[7] * k;
    out[6] = cof[2] * k, out[7] = cof[5] * k, out[8] = cof[8] * k;
}

// Colour blends over what is there; alpha adds up towards 1, so the opaque frame stays opaque
// in a screenshot's PNG.
void BlendOver() {
    // Alpha has factors of its own. Half-transparent paint over an opaque pixel gives 0.5 + 1 *
    // 0.5 = 1; with the colour factors it would give 0.25 + 0.5 = 0.75 and leave a see-through
    // spot in the frame.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

GlRenderer::GlRenderer() = default;

// The context that made these objects has to be current here, as the names mean nothing in another
// one. GL ignores a name of 0 in these calls.
GlRenderer::~GlRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &disc_);
    glDeleteTextures(1, &shadow_);
    glDeleteTextures(1, &atlasTexture_);
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteProgram(meshProgram_);
    for (const QuadProgram& q : quadPrograms_) glDeleteProgram(q.id);
}

// Needs a current context and has to succeed before the first Draw. It stops at the first failure
// with the reason in error; what was made until then stays in the members for the destructor. The
// three quad programs come from one source, told apart by the MODE defined ahead of it, and the
// version line must be the very first line of each.
bool GlRenderer::Init(const std::filesystem::path& fontFile, std::string& error) {
    if (!atlas_.Load(fontFile, error)) return false;
    meshProgram_ = Link(kMeshVertex, kMeshFragment, error);
    if (!meshProgram_) return false;
    for (int mode = 0; mode < 3; ++mode) {
        const std::string fragment =
            "#version 300 es\n#define MODE " + std::to_string(mode) + "\n" + kQuadFragment;
        QuadProgram& q = quadPrograms_[mode];
        q.id = Link(kQuadVertex, fragment.c_str(), error);
        if (!q.id) return false;
        q.matrix = glGetUniformLocation(q.id, "uMatrix");
        q.texture = glGetUniformLocation(q.id, "uTexture");
    }
    meshViewProjection_ = glGetUniformLocation(meshProgram_, "uViewProjection");
    meshUnlit_ = glGetUniformLocation(meshProgram_, "uUnlit");
    meshLight_ = glGetUniformLocation(meshProgram_, "uLight");

    glGenBuffers(1, &instanceVbo_);
    // Starts at 1, so the first mesh kind gets no geometry and DrawInstances has to cope with a
    // mesh that has no indices.
    for (int k = 1; k < kMeshKindCount; ++k) {
        const auto kind = static_cast<MeshKind>(k);
        MeshData data = MakePrimitive(kind);
        GpuMesh& m = meshes_[static_cast<int>(kind)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The vertex array records this binding, so it must be bound before the index buffer is;
        // drawing later needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        // Each attribute pointer remembers the buffer bound when it is set, so the switch to the
        // shared instance buffer has to come after the position and normal pointers. A matrix
        // takes one location per column: the model uses 2 to 5 and the normal matrix 6 to 8.
        // Column 2 of the model, for example, is location 4, 32 bytes into the matrix. A divisor
        // of 1 advances these once per instance instead of once per vertex.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(2 + column);
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<const void*>(offsetof(MeshInstance, model) +
                                                                sizeof(float) * 4 * column));
            glVertexAttribDivisor(2 + column, 1);
        }
        for (int column = 0; column < 3; ++column) {
            glEnableVertexAttribArray(6 + column);
            glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<const void*>(offsetof(MeshInstance, normal) +
                                                                sizeof(float) * 3 * column));
            glVertexAttribDivisor(6 + column, 1);
        }
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(offsetof(MeshInstance, color)));
        glVertexAttribDivisor(9, 1);
        m.count = static_cast<int>(data.indices.size());
    }

    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in where a quad has no picture: multiplied by white, the quad's own colour comes
    // through unchanged, so plain quads need no shader of their own.
    white_ = MakeTexture(1, 1, GL_RGBA, white, false);
    // A white disc whose edge fades out, for particles.
    constexpr int kDisc = 32;
    std::vector<std::uint8_t> disc(kDisc * kDisc * 4, 255);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / kDisc * 2 - 1;
            // Opaque out to three quarters of the radius, then a straight fade to nothing at the
            // rim: a distance of 0.875 gives 0.5, stored as 128. Corners lie beyond the radius and
            // clamp to 0.
            float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 4, 0.0f, 1.0f);
            disc[static_cast<std::size_t>((y * kDisc + x) * 4 + 3)] =
                static_cast<std::uint8_t>(edge * 255 + 0.5f);
        }
    disc_ = MakeTexture(kDisc, kDisc, GL_RGBA, disc.data(), true);
    InitShadows();
    atlasTexture_ =
        MakeTexture(atlas_.Width(), atlas_.Height(), GL_RED, atlas_.Bitmap().data(), true);
    // GL holds an error until it is read, so one check here covers the buffer and texture calls
    // above.
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL context refused the renderer's buffers or textures";
        return false;
    }
    return true;
}

// glClear obeys the scissor test and the write masks, so they are opened first; otherwise a
// leftover setting would keep part of the last frame. Stencil 0 is the level at which the UI's
// outermost masks start counting. The alpha is fixed at 1, whatever the list's clear colour says,
// so the frame starts opaque.
void GlRenderer::Clear(const DrawList& list, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1);
    glClearDepthf(1);
    glStencilMask(0xff);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The order matters: solid meshes lay down the depth that the world's later quads are tested
// against, and the UI comes last because it ignores depth. The sizes are those of the target in
// pixels, which may differ from list.screen.
void GlRenderer::Draw(const DrawList& list, int width, int height) {
    Clear(list, width, height);
    if (list.hasCamera) {
        DrawMeshes(list);
        DrawShadows(list);
        DrawWorldQuads(list);
        DrawSprites(list);
    }
    DrawUi(list, width, height);
    glBindVertexArray(0);
}

// Draws what AddInstance has gathered, all as one kind, so callers must finish a kind before
// adding the next. The batch is emptied even when the kind has no geometry, or its instances would
// turn up in the next kind's draw. Uploading anew replaces the buffer's storage but keeps its
// name, so the pointers in the vertex arrays stay good.
void GlRenderer::DrawInstances(MeshKind kind) {
    if (instances_.empty()) return;
    const GpuMesh& m = meshes_[static_cast<int>(kind)];
    if (m.count) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                     instances_.data(), GL_STREAM_DRAW);
        glBindVertexArray(m.vao);
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<int>(instances_.size()));
    }
    instances_.clear();
}

void GlRenderer::AddInstance(const Mat4& model, Color color) {
    MeshInstance& i = instances_.emplace_back();
    std::copy(model.m, model.m + 16, i.model);
    NormalMatrix(model, i.normal);
    i.color[0] = color.r, i.color[1] = color.g, i.color[2] = color.b, i.color[3] = color.a;
}

// Sorts meshes by alpha: 1 and above is solid, between 0 and 1 is blended, and 0 or below is not
// drawn. The solid ones go first and write depth, so the blended ones are hidden behind them yet
// show them through.
void GlRenderer::DrawMeshes(const DrawList& list) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's axes are left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glUseProgram(meshProgram_);
    Vec3 light = kLight.Normalized();
    glUniform3f(meshLight_, light.x, light.y, light.z);
    glUniformMatrix4fv(meshViewProjection_, 1, GL_FALSE, list.viewProjection.m);

    glUniform1f(meshUnlit_, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    MeshKind kKinds[kMeshKindCount - 1];
    for (int k = 1; k < kMeshKindCount; ++k) kKinds[k - 1] = static_cast<MeshKind>(k);
    auto depth = [&](const MeshItem* i) {
        // Measures along the view direction from the camera to the object's origin, not to its
        // nearest point, so large or interlocking meshes are ordered only roughly.
        return Dot(i->model.TransformPoint({}) - list.cameraPosition, list.cameraForward);
    };
    // Nearest first within each draw, so the depth test turns away the hidden pixels of what
    // lies behind (the water under the board) before they are shaded.
    auto solid = [&](bool outlined) {
        for (MeshKind kind : kKinds) {
            ordered_.clear();
            for (const MeshItem& item : list.meshes)
                if (item.mesh == kind && item.color.a >= 1 && item.outlined == outlined)
                    ordered_.push_back({depth(&item), &item});
            std::sort(ordered_.begin(), ordered_.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [d, item] : ordered_) AddInstance(item->model, item->color);
            DrawInstances(kind);
        }
    };
    // Solid meshes, one instanced draw per kind; outlined ones after their hulls.
    solid(false);
    if (!list.outlines.empty()) {
        // The grown hulls in flat colour, hidden by whatever stands nearer but writing no
        // depth, so that the mesh drawn next covers all of its hull but the rim.
        glUniform1f(meshUnlit_, 1);
        glDepthMask(GL_FALSE);
        for (MeshKind kind : kKinds) {
            for (const OutlineItem& o : list.outlines)
                if (o.mesh == kind) AddInstance(o.model, {o.color.r, o.color.g, o.color.b, 1});
            DrawInstances(kind);
        }
        glDepthMask(GL_TRUE);
        // Back to lit shading before the outlined meshes, and the blended ones after them, are
        // drawn.
        glUniform1f(meshUnlit_, 0);
        solid(true);
    }
    blended_.clear();
    for (const MeshItem& item : list.meshes)
        if (item.color.a < 1 && item.color.a > 0) blended_.push_back(&item);
    // See-through meshes last, farthest first, over what is solid and without hiding it.
    if (!blended_.empty()) {
        std::sort(blended_.begin(), blended_.end(),
                  [&](const MeshItem* a, const MeshItem* b) { return depth(a) > depth(b); });
        glEnable(GL_BLEND);
        BlendOver();
        // With depth writes on, a near see-through mesh could stop another one from showing
        // through it where the sort by origins is only approximate.
        glDepthMask(GL_FALSE);
        for (const MeshItem* item : blended_) {
            AddInstance(item->model, item->color);
            // One draw per mesh: batching by kind would break the far-to-near order wherever kinds
            // alternate.
            DrawInstances(item->mesh);
        }
        glDepthMask(GL_TRUE);
    }
    // Front faces remain set to clockwise, so culling left on would drop the UI's quads, whose
    // corners run counter-clockwise.
    glDisable(GL_CULL_FACE);
}

void GlRenderer::PushQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u0, float v0, float u1, float v1,
                          Color k) {
    // a bottom-left, b bottom-right, c top-right, d top-left; (u0, v0) at a.
    QuadVertex va{a.x, a.y, a.z, u0, v0, k.r, k.g, k.b, k.a};
    QuadVertex vb{b.x, b.y, b.z, u1, v0, k.r, k.g, k.b, k.a};
    QuadVertex vc{c.x, c.y, c.z, u1, v1, k.r, k.g, k.b, k.a};
    QuadVertex vd{d.x, d.y, d.z, u0, v1, k.r, k.g, k.b, k.a};
    // Two triangles sharing the diagonal from a to c; six vertices a quad, as the quads have no
    // index buffer.
    for (const QuadVertex& v : {va, vb, vc, va, vc, vd}) vertices_.push_back(v);
}

// Draws the waiting quads with the blend, depth, scissor and stencil state of this moment, so a
// caller must flush before it changes any of them or the texture. An empty batch costs nothing,
// which lets callers flush without checking first.
void GlRenderer::Flush(unsigned texture, int mode, const Mat4& matrix) {
    if (vertices_.empty()) return;
    const QuadProgram& q = quadPrograms_[std::clamp(mode, 0, 2)];
    glUseProgram(q.id);
    glUniformMatrix4fv(q.matrix, 1, GL_FALSE, matrix.m);
    glUniform1i(q.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(vertices_.size()));
    vertices_.clear();
}

void GlRenderer::DrawWorldQuads(const DrawList& list) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    BlendOver();
    // Quads are tested against the meshes' depth but write none, so their soft edges do not cut
    // holes in whatever is drawn behind them later.
    glDepthMask(GL_FALSE);

    // Text in the world: each object's local XY plane.
    for (const Text3DItem& t : list.texts3d) {
        glyphs_.clear();
        atlas_.Layout(t.text, t.height, RectF{{0, 0}, {0, 0}}, TextAlignment::MiddleCenter,
                      glyphs_);
        for (const GlyphQuad& g : glyphs_) {
            auto at = [&](float x, float y) { return t.model.TransformPoint({x, y, 0}); };
            PushQuad(at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1), g.u0, g.v0,
                     g.u1, g.v1, t.color);
        }
    }
    // Symbols face the camera.
    for (const SymbolItem& s : list.symbols) {
        GlyphQuad g = atlas_.Symbol(s.symbol, 0, 0, s.size);
        auto at = [&](float x, float y) {
            return s.center + list.cameraRight * x + list.cameraUp * y;
        };
        PushQuad(at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1), g.u0, g.v0, g.u1,
                 g.v1, s.color);
    }
    // Text and symbols both come from the glyph atlas, so they share this one draw, with the
    // symbols after the texts.
    Flush(atlasTexture_, 1, list.viewProjection);
    // Particles: soft discs facing the camera.
    for (const ParticleItem& p : list.particles) {
        // Half the size each way from the centre: a size of 0.1 reaches 0.05 to every side and so
        // measures 0.1 across.
        Vec3 r = list.cameraRight * (p.size * 0.5f), u = list.cameraUp * (p.size * 0.5f);
        PushQuad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, 0,
                 0, 1, 1, p.color);
    }
    Flush(disc_, 0, list.viewProjection);
    glDepthMask(GL_TRUE);
}

// Keeps the list's order, since later elements cover earlier ones, and joins neighbours into one
// draw for as long as texture, shader mode, clip and stencil state stay the same. Any change
// flushes the waiting quads first.
void GlRenderer::DrawUi(const DrawList& list, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    BlendOver();
    glEnable(GL_SCISSOR_TEST);
    // Canvas units are the list's screen; the viewport may be another size (a window's
    // drawable on a high-density display), so scale to it.
    Mat4 matrix = Mat4::OrthoPixels(list.screen.x, list.screen.y);
    // The projection already maps canvas units to the whole viewport, but the scissor box is given
    // in target pixels. For a screen 800 wide on a target 1600 wide the factor is 2, so a clip
    // from 10 with a width of 100 becomes 20 and 200.
    float sx = list.screen.x > 0 ? static_cast<float>(width) / list.screen.x : 1;
    float sy = list.screen.y > 0 ? static_cast<float>(height) / list.screen.y : 1;

    unsigned texture = 0;
    int mode = 0;
    RectF clip{};
    bool first = true;
    // Points into list.ui, which must not change during the loop.
    const UiItem* stencil = nullptr;  // the item whose stencil state is set
    auto sameStencil = [](const UiItem* a, const UiItem& b) {
        return a && a->stencil == b.stencil && a->stencilRef == b.stencilRef &&
               a->colorWrite == b.colorWrite;
    };
    for (const UiItem& item : list.ui) {
        // This may bind or upload another texture while quads still wait, which does no harm
        // because Flush binds its own.
        unsigned wanted =
            item.kind == UiItem::Kind::Text ? atlasTexture_ : TextureFor(item.texture);
        const bool shape =
            item.stencil == UiItem::Stencil::Push || item.stencil == UiItem::Stencil::Pop;
        // A mask's shape needs the cutting mode: the stencil counts every fragment that is not
        // discarded, so without it the transparent parts of the picture would count too.
        int wantedMode = item.kind == UiItem::Kind::Text ? 1 : shape ? 2 : 0;
        if (!sameStencil(stencil, item)) {
            // The waiting quads belong to the old stencil state, so they have to go out before it
            // is replaced. The flush in the next block then finds nothing left to draw.
            Flush(texture, mode, matrix);
            ApplyUiStencil(item);
            stencil = &item;
        }
        if (first || wanted != texture || wantedMode != mode || !(item.clip == clip)) {
            Flush(texture, mode, matrix);
            texture = wanted, mode = wantedMode, clip = item.clip, first = false;
            // The corner is cut down to a whole pixel and the size rounded to the nearest one, so
            // a width of 200.6 pixels becomes 201.
            glScissor(static_cast<int>(clip.min.x * sx), static_cast<int>(clip.min.y * sy),
                      static_cast<int>(clip.size.x * sx + 0.5f),
                      static_cast<int>(clip.size.y * sy + 0.5f));
        }
        if (item.kind == UiItem::Kind::Text) {
            glyphs_.clear();
            atlas_.Layout(item.text, item.fontPixels, item.rect, item.alignment, glyphs_);
            for (const GlyphQuad& g : glyphs_)
                PushQuad({g.x0, g.y0, 0}, {g.x1, g.y0, 0}, {g.x1, g.y1, 0}, {g.x0, g.y1, 0}, g.u0,
                         g.v0, g.u1, g.v1, item.color);
        } else {
            Vec2 lo = item.rect.min, hi = item.rect.Max();
            // v counts from the picture's top row, the rectangle from its bottom.
            PushQuad({lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0},
                     item.uv.min.x, item.uv.min.y + item.uv.size.y, item.uv.min.x + item.uv.size.x,
                     item.uv.min.y, item.color);
        }
    }
    // The loop flushes only on a change, so the last batch is still waiting here.
    Flush(texture, mode, matrix);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // The list may end with a mask's Pop, which turns colour writes off; left that way, the next
    // frame's clear would not touch the colour.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// Gives the GL texture for a picture, uploading only when its pixels are new or its revision has
// moved. Entries are keyed by the picture's address and hold it weakly, so the cache does not keep
// pictures alive. Binding is left to Flush.
unsigned GlRenderer::TextureFor(const AssetRef<Texture>& texture) {
    if (!texture) return white_;
    // A picture needs four bytes per pixel, so 2 x 2 needs at least 16; with fewer, the upload
    // would read past the end of the pixels.
    if (texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4) {
        // A released render texture: its GPU copy goes with its pixels.
        if (auto it = textures_.find(texture.get()); it != textures_.end()) {
            glDeleteTextures(1, &it->second.id);
            textures_.erase(it);
        }
        return white_;
    }
    // Pictures made frame after frame (a video's frames) leave their old textures behind.
    if (textures_.size() > 64)
        std::erase_if(textures_, [](auto& entry) {
            // Only entries whose picture is gone are dropped, so the cache may stay above 64 while
            // more pictures than that are alive.
            if (!entry.second.source.expired()) return false;
            glDeleteTextures(1, &entry.second.id);
            return true;
        });
    // Adds an empty entry for a picture not seen before. The sweep has to come earlier, because an
    // entry without a source counts as expired.
    CachedTexture& cached = textures_[texture.get()];
    // A freed picture's address may come back for another one.
    const bool same = cached.id && cached.source.lock() == texture;
    if (same && cached.revision == texture->revision) return cached.id;
    if (same && cached.width == texture->width && cached.height == texture->height) {
        // Pixels drawn into at run time (a render texture): the same GL texture, new content.
        glBindTexture(GL_TEXTURE_2D, cached.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width, texture->height, GL_RGBA,
                        GL_UNSIGNED_BYTE, texture->rgba.data());
        cached.revision = texture->revision;
        return cached.id;
    }
    // Reached with an old texture when the picture changed its size or its address now belongs to
    // another one; the old storage does not fit either case, so it is replaced.
    if (cached.id) glDeleteTextures(1, &cached.id);
    cached.id = MakeTexture(texture->width, texture->height, GL_RGBA, texture->rgba.data(), true);
    cached.source = texture;
    cached.revision = texture->revision;
    cached.width = texture->width;
    cached.height = texture->height;
    return cached.id;
}

}  // namespace platform
