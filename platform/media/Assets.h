// Loaded assets: sound clips, textures and sprites, materials. Assets are shared and
// immutable once loaded; fields hold them through AssetRef<T>. The one exception is a
// texture made at run time to be drawn into (RenderTexture): whoever writes its pixels bumps
// its revision, so the renderer knows to upload them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct AudioClip {
    std::string name;  // the file's stem, e.g. "click" for Sounds/click.wav
    std::string path;  // as authored, relative to the assets folder
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    double Length() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<double>(samples.size()) / channels / sampleRate
                   : 0.0;
    }
};

struct Texture {
    std::string name;
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top
    std::uint64_t revision = 0;      // changes whenever the pixels change after loading
};

// The part of a sprite's picture, in pixels from each edge, that a sliced image keeps at its
// own size at the corners and stretches only along the edges.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

struct Sprite {
    std::string name;
    std::string path;
    std::shared_ptr<const Texture> texture;
    float pixelsPerUnit = 100;
    // From the sprite's sidecar file (see Resources::LoadSprite); zero without one.
    SpriteBorder border;
};

struct Material {
    std::string name;
    std::string path;
    Color color;
    // A picture on the mesh; only quads show it (drawn as a sprite is, tinted by the colour).
    std::shared_ptr<const Texture> texture;
};

template <class T>
using AssetRef = std::shared_ptr<const T>;

}  // namespace platform
