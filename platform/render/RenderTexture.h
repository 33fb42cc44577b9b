// A texture made at run time to be drawn into: a video player writes its frames here and a
// raw image shows it. It is created at a size with a number of depth-buffer bits (0, 16, 24
// or 32; 24 and 32 come with 8 stencil bits), holds its pixels while created, and gives its
// memory back on Release (or when the last holder lets go of it). The renderer uploads the
// pixels whenever the revision changes and drops its GPU copy with them.
//
//   std::shared_ptr<RenderTexture> target = RenderTexture::New(1080, 1920, 24);
//   rawImage->texture = target;          // shown, as any texture
//   videoPlayer->targetTexture = target;  // drawn into
//   target->Release();                    // about 8 MB back; the size and depth stay
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/media/Assets.h"

namespace platform {

class RenderTexture : public Texture {
public:
    static constexpr int kMaxSide = 8192;

    // Not created yet: no pixels until Create.
    RenderTexture(int width, int height, int depthBits);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Made and created, or nullptr (with one log line) for a size or depth that is refused.
    static std::shared_ptr<RenderTexture> New(int width, int height, int depthBits);

    // Allocates the pixels (transparent black). False with one log line when the size is not
    // 1..kMaxSide on each side or the depth is not 0, 16, 24 or 32. Creating a created
    // texture does nothing.
    bool Create();
    // Frees the pixels; drawing it then shows nothing of it until it is created again.
    void Release();
    bool IsCreated() const { return created_; }
    int Depth() const { return depth_; }
    bool HasStencil() const { return depth_ >= 24; }
    std::size_t Bytes() const { return rgba.size(); }

    // Drawing into it (each bumps the revision; nothing happens while not created):
    // the whole texture in one colour,
    void Fill(Color color);
    // a picture of `width` x `height` RGBA pixels (rows from the top) stretched over the whole
    // texture, nearest pixel.
    void Blit(const std::uint8_t* source, int width, int height);
    // after writing `rgba` directly.
    void MarkChanged() { ++revision; }

    // Render textures created and not yet released in this process, and their pixel bytes.
    static int CreatedCount();
    static std::size_t CreatedBytes();

private:
    int depth_ = 0;
    bool created_ = false;
};

}  // namespace platform
