// The blob shadow pass of the GL renderer: soft dark patches laid on their planes after the
// solid meshes, hidden by whatever stands in front and writing no depth, so a boat's hull
// covers the part of its own shadow beneath it.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/GlRenderer.h"

namespace platform {

void GlRenderer::InitShadows() {
    // A rounded square whose edge fades over most of its half width: one picture serves
    // the long blots under boats and the round ones under passengers.
    constexpr int kSize = 64;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = std::fabs((static_cast<float>(x) + 0.5f) / kSize * 2 - 1);
            float dy = std::fabs((static_cast<float>(y) + 0.5f) / kSize * 2 - 1);
            float d = std::pow(std::pow(dx, 3.0f) + std::pow(dy, 3.0f), 1 / 3.0f);
            float t = std::clamp((1 - d) / 0.55f, 0.0f, 1.0f);
            float alpha = t * t * (3 - 2 * t);
            pixels[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] =
                static_cast<std::uint8_t>(alpha * 255 + 0.5f);
        }
    glGenTextures(1, &shadow_);
    glBindTexture(GL_TEXTURE_2D, shadow_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::DrawShadows(const DrawList& list) {
    if (list.shadows.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const ShadowItem& s : list.shadows) {
        const Vec3 c = s.center;
        PushQuad(c - s.halfX - s.halfZ, c + s.halfX - s.halfZ, c + s.halfX + s.halfZ,
                 c - s.halfX + s.halfZ, 0, 0, 1, 1, {0.02f, 0.06f, 0.12f, s.opacity});
    }
    Flush(shadow_, 0, list.viewProjection);
    glDepthMask(GL_TRUE);
}

}  // namespace platform
