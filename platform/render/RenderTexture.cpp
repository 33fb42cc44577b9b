/*
 * Keeps a drawable texture's pixels in ordinary memory and counts how many such textures are live.
 * Create allocates the pixels and Release frees them, each adjusting the shared totals once,
 * guarded by the created flag. Fill and Blit write only between those two calls. Each real change
 * raises the revision, which is how a reader notices new pixels.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct CreatedTextures {
    int count = 0;
    std::size_t bytes = 0;
};

CreatedTextures& Created() {
    return Runtime::Part<CreatedTextures>();
}

std::uint8_t Channel(float v) {
    // Written as a negated test so that NaN also gives 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Adding a half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(v * 255 + 0.5f);
}

}  // namespace

RenderTexture::RenderTexture(int w, int h, int depthBits) : depth_(depthBits) {
    width = w;
    height = h;
    name = "RenderTexture";
}

RenderTexture::~RenderTexture() {
    Release();
}

std::shared_ptr<RenderTexture> RenderTexture::New(int w, int h, int depthBits) {
    auto texture = std::make_shared<RenderTexture>(w, h, depthBits);
    // On refusal the uncreated texture is destroyed here, and its Release leaves the totals alone.
    if (!texture->Create()) return nullptr;
    return texture;
}

bool RenderTexture::Create() {
    if (created_) return true;
    // Checked here rather than in the constructor, which has no result to report a refusal with.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Log::Error("render texture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels refused: each side must be 1 to " + std::to_string(kMaxSide));
        return false;
    }
    if (depth_ != 0 && depth_ != 16 && depth_ != 24 && depth_ != 32) {
        Log::Error("render texture with " + std::to_string(depth_) +
                   " depth bits refused: use 0, 16, 24 or 32");
        return false;
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    created_ = true;
    ++revision;
    Created().count += 1;
    Created().bytes += rgba.size();
    return true;
}

void RenderTexture::Release() {
    if (!created_) return;
    Created().count -= 1;
    // Subtracts the current size, so it must run before the swap, and rgba must keep the length
    // Create gave it or the total drifts.
    Created().bytes -= rgba.size();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(rgba);
    created_ = false;
    ++revision;
}

void RenderTexture::Fill(Color c) {
    if (!created_) return;
    const std::uint8_t px[4] = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
    ++revision;
}

// The source must hold w * h * 4 bytes, tightly packed; its length cannot be checked here.
void RenderTexture::Blit(const std::uint8_t* source, int w, int h) {
    if (!created_ || !source || w < 1 || h < 1) return;
    // Source column of each target column, once per blit rather than once per pixel.
    std::vector<int> column(static_cast<std::size_t>(width));
    // Shrinking 4 columns to 2 picks source columns (0 + 2) / 2 = 1 and (4 + 2) / 2 = 3;
    // stretching 2 to 4 gives 0, 0, 1, 1.
    for (int x = 0; x < width; ++x)
        column[static_cast<std::size_t>(x)] =
            std::min(w - 1, static_cast<int>((static_cast<long long>(x) * w + w / 2) / width));
    for (int y = 0; y < height; ++y) {
        // Rows follow the same mapping as columns, with the product in 64 bits so it cannot
        // overflow.
        int sy =
            std::min(h - 1, static_cast<int>((static_cast<long long>(y) * h + h / 2) / height));
        const std::uint8_t* row = source + static_cast<std::size_t>(sy) * w * 4;
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x)
            std::memcpy(out + static_cast<std::size_t>(x) * 4,
                        row + static_cast<std::size_t>(column[static_cast<std::size_t>(x)]) * 4, 4);
    }
    ++revision;
}

int RenderTexture::CreatedCount() {
    return Created().count;
}
std::size_t RenderTexture::CreatedBytes() {
    return Created().bytes;
}

}  // namespace platform
